/*
 * Builds WAV files byte by byte, or takes the shipped ones, and checks what the loader reads from
 * them; then plays clips through an AudioSource and watches when it falls quiet. The loading tests
 * write under a temporary resource root and compare frame counts, lengths and logged errors. The
 * playback tests use made-up clips and step a World, so a sound ends after a counted number of
 * frames and not by the wall clock. The last test switches the process-wide audio backend from
 * silent to device and shuts it down again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

#include <unistd.h>

#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/World.h"

using engine::Audio;
using engine::AudioClip;
using engine::AudioClipRef;
using engine::AudioSource;
using engine::Log;

namespace {

// A clip of the given length that needs no file: the silent backend only reads the length.
AudioClipRef ClipOf(float seconds) {
  auto clip = std::make_shared<AudioClip>();
  clip->path = "test";
  clip->length = seconds;
  return clip;
}

// Writes the low byte first, as WAV headers want, and drops whatever does not fit: 100000 in 4
// bytes gives A0 86 01 00.
std::string LE(uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// The size field takes claimedSize, not the body's own size, so a case can state any length. An
// odd body gets one zero byte after it that the size does not count: "abc" is stated as 3 but
// fills 4.
std::string Chunk(const std::string& id, const std::string& body, uint32_t claimedSize) {
  return id + LE(claimedSize, 4) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}

// The byte rate and block size follow from the other values: stereo 16-bit at 8000 Hz gives blocks
// of 4 bytes and 32000 bytes a second.
std::string Fmt(int tag, int channels, int rate, int bits) {
  int align = channels * bits / 8;
  std::string body = LE(tag, 2) + LE(channels, 2) + LE(rate, 4) + LE(rate * align, 4) + LE(align, 2) + LE(bits, 2);
  return Chunk("fmt ", body, 16);
}

// The size covers "WAVE" and the given chunks but not the first 8 bytes. Bytes appended to the
// result, as in the cut-off case, lie beyond the size stated here.
std::string Riff(const std::string& chunks) { return "RIFF" + LE(4 + chunks.size(), 4) + "WAVE" + chunks; }

}  // namespace

// The shipped clips: every one loads, and the music loop is a whole number of samples. The device
// mixes at 22050 Hz mono, so a clip of a higher rate or in stereo would lose there.
TEST(AudioClipLoad, ShippedClipsAreMono22kAndShort) {
  int clips = 0;
  for (const auto& entry : std::filesystem::directory_iterator(engine::Resources::Root() / "Audio")) {
    if (entry.path().extension() != ".wav") continue;
    ++clips;
    const std::string name = entry.path().stem().string();
    AudioClipRef clip = Audio::LoadClip("Audio/" + name);
    ASSERT_TRUE(clip) << name;
    EXPECT_EQ(clip->name, name);
    EXPECT_EQ(clip->sampleRate, 22050) << name;
    EXPECT_EQ(clip->channels, 1) << name;
    EXPECT_GT(clip->length, 0.0f) << name;
    EXPECT_LE(clip->length, 20.0f) << name;
  }
  // A lower bound lets clips be added freely, yet fails if the folder is empty and the loop
  // checked nothing.
  EXPECT_GE(clips, 24);
  AudioClipRef loop = Audio::LoadClip("Audio/BGM_loop");
  ASSERT_TRUE(loop);
  EXPECT_EQ(loop->frames, 378000);
  EXPECT_FLOAT_EQ(loop->length, 378000.0f / 22050.0f);
}

// Points the process-wide resource root at a folder named by process id, so test processes running
// side by side do not share files. The old root must come back afterwards, or later tests would
// look for shipped clips in a deleted folder.
class AudioClipFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldRoot_ = engine::Resources::Root();
    dir_ = std::filesystem::temp_directory_path() / ("cubeshift-audio-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "Audio");
    engine::Resources::SetRoot(dir_);
    Log::SetEcho(false);
    Log::Clear();
  }
  void TearDown() override {
    engine::Resources::SetRoot(oldRoot_);
    std::filesystem::remove_all(dir_);
  }
  void Write(const std::string& name, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are on disk before a
    // test loads them. Opening truncates, so each case replaces the one before.
    std::ofstream(dir_ / "Audio" / (name + ".wav"), std::ios::binary) << bytes;
  }

  std::filesystem::path oldRoot_;
  std::filesystem::path dir_;
};

TEST_F(AudioClipFileTest, LengthComesFromTheHeader) {
  struct Case {
    const char* what;
    std::string bytes;
    int64_t frames;
  };
  const std::string second16(2 * 8000, '\0');
  // Frames are data bytes divided by the bytes of one frame: 16000 / 2 = 8000 in mono, 16000 / 4 =
  // 4000 in stereo, 32 / 4 = 8 for floats. The cut-off case claims 100000 bytes but holds 800, so
  // it counts 800 / 2 = 400.
  const Case cases[] = {
      {"16-bit mono", Riff(Fmt(1, 1, 8000, 16) + Chunk("data", second16, second16.size())), 8000},
      {"stereo halves the frames", Riff(Fmt(1, 2, 8000, 16) + Chunk("data", second16, second16.size())), 4000},
      {"odd chunk before fmt is padded",
       Riff(Chunk("LIST", "abc", 3) + Fmt(1, 1, 8000, 8) + Chunk("data", "xyzw", 4)), 4},
      {"cut-off data counts what is there",
       Riff(Fmt(1, 1, 8000, 16)) + "data" + LE(100000, 4) + std::string(800, '\0'), 400},
      {"float samples", Riff(Fmt(3, 1, 8000, 32) + Chunk("data", std::string(32, '\0'), 32)), 8},
  };
  for (const Case& c : cases) {
    Write("clip", c.bytes);
    AudioClipRef clip = Audio::LoadClip("Audio/clip");
    ASSERT_TRUE(clip) << c.what;
    EXPECT_EQ(clip->frames, c.frames) << c.what;
    EXPECT_FLOAT_EQ(clip->length, c.frames / 8000.0f) << c.what;
  }
  EXPECT_TRUE(Log::Lines().empty());
}

TEST_F(AudioClipFileTest, BadFilesGiveNoneAndAnError) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* error;
  };
  const Case cases[] = {
      {"empty", "", "audio clip \"Audio/clip\": not a WAV file"},
      {"other format", "RIFF" + LE(4, 4) + "AVI ", "audio clip \"Audio/clip\": not a WAV file"},
      {"no data", Riff(Fmt(1, 1, 8000, 16)), "audio clip \"Audio/clip\": no sample data"},
      {"no fmt", Riff(Chunk("data", "abcd", 4)), "audio clip \"Audio/clip\": no usable format chunk"},
      {"zero channels", Riff(Fmt(1, 0, 8000, 16) + Chunk("data", "abcd", 4)),
       "audio clip \"Audio/clip\": no usable format chunk"},
      {"compressed", Riff(Fmt(2, 1, 8000, 4) + Chunk("data", "abcd", 4)),
       "audio clip \"Audio/clip\": unsupported sample encoding 2"},
      {"short fmt", Riff(Chunk("fmt ", LE(1, 2) + LE(1, 2), 4) + Chunk("data", "abcd", 4)),
       "audio clip \"Audio/clip\": no usable format chunk"},
  };
  for (const Case& c : cases) {
    // Several cases expect the same message, so one left from an earlier case would hide a missing
    // error.
    Log::Clear();
    Write("clip", c.bytes);
    EXPECT_FALSE(Audio::LoadClip("Audio/clip")) << c.what;
    EXPECT_TRUE(Log::Contains(c.error)) << c.what;
  }
  Log::Clear();
  EXPECT_FALSE(Audio::LoadClip("Audio/missing"));
  EXPECT_TRUE(Log::Contains("no audio clip \"Audio/missing\""));
  EXPECT_FALSE(Audio::LoadClip("../Audio/clip"));
}

// The silent backend keeps time as a device would, in engine time.
class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override { source = world.CreateObject("Player")->AddComponent<AudioSource>(); }
  // Frames of 1/60 s until `seconds` have passed.
  void Run(float seconds) { world.Frames(static_cast<int>(std::lround(seconds * 60.0f))); }

  engine::World world;
  AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlayLastsTheClipsLength) {
  // The timings below hold only on the silent backend, which advances with the world's frames.
  EXPECT_TRUE(Audio::IsSilent());
  source->clip = ClipOf(0.5f);
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  // 0.45 s is 27 frames and the next 0.05 s is 3 more, so the 0.5 s clip ends on frame 30.
  Run(0.45f);
  EXPECT_TRUE(source->IsPlaying());
  Run(0.05f);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapAndPlayReplacesOnlyItsOwnClip) {
  source->PlayOneShot(ClipOf(1.0f));
  source->PlayOneShot(ClipOf(0.1f));
  Run(0.5f);
  EXPECT_TRUE(source->IsPlaying()) << "the short one-shot cut the long one off";
  Run(0.5f);
  EXPECT_FALSE(source->IsPlaying());

  source->PlayOneShot(ClipOf(1.0f));
  source->clip = ClipOf(0.2f);
  source->Play();
  source->clip = ClipOf(0.1f);
  source->Play();
  // By now both clips started with Play, 0.2 s and 0.1 s long, would be over, so only the 1 s
  // one-shot can keep the source playing. Stop then has to end one-shots as well.
  Run(0.5f);
  EXPECT_TRUE(source->IsPlaying()) << "Play stopped a one-shot";
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, LoopPlaysUntilStoppedOrDisabled) {
  source->clip = ClipOf(0.1f);
  source->loop = true;
  source->Play();
  // Twenty times the clip's length, so without the loop flag it would have ended long before.
  Run(2.0f);
  EXPECT_TRUE(source->IsPlaying());
  source->SetEnabled(false);
  EXPECT_FALSE(source->IsPlaying());
  source->Play();  // a disabled player plays nothing
  EXPECT_FALSE(source->IsPlaying());
  source->SetEnabled(true);
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  // No frame runs between this and the check: destroying the object must silence its source at
  // once.
  world.Destroy(&source->gameObject());
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, EmptyClipPlaysNothingAndVolumeStaysInRange) {
  source->Play();
  source->PlayOneShot(nullptr);
  EXPECT_FALSE(source->IsPlaying());
  // NaN needs its own case because its comparisons are false, so a clamp made of comparisons alone
  // can hand it back unchanged.
  const std::pair<float, float> volumes[] = {
      {0.379f, 0.379f}, {1.5f, 1.0f}, {-0.2f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
  for (auto [given, kept] : volumes) {
    source->SetVolume(given);
    EXPECT_FLOAT_EQ(source->volume(), kept) << given;
  }
}

TEST(AudioInit, HeadlessIsSilentAndTheDeviceBackendPlays) {
  Log::SetEcho(false);
  Audio::Init(true);
  EXPECT_TRUE(Audio::IsSilent());

  ::setenv("SDL_AUDIODRIVER", "dummy", 0);  // never a real device from a test
  // Called with no Shutdown after the silent Init, so a second Init must be able to change the
  // backend.
  Audio::Init(false);
  if (Audio::IsSilent()) {
    // GTEST_SKIP returns from the test, so the shutdown has to come first.
    Audio::Shutdown();
    GTEST_SKIP() << "no SDL audio here (CI set or dummy driver missing)";
  }
  {
    // This world outlives the Shutdown at the end of the block, so the source is destroyed with
    // the device already gone.
    engine::World world;
    auto* source = world.CreateObject("Player")->AddComponent<AudioSource>();
    source->clip = Audio::LoadClip("Audio/BGM_loop");
    ASSERT_TRUE(source->clip);
    ASSERT_TRUE(source->clip->native);
    source->loop = true;
    source->Play();
    source->PlayOneShot(Audio::LoadClip("Audio/levelSuccess"));
    EXPECT_TRUE(source->IsPlaying());
    source->SetVolume(0.5f);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    Audio::Shutdown();  // the device goes, the player's voice with it
    EXPECT_TRUE(Audio::IsSilent());
    EXPECT_FALSE(source->IsPlaying());
  }
}
