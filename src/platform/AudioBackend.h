#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/Audio.h"

namespace engine {

// What Audio and AudioSource need from a sound output (Audio_sdl.cpp, Audio_web.cpp, Audio_null.cpp).
// Voices are ids that are never reused; `now` is the engine time in seconds.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual bool IsSilent() const = 0;
  // The sample data of a WAV file; empty when the backend needs none. Sets `error` on failure.
  virtual std::shared_ptr<void> Load(const std::filesystem::path& file, std::string& error) = 0;
  // A new voice, or 0 when nothing could be started (all channels busy).
  virtual int64_t Start(const AudioClip& clip, bool loop, float volume, double now) = 0;
  virtual void SetVolume(int64_t voice, float volume) = 0;
  virtual void Stop(int64_t voice) = 0;
  virtual bool IsPlaying(int64_t voice, double now) const = 0;
};

// Voice ids are unique across backends, so a player never mistakes a newer voice for its own.
int64_t NextAudioVoiceId();

std::unique_ptr<AudioBackend> MakeSilentAudioBackend();
// The platform's sound output: SDL_mixer on the desktop, Web Audio in the browser. None, with
// `error` set, when the device cannot be opened.
std::unique_ptr<AudioBackend> MakeDeviceAudioBackend(std::string& error);

}  // namespace engine
