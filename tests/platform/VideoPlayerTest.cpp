/*
 * Plays a clip in a real world and checks what the player reports and shows. The fixture puts the
 * player and its target image on one object and turns the three callbacks into one list of
 * strings, so a test can check both what was reported and in which order.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/VideoPlayer.h"
#include "platform/World.h"

using engine::VideoPlayer;

class VideoPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& object = *world.CreateObject("Video");
    player = object.AddComponent<VideoPlayer>();
    player->targetImage = object.AddComponent<engine::Image>();
    player->clip = "Video/Ending";
    player->prepareCompleted.AddListener([this](VideoPlayer&) { events.push_back("prepared"); });
    player->loopPointReached.AddListener([this](VideoPlayer&) { events.push_back("end"); });
    player->errorReceived.AddListener([this](VideoPlayer&, const std::string& e) { events.push_back(e); });
  }

  engine::World world;
  VideoPlayer* player = nullptr;
  std::vector<std::string> events;
};

TEST_F(VideoPlayerTest, PreparesInTheNextFrameAndEndsAfterTheClipsLength) {
  player->Prepare();
  EXPECT_TRUE(events.empty());
  world.Frame();
  ASSERT_EQ(events, std::vector<std::string>{"prepared"});
  ASSERT_GT(player->length(), 1.5);  // the end-of-game routine stops 1.5 s before the end
  player->Play();
  EXPECT_EQ(player->targetImage->sprite, "Video/Ending/1");
  std::vector<std::string> shown{player->targetImage->sprite};
  const double start = world.time.time;
  // The sprite is noted only when it changes, so a picture held over several frames counts once.
  // The run ends at the second event, the first being "prepared" from before Play.
  ASSERT_TRUE(world.RunUntil([&] {
    if (shown.back() != player->targetImage->sprite) shown.push_back(player->targetImage->sprite);
    return events.size() == 2;
  }, 10.0f));
  EXPECT_NEAR(world.time.time - start, player->length(), 1.0 / 30.0);
  EXPECT_EQ(events.back(), "end");
  EXPECT_EQ(shown.size(), 8u);
  EXPECT_EQ(shown.back(), "Video/Ending/8");
  EXPECT_FALSE(player->isPlaying());
}

TEST_F(VideoPlayerTest, PlayingUnpreparedPreparesFirst) {
  player->Play();
  world.Frame();
  EXPECT_EQ(events, std::vector<std::string>{"prepared"});
  EXPECT_TRUE(player->isPlaying());
}

TEST_F(VideoPlayerTest, AMissingOrMalformedClipReportsAnErrorAndNeverPrepares) {
  player->clip = "Video/NoSuchClip";
  player->Prepare();
  world.Frames(3);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], "no clip \"Video/NoSuchClip\"");
  EXPECT_FALSE(player->isPrepared());
  player->clip = "CubeData/Gold";  // JSON, but no clip
  player->Prepare();
  // No frame has run since Prepare, so this error has to be reported within the call itself.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1], "clip \"CubeData/Gold\" needs a positive framesPerSecond and a list of frames");
}
