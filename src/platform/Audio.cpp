/*
 * Routes sound through one process-wide backend and keeps, for each player, the voices it has
 * started. Loading a clip reads the WAV header here, so its length is known whichever backend
 * runs, and leaves the sample data to the backend. From then on a player holds voice ids and
 * passes them back with the engine time to ask what still sounds. Init replaces the backend, so it
 * has to come before the clips are loaded.
 */
#include "platform/Audio.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>

#include "platform/AudioBackend.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/World.h"

namespace engine {
namespace {

std::unique_ptr<AudioBackend>& BackendSlot() {
  static std::unique_ptr<AudioBackend> backend;
  return backend;
}

// The slot is empty before Init, and also after Init settles on silence or finds no device; the
// first use then fills it with the silent backend.
AudioBackend& Backend() {
  auto& slot = BackendSlot();
  if (!slot) slot = MakeSilentAudioBackend();
  return *slot;
}

struct WavFormat {
  int channels = 0;
  int sampleRate = 0;
  int64_t frames = 0;
};

// Goes from the last byte to the first, so the bytes 22 56 (hex) become 0x56, then 0x5622, which
// is 22050.
uint32_t ReadLE(const unsigned char* bytes, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

// Walks the RIFF chunks for the format and the size of the sample data. A data chunk that claims
// more bytes than the file holds (a cut-off file) counts only the bytes that are there.
std::optional<WavFormat> ReadWavFormat(std::istream& in, std::string& error) {
  in.seekg(0, std::ios::end);
  const int64_t fileSize = in.tellg();
  in.seekg(0);
  unsigned char riff[12];
  if (!in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) != 0 ||
      std::memcmp(riff + 8, "WAVE", 4) != 0) {
    error = "not a WAV file";
    return std::nullopt;
  }
  std::optional<WavFormat> format;
  int blockAlign = 0;
  std::optional<int64_t> dataBytes;
  unsigned char header[8];
  // Stops once both chunks are known, in whichever order they come; other chunks are skipped by
  // their size.
  while (!(format && dataBytes) && in.read(reinterpret_cast<char*>(header), 8)) {
    const int64_t size = ReadLE(header + 4, 4);
    const int64_t body = in.tellg();
    if (std::memcmp(header, "fmt ", 4) == 0) {
      unsigned char fmt[16];
      if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) break;
      const uint32_t tag = ReadLE(fmt, 2);
      if (tag != 1 && tag != 3 && tag != 0xFFFE) {
        error = "unsupported sample encoding " + std::to_string(tag);
        return std::nullopt;
      }
      format = WavFormat{static_cast<int>(ReadLE(fmt + 2, 2)), static_cast<int>(ReadLE(fmt + 4, 4)), 0};
      blockAlign = static_cast<int>(ReadLE(fmt + 12, 2));
    } else if (std::memcmp(header, "data", 4) == 0) {
      dataBytes = std::min(size, fileSize - body);
    }
    in.clear();
    // RIFF chunks are padded to an even length: a 5-byte body at offset 20 puts the next header at
    // 26, not 25.
    in.seekg(body + size + (size & 1));
  }
  // Both divisors are checked here: blockAlign for the frame count below, sampleRate for the
  // length in LoadClip.
  if (!format || format->channels <= 0 || format->sampleRate <= 0 || blockAlign <= 0) {
    error = "no usable format chunk";
    return std::nullopt;
  }
  if (!dataBytes) {
    error = "no sample data";
    return std::nullopt;
  }
  // With 2 bytes a frame, 44100 bytes make 22050 frames; a last, incomplete frame is dropped.
  format->frames = *dataBytes / blockAlign;
  return format;
}

}  // namespace

// The first id is 1, which leaves 0 free to mean that no voice was started.
int64_t NextAudioVoiceId() {
  static int64_t next = 0;
  return ++next;
}

void Audio::Init(bool headless) {
  // The old backend goes first, so its device is closed before another one is opened.
  BackendSlot().reset();
  const char* ci = std::getenv("CI");
  if (headless) {
    Log::Notice("audio: silent (headless)");
  } else if (ci && *ci) {
    Log::Notice("audio: silent (CI)");
  } else {
    std::string error;
    BackendSlot() = MakeDeviceAudioBackend(error);
    if (!BackendSlot()) Log::Warning("audio: no sound device (" + error + "), playing silently");
  }
}

void Audio::Shutdown() { BackendSlot() = MakeSilentAudioBackend(); }

bool Audio::IsSilent() { return Backend().IsSilent(); }

AudioClipRef Audio::LoadClip(std::string_view path) {
  const std::string where = "audio clip \"" + std::string(path) + "\"";
  auto file = Resources::Locate(path, {".wav"});
  if (!file) {
    Log::Error("no " + where);
    return nullptr;
  }
  std::ifstream in(*file, std::ios::binary);
  std::string error;
  auto format = ReadWavFormat(in, error);
  // The silent backend returns no data and no error, so the error text, not an empty `native`,
  // decides whether loading failed.
  auto native = format ? Backend().Load(*file, error) : nullptr;
  if (!error.empty()) {
    Log::Error(where + ": " + error);
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->path = std::string(path);
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path becomes
  // the name.
  clip->name = clip->path.substr(clip->path.find_last_of('/') + 1);
  clip->sampleRate = format->sampleRate;
  clip->channels = format->channels;
  clip->frames = format->frames;
  clip->length = static_cast<float>(static_cast<double>(format->frames) / format->sampleRate);
  clip->native = std::move(native);
  return clip;
}

// ---- AudioSource ----

void AudioSource::SetVolume(float volume) {
  volume_ = volume >= 0.0f ? std::min(volume, 1.0f) : 0.0f;  // NaN reads as silence
  for (const Voice& v : voices_) Backend().SetVolume(v.id, volume_);
}

// What Play started before is stopped even when Start then refuses the new clip; one-shots keep
// sounding.
void AudioSource::Play() {
  std::erase_if(voices_, [](const Voice& v) {
    if (v.main) Backend().Stop(v.id);
    return v.main;
  });
  Start(clip, loop, true);
}

void AudioSource::PlayOneShot(const AudioClipRef& oneShot) { Start(oneShot, false, false); }

void AudioSource::Stop() {
  for (const Voice& v : voices_) Backend().Stop(v.id);
  voices_.clear();
}

bool AudioSource::IsPlaying() const {
  const double now = Now();
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return Backend().IsPlaying(v.id, now); });
}

// Refuses while the component is inactive, as OnDisable has already run and would not stop the new
// voice. Finished voices are dropped first, so the list does not grow with each one-shot.
void AudioSource::Start(const AudioClipRef& source, bool looping, bool main) {
  if (!source || !IsActiveAndEnabled()) return;
  DropFinished();
  if (int64_t id = Backend().Start(*source, looping, volume_, Now())) voices_.push_back({id, source, main});
}

void AudioSource::DropFinished() {
  const double now = Now();
  std::erase_if(voices_, [&](const Voice& v) { return !Backend().IsPlaying(v.id, now); });
}

// Engine time, not wall time: the silent backend ends a voice at its start time plus the clip's
// length on this same clock.
double AudioSource::Now() const { return world().time.time; }

}  // namespace engine
