/*
 * Plays music and sound effects and carries volume settings to the players and the saved
 * preferences. One table, kSounds, ties effect names to clip fields: LoadClips fills the fields
 * from it, and Awake copies it into soundDict, which Clip searches at play time. MusicRoutine
 * plays one clip through, then loops another.
 */
#include "presentation/AudioManager.h"

#include <algorithm>
#include <cmath>

#include "data/DataManager.h"
#include "platform/Preferences.h"
#include "platform/World.h"

engine::Handle<AudioManager> AudioManager::instance;

namespace {

// The key serves twice: as the name callers ask for and as the resource name below the folder
// given to LoadClips.
struct SoundEntry {
  std::string_view key;
  AudioManager::ClipField field;
};

// A new effect needs a row here, or it is neither loaded nor found by name.
constexpr SoundEntry kSounds[] = {
    {"mouseMove", &AudioManager::mouseMove},
    {"mouseClick", &AudioManager::mouseClick},
    {"cubePick", &AudioManager::cubePick},
    {"cubeDrop", &AudioManager::cubeDrop},
    {"cubeError", &AudioManager::cubeError},
    {"cubeCollideSoft", &AudioManager::cubeCollideSoft},
    {"cubeCollideHard", &AudioManager::cubeCollideHard},
    {"cubeSoundGold", &AudioManager::cubeSoundGold},
    {"cubeSoundGoldCM", &AudioManager::cubeSoundGoldCM},
    {"cubeSoundWood", &AudioManager::cubeSoundWood},
    {"cubeSoundWater", &AudioManager::cubeSoundWater},
    {"cubeSoundFire", &AudioManager::cubeSoundFire},
    {"cubeSoundPortal", &AudioManager::cubeSoundPortal},
    {"cubeSoundLaser", &AudioManager::cubeSoundLaser},
    {"laserBeam", &AudioManager::laserBeam},
    {"cubeTransfer", &AudioManager::cubeTransfer},
    {"cubeGenerate", &AudioManager::cubeGenerate},
    {"levelSuccess", &AudioManager::levelSuccess},
    {"levelFailed", &AudioManager::levelFailed},
    {"timeCountDown", &AudioManager::timeCountDown},
    {"timeZero", &AudioManager::timeZero},
    {"MOK_happy", &AudioManager::MOK_happy},
    {"MOK_angry", &AudioManager::MOK_angry},
    {"MOK_normal", &AudioManager::MOK_normal},
};

// The options give 0–100; anything else (a NaN from a broken preference included) is pulled
// into that range so the truncation to a whole number is well defined.
float ClampVolume(float value) { return value >= 0.0f ? std::min(value, 100.0f) : 0.0f; }

// Sets one volume in three places. A value of 72.6 gives the player 0.726, DataManager 72.6 and
// the preference 72. Without a player the setting is still stored; without a DataManager just the
// player changes.
void ApplyVolume(float value, engine::AudioSource* player, float DataManager::*current,
                 std::string DataManager::*prefKey) {
  value = ClampVolume(value);
  if (player) player->SetVolume(value / 100.0f);
  DataManager* data = DataManager::instance.get();
  if (!data) return;
  data->*current = value;
  engine::Preferences::SetInt(data->*prefKey, static_cast<int>(std::trunc(value)));
  engine::Preferences::Flush();
}

}  // namespace

void AudioManager::Awake() {
  instance = this;
  // Cleared so that waking again does not double the entries.
  soundDict.clear();
  for (const SoundEntry& s : kSounds) soundDict.emplace_back(std::string(s.key), s.field);
}

void AudioManager::Start() { StartRoutine(MusicRoutine(), "MusicRoutine"); }

// soundDict holds member pointers, not clips, so clips loaded after Awake are found as well. An
// unknown name gives null.
engine::AudioClipRef AudioManager::Clip(std::string_view key) const {
  for (const auto& [name, field] : soundDict)
    if (name == key) return this->*field;
  return nullptr;
}

void AudioManager::SoundEffectPlayOneShot(std::string_view clipName) {
  if (soundEffectPlayer) soundEffectPlayer->PlayOneShot(Clip(clipName));
}

void AudioManager::CubeSoundEffectPlayOneShot(std::string_view clipName) { SoundEffectPlayOneShot(clipName); }

void AudioManager::ChangeMusicValue(float value) {
  ApplyVolume(value, musicPlayer.get(), &DataManager::musicValue, &DataManager::musicValuePref);
}

void AudioManager::ChangeSoundValue(float value) {
  ApplyVolume(value, soundEffectPlayer.get(), &DataManager::soundValue, &DataManager::soundValuePref);
}

void AudioManager::FollowVolumesOf(DataManager& data) {
  // The listener can outlive this manager, so it holds a handle and does nothing once that reads
  // null.
  engine::Handle<AudioManager> self(this);
  data.volumesRead.AddListener([self](float music, float sound) {
    if (!self) return;
    self->ChangeMusicValue(music);
    self->ChangeSoundValue(sound);
  });
}

void AudioManager::PlayBGM() { StartRoutine(MusicRoutine(), "MusicRoutine"); }

void AudioManager::SoundEffectWithSource(engine::GameObject& Obj, std::string_view clipName, bool isLoop,
                                         float volume) {
  // A separate source lets this sound loop and keep its own volume, apart from soundEffectPlayer.
  auto* player = Obj.AddComponent<engine::AudioSource>();
  player->clip = Clip(clipName);
  player->loop = isLoop;
  // Passed on unscaled, so volume is a fraction such as 0.5, not the 0 to 100 of ChangeSoundValue.
  player->SetVolume(volume);
  player->Play();
}

void AudioManager::LoadClips(std::string_view folder) {
  auto load = [&](std::string_view name) {
    return engine::Audio::LoadClip(std::string(folder) + "/" + std::string(name));
  };
  BGM = load("BGM");
  BGM_loop = load("BGM_loop");
  // With folder "Audio", the key "cubePick" loads "Audio/cubePick". The two music clips above are
  // outside the table, so Clip does not find them.
  for (const SoundEntry& s : kSounds) this->*s.field = load(s.key);
}

engine::Routine AudioManager::MusicRoutine() {
  if (!musicPlayer) co_return;
  musicPlayer->PlayOneShot(BGM);
  while (musicPlayer && musicPlayer->IsPlaying()) co_await engine::NextFrame();
  // The player may have been destroyed during the wait, so it is tested again before use.
  if (!musicPlayer) co_return;
  // Looping is set on the player's own clip, while the opening piece ran as a one-shot and so
  // plays once.
  musicPlayer->clip = BGM_loop;
  musicPlayer->loop = true;
  musicPlayer->Play();
  while (musicPlayer && musicPlayer->IsPlaying()) co_await engine::NextFrame();
}
