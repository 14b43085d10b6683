#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/AudioBackend.h"

namespace engine {
namespace {

// Enough for the music, a burst of overlapping effects and a few looping object sounds.
constexpr int kChannels = 32;

// The game's sounds are all 22050 Hz mono (a test keeps them so). Mixed as they are, a clip holds
// no more than its file, where mixing at 44100 Hz stereo held four times that (6 MB for the set);
// the system resamples the mix for the device as it did before. 512 samples keep the latency of
// the 1024 at 44100 Hz.
constexpr int kMixRate = 22050;
constexpr int kMixChannels = 1;
constexpr int kMixChunkSamples = 512;

int MixVolume(float volume) { return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)); }

class SdlAudioBackend final : public AudioBackend {
 public:
  SdlAudioBackend() : owners_(kChannels, 0) { Mix_AllocateChannels(kChannels); }

  ~SdlAudioBackend() override {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool IsSilent() const override { return false; }

  std::shared_ptr<void> Load(const std::filesystem::path& file, std::string& error) override {
    Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
    if (!chunk) {
      error = Mix_GetError();
      return nullptr;
    }
    // Freeing a chunk also halts any channel still playing it.
    return std::shared_ptr<void>(chunk, [](void* p) { Mix_FreeChunk(static_cast<Mix_Chunk*>(p)); });
  }

  int64_t Start(const AudioClip& clip, bool loop, float volume, double) override {
    auto* chunk = static_cast<Mix_Chunk*>(clip.native.get());
    if (!chunk) return 0;  // loaded before the device was opened
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) return 0;
    Mix_Volume(channel, MixVolume(volume));
    channelOf_.erase(owners_[channel]);
    int64_t id = NextAudioVoiceId();
    owners_[channel] = id;
    channelOf_[id] = channel;
    return id;
  }

  void SetVolume(int64_t voice, float volume) override {
    if (int channel = Channel(voice); channel >= 0) Mix_Volume(channel, MixVolume(volume));
  }

  void Stop(int64_t voice) override {
    if (int channel = Channel(voice); channel >= 0) Mix_HaltChannel(channel);
  }

  bool IsPlaying(int64_t voice, double) const override {
    int channel = Channel(voice);
    return channel >= 0 && Mix_Playing(channel);
  }

 private:
  // The channel of a voice while no later voice has taken it over; -1 otherwise.
  int Channel(int64_t voice) const {
    auto it = channelOf_.find(voice);
    return it != channelOf_.end() && owners_[it->second] == voice ? it->second : -1;
  }

  std::vector<int64_t> owners_;  // the voice each channel last started
  std::unordered_map<int64_t, int> channelOf_;
};

// Points stderr at /dev/null for its lifetime.
class QuietStderr {
 public:
  QuietStderr() : saved_(::dup(STDERR_FILENO)) {
    std::fflush(stderr);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      ::dup2(null, STDERR_FILENO);
      ::close(null);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;
  ~QuietStderr() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }

 private:
  int saved_;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeDeviceAudioBackend(std::string& error) {
  // The sound libraries below SDL write their own complaints to stderr on a machine without a
  // sound device; the one warning the caller logs says it all.
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  if (Mix_OpenAudio(kMixRate, MIX_DEFAULT_FORMAT, kMixChannels, kMixChunkSamples) != 0) {
    // The audio subsystem stays up: quitting it waits on SDL's device-watching thread, which
    // sleeps a tenth of a second at a time, and the first frame would wait with it.
    error = Mix_GetError();
    return nullptr;
  }
  return std::make_unique<SdlAudioBackend>();
}

}  // namespace engine
