/*
 * Checks the audio manager against the shipped clips: its table of sounds, the two volumes, the
 * passage from intro to looped music, and its sound effects. The fixture wires the manager, its
 * players and the data by hand and runs no frame, so a test can still change a field before the
 * manager starts its music in the first frame. After that the tests run frames and ask the players
 * what they are playing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "data/DataManager.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/World.h"
#include "presentation/AudioManager.h"
#include "progress/TempFolders.h"

using engine::AudioSource;
using engine::Log;
using engine::Preferences;

// The audio manager as the scene sets it up: two players beside it and the shipped clips.
class AudioManagerTest : public TempFolders {
 protected:
  void SetUp() override {
    TempFolders::SetUp();
    data = world.CreateObject("Data")->AddComponent<DataManager>();
    engine::GameObject* object = world.CreateObject("Audio");
    music = object->AddComponent<AudioSource>();
    effects = object->AddComponent<AudioSource>();
    manager = object->AddComponent<AudioManager>();
    manager->musicPlayer = music;
    manager->soundEffectPlayer = effects;
    manager->LoadClips("Audio");
    Log::Clear();
  }
  // Turns seconds into frames of 1/60 s, rounded to the nearest: half a second is 30 frames.
  void Run(float seconds) { world.Frames(static_cast<int>(std::lround(seconds * 60.0f))); }

  engine::World world;
  DataManager* data = nullptr;
  AudioSource* music = nullptr;
  AudioSource* effects = nullptr;
  AudioManager* manager = nullptr;
};

TEST_F(AudioManagerTest, TableHasTheTwentyFourKeysInOrderAndEveryClipShips) {
  const char* keys[] = {"mouseMove",      "mouseClick",      "cubePick",      "cubeDrop",        "cubeError",
                        "cubeCollideSoft", "cubeCollideHard", "cubeSoundGold", "cubeSoundGoldCM", "cubeSoundWood",
                        "cubeSoundWater", "cubeSoundFire",   "cubeSoundPortal", "cubeSoundLaser", "laserBeam",
                        "cubeTransfer",   "cubeGenerate",    "levelSuccess",  "levelFailed",     "timeCountDown",
                        "timeZero",       "MOK_happy",       "MOK_angry",     "MOK_normal"};
  // Stops the test on a different size, since the loop below indexes the table by the number of
  // keys.
  ASSERT_EQ(manager->soundDict.size(), std::size(keys));
  for (size_t i = 0; i < std::size(keys); ++i) {
    EXPECT_EQ(manager->soundDict[i].first, keys[i]);
    auto clip = manager->Clip(keys[i]);
    ASSERT_TRUE(clip) << keys[i];
    EXPECT_EQ(clip->name, keys[i]);
    EXPECT_LT(clip->length, 2.0f) << keys[i];
  }
  EXPECT_TRUE(manager->BGM && manager->BGM_loop);
  // The music clips are fields of the manager but have no key in the table.
  EXPECT_FALSE(manager->Clip("BGM"));
  EXPECT_EQ(AudioManager::instance.get(), manager);
}

TEST_F(AudioManagerTest, VolumesGoToThePlayerTheDataAndTheStore) {
  struct Case {
    bool musicSide;  // else the sound-effect side
    float DataManager::*current;
    const char* key;
  };
  const Case cases[] = {{true, &DataManager::musicValue, "Music"}, {false, &DataManager::soundValue, "Sound"}};
  struct Value {
    float given, kept, volume;
    int stored;
  };
  // What is given is held between 0 and 100, and the player's volume is a hundredth of that. The
  // store takes a whole number with the fraction cut off: 37.9 is kept as 37.9, played at 0.379
  // and stored as 37. NaN counts as 0.
  const Value values[] = {{37.9f, 37.9f, 0.379f, 37},
                          {100.0f, 100.0f, 1.0f, 100},
                          {0.0f, 0.0f, 0.0f, 0},
                          {250.0f, 100.0f, 1.0f, 100},
                          {-3.0f, 0.0f, 0.0f, 0},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f, 0}};
  for (const Case& c : cases) {
    for (const Value& v : values) {
      c.musicSide ? manager->ChangeMusicValue(v.given) : manager->ChangeSoundValue(v.given);
      EXPECT_FLOAT_EQ((c.musicSide ? music : effects)->volume(), v.volume) << c.key << " " << v.given;
      EXPECT_FLOAT_EQ(data->*c.current, v.kept) << c.key << " " << v.given;
      Preferences::Reload();  // only what was flushed survives
      // The default of -1 is not among the expected values, so a key that was never stored cannot
      // pass for a stored 0.
      EXPECT_EQ(Preferences::GetInt(c.key, -1), v.stored) << c.key << " " << v.given;
    }
  }
}

TEST_F(AudioManagerTest, MusicPlaysTheIntroOnceThenLoopsForGood) {
  world.Frame();
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_NE(music->clip, manager->BGM_loop);
  double start = world.time.time;
  ASSERT_TRUE(world.RunUntil([&] { return music->clip == manager->BGM_loop; }, 10.0f));
  EXPECT_NEAR(world.time.time - start, manager->BGM->length, 2.0 / 60.0);
  EXPECT_TRUE(music->loop);
  // Three lengths show the repeat: played once, the clip would have ended after the first.
  Run(3.0f * manager->BGM_loop->length);
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_FALSE(effects->IsPlaying());
}

TEST_F(AudioManagerTest, WithoutAnIntroTheLoopStartsAtOnce) {
  // This must come before the first frame, in which the manager chooses what to play.
  manager->BGM = nullptr;
  world.Frame();
  EXPECT_EQ(music->clip, manager->BGM_loop);
  EXPECT_TRUE(music->loop);
  EXPECT_TRUE(music->IsPlaying());
}

TEST_F(AudioManagerTest, TwoOneShotsOfOneFrameBothSound) {
  world.Frame();
  manager->SoundEffectPlayOneShot("levelSuccess");
  manager->CubeSoundEffectPlayOneShot("mouseMove");
  Run(0.5f);
  EXPECT_TRUE(effects->IsPlaying()) << "the second one-shot cut off the first";
  // One-shots do not repeat, so once the clip's whole length has been added the player has to be
  // silent.
  Run(manager->levelSuccess->length);
  EXPECT_FALSE(effects->IsPlaying());
}

TEST_F(AudioManagerTest, EmptyFieldOrUnknownKeyPlaysNothing) {
  world.Frame();
  Log::Clear();
  // The clip is looked up when the call comes, so emptying the field after loading is enough to
  // silence its key.
  manager->cubeCollideSoft = nullptr;
  manager->SoundEffectPlayOneShot("cubeCollideSoft");
  manager->SoundEffectPlayOneShot("noSuchKey");
  EXPECT_FALSE(effects->IsPlaying());
  EXPECT_TRUE(Log::Lines().empty());
  manager->soundEffectPlayer = nullptr;
  manager->SoundEffectPlayOneShot("cubePick");  // no player in the scene: nothing, no crash
}

TEST_F(AudioManagerTest, SoundWithSourceAddsAPlayerPerCall) {
  engine::GameObject* laser = world.CreateObject("Laser");
  manager->SoundEffectWithSource(*laser, "laserBeam", true, 0.3f);
  manager->SoundEffectWithSource(*laser, "cubeSoundLaser", false, 0.6f);
  // The players come back in the order of the calls, each with its own clip, loop setting and
  // volume.
  auto players = laser->GetComponentsInChildren<AudioSource>();
  ASSERT_EQ(players.size(), 2u);
  EXPECT_EQ(players[0]->clip, manager->laserBeam);
  EXPECT_TRUE(players[0]->loop);
  EXPECT_FLOAT_EQ(players[0]->volume(), 0.3f);
  EXPECT_FALSE(players[1]->loop);
  EXPECT_FLOAT_EQ(players[1]->volume(), 0.6f);
  // After a second the looped beam still sounds, while the other clip has run out.
  Run(1.0f);
  EXPECT_TRUE(players[0]->IsPlaying());
  EXPECT_FALSE(players[1]->IsPlaying());
}
