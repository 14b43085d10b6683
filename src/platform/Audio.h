#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Object.h"

namespace engine {

// A loaded sound. Immutable and shared by every player that plays it.
struct AudioClip {
  std::string path;  // resource path, e.g. "Audio/mouseClick"
  std::string name;  // last segment of the path
  int sampleRate = 0;
  int channels = 0;
  int64_t frames = 0;
  float length = 0.0f;           // seconds
  std::shared_ptr<void> native;  // the backend's sample data; empty on the silent backend
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

// The sound output of the process. Init chooses the backend once, at start-up:
//   - silent when `headless` is true, when the environment variable CI is set and not empty
//     (build machines have no sound device), or when SDL audio cannot be opened (logged);
//   - SDL_mixer otherwise (Web Audio in the browser).
// Without Init (as in tests) the silent backend is used. The silent backend keeps the same books
// as the real one: a clip "plays" for its length in engine time (World::time), so routines that
// wait for the end of a sound run the same with and without a device.
// Clips keep the backend's sample data, so load them after Init.
class Audio {
 public:
  static void Init(bool headless);
  static void Shutdown();  // back to silent; every voice stops
  static bool IsSilent();

  // A WAV clip by resource path without extension ("Audio/cubePick"). None, with an error
  // logged, when the file is missing or is not a WAV file we can read.
  static AudioClipRef LoadClip(std::string_view path);
};

// A sound player on an object. Play starts `clip` (replacing what Play started before); one-shots
// sound on top of it and of each other. The volume applies to everything the player is playing.
// A player stops when its component is disabled or destroyed.
class AudioSource : public Component {
 public:
  AudioClipRef clip;
  bool loop = false;

  float volume() const { return volume_; }
  void SetVolume(float volume);  // clamped to 0–1

  void Play();
  void PlayOneShot(const AudioClipRef& oneShot);  // an empty clip plays nothing
  void Stop();                                    // Play's clip and every one-shot
  bool IsPlaying() const;                         // something this player started still sounds

  void OnDisable() override { Stop(); }

 private:
  struct Voice {
    int64_t id;
    AudioClipRef clip;  // the sample data must outlive the voice
    bool main;
  };
  void Start(const AudioClipRef& source, bool looping, bool main);
  void DropFinished();
  double Now() const;

  float volume_ = 1.0f;
  std::vector<Voice> voices_;
};

}  // namespace engine
