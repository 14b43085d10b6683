#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Audio.h"
#include "platform/Object.h"
#include "platform/Routine.h"

class DataManager;

// Plays the music (an intro, then an endless loop) on one player and every sound effect, by key,
// on a second; applies the volumes chosen in the options. The latest one created is the instance.
class AudioManager : public engine::Component {
 public:
  static engine::Handle<AudioManager> instance;

  using ClipField = engine::AudioClipRef AudioManager::*;

  engine::Handle<engine::AudioSource> musicPlayer;
  engine::Handle<engine::AudioSource> soundEffectPlayer;
  engine::AudioClipRef BGM;
  engine::AudioClipRef BGM_loop;

  // One clip per sound key, named as the key; any may be left empty.
  engine::AudioClipRef mouseMove, mouseClick, cubePick, cubeDrop, cubeError, cubeCollideSoft, cubeCollideHard,
      cubeSoundGold, cubeSoundGoldCM, cubeSoundWood, cubeSoundWater, cubeSoundFire, cubeSoundPortal,
      cubeSoundLaser, laserBeam, cubeTransfer, cubeGenerate, levelSuccess, levelFailed, timeCountDown, timeZero,
      MOK_happy, MOK_angry, MOK_normal;

  // The keys in the order they are entered. Entries read their field when used, so a clip
  // assigned after creation still plays.
  std::vector<std::pair<std::string, ClipField>> soundDict;

  void Awake() override;
  void Start() override;

  // The clip of a key; null for an empty field or a key not in the table.
  engine::AudioClipRef Clip(std::string_view key) const;

  void SoundEffectPlayOneShot(std::string_view clipName);
  void CubeSoundEffectPlayOneShot(std::string_view clipName);
  // On the 0–100 scale of the options.
  void ChangeMusicValue(float value);
  void ChangeSoundValue(float value);
  // Applies the volumes the data manager reads from the preferences at start.
  void FollowVolumesOf(DataManager& data);
  void PlayBGM();
  void SoundEffectWithSource(engine::GameObject& Obj, std::string_view clipName, bool isLoop, float volume);

  // Loads BGM, BGM_loop and every key's clip from "<folder>/<name>": what the scene set-up
  // assigns. A missing file leaves its field empty (and is logged).
  void LoadClips(std::string_view folder);

 private:
  engine::Routine MusicRoutine();
};
