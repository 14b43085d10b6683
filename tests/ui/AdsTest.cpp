/*
 * Checks the full-screen advertisements of AdManager and the banner of BannerAdsScript through the
 * lines they log and the objects they put on the screen. Requests are answered in a later frame,
 * so the tests run the world between a call and its check. The platform and the full-screen
 * service are static and outlive a test's world, which is why the fixture resets them.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/UiLayout.h"
#include "platform/World.h"
#include "ui/AdManager.h"
#include "ui/BannerAdsScript.h"

using engine::Log;

class AdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    Log::Clear();
    engine::FullscreenAds::Reset();
  }
  void TearDown() override {
    // The platform holds for the whole process, and the first test ends on IOS; later tests look
    // for the Android unit in the log.
    engine::Application::SetPlatform(engine::RuntimePlatform::Linux);
    engine::FullscreenAds::Reset();
  }
  // Each call makes another object with its own manager, so calling it three times gives three
  // initialisations.
  AdManager* Ads() { return world.CreateObject("Ads")->AddComponent<AdManager>(); }
  bool Logged(const std::string& line) { return Log::Contains(line); }

  engine::World world;
};

TEST_F(AdsTest, InitialisesWithThePlatformsIdentifiers) {
  struct Case {
    engine::RuntimePlatform platform;
    bool iOS;
  };
  for (const Case c : {Case{engine::RuntimePlatform::Linux, false}, Case{engine::RuntimePlatform::Android, false},
                       Case{engine::RuntimePlatform::IOS, true}}) {
    // The platform is set before the manager exists, because the manager has chosen its unit
    // identifier by the time AddComponent returns.
    engine::Application::SetPlatform(c.platform);
    AdManager* ads = Ads();
    EXPECT_EQ(ads->_adUnitId, c.iOS ? ads->_iOSAdUnitId : ads->_androidAdUnitId);
  }
  EXPECT_FALSE(Logged("Local Test Ads 初始化成功"));  // the answer comes in a frame
  world.Frame();
  EXPECT_EQ(Log::Count("Local Test Ads 初始化成功"), 3);
}

TEST_F(AdsTest, AFailedInitialisationIsLoggedWithItsErrorAndLoadsFail) {
  AdManager* ads = world.CreateObject("Ads")->AddComponent<AdManager>();
  // Lets the initialisation that the component starts by itself finish. The reset below then takes
  // the service back to uninitialised, so that the second attempt, with an empty identifier, can
  // fail.
  world.Frame();
  Log::Clear();
  engine::FullscreenAds::Reset();
  ads->_androidGameId.clear();
  ads->InitializeAds();
  ads->LoadAd();
  world.Frame();
  EXPECT_TRUE(Logged("Local Test Ads 初始化失敗: InvalidArgument - the game identifier is empty"));
  EXPECT_TRUE(Logged("廣告加載失敗: Interstitial_Android - NotInitialized - the service is not initialised"));
}

TEST_F(AdsTest, ALoadedAdvertisementShowsACardThatClosesByItselfOrOnAClick) {
  AdManager* ads = Ads();
  ads->ShowAd();  // nothing loaded yet
  world.Frame();
  EXPECT_TRUE(Logged("廣告顯示失敗: Interstitial_Android - NotReady - no advertisement is loaded for this unit"));
  ads->LoadAd();
  world.Frame();
  EXPECT_TRUE(Logged("廣告加載成功: Interstitial_Android"));
  ads->ShowAd();
  world.Frame();
  ASSERT_TRUE(engine::FullscreenAds::IsShowing());
  ASSERT_TRUE(world.Find("TestAdCard"));
  // The same card is measured against a wide, a tall and a very wide window and must fill each
  // from corner to corner.
  for (const glm::vec2 screen : {glm::vec2(1280, 720), glm::vec2(720, 1280), glm::vec2(2560, 1080)}) {
    const engine::ScreenRect card = engine::UiRect(*world.Find("TestAdCard"), screen);
    EXPECT_EQ(card.min, glm::vec2(0.0f)) << "a full-screen card covers the window of any shape";
    EXPECT_EQ(card.max, screen);
  }
  // The card closes without input before six seconds are over; the second one below is closed by a
  // click, at once and without a further frame.
  ASSERT_TRUE(world.RunUntil([] { return !engine::FullscreenAds::IsShowing(); }, 6.0f));
  EXPECT_GE(world.time.time, engine::FullscreenAds::kCardSeconds);
  EXPECT_EQ(Log::Count("廣告顯示完成: Interstitial_Android"), 1);

  ads->LoadAd();
  world.Frame();
  ads->ShowAd();
  world.Frame();
  EXPECT_TRUE(engine::FullscreenAds::ClickCard());
  EXPECT_FALSE(engine::FullscreenAds::IsShowing());
  EXPECT_EQ(Log::Count("廣告顯示完成: Interstitial_Android"), 2);
}

TEST_F(AdsTest, TheBannerLoadsAtTheBottomOnceTheServiceIsReady) {
  auto* banner = world.CreateObject("Banner")->AddComponent<BannerAdsScript>();
  // Enough frames for two answers in a row: first the service becomes ready, then the banner is
  // loaded.
  world.Frames(3);
  EXPECT_TRUE(Logged("Local Banner Ads 初始化完成"));
  EXPECT_TRUE(Logged("橫幅廣告加載成功"));
  ASSERT_TRUE(banner->bannerView && banner->bannerView->IsShown());
  // An anchor of 0 in y is the bottom edge of the screen.
  EXPECT_EQ(world.Find("TestBanner")->GetComponent<engine::RectTransform>()->anchor.y, 0.0f);
  banner->LoadBannerAd();  // a second load replaces the banner
  world.Frames(2);
  EXPECT_EQ(Log::Count("橫幅廣告加載成功"), 2);
  banner->DestroyBannerAd();
  world.Frame();
  EXPECT_FALSE(banner->bannerView);
  EXPECT_FALSE(world.Find("TestBanner"));
}

TEST_F(AdsTest, AFailedBannerLogsOneErrorAndNothingRetries) {
  auto* banner = world.CreateObject("Banner")->AddComponent<BannerAdsScript>();
  // Set before the first frame, so the first load already asks for this unit.
  banner->bannerAdUnitId = "some-real-unit";
  // Many more frames than an answer takes, so a retry would show as a second error.
  world.Frames(30);
  int errors = 0;
  for (const engine::LogLine& line : Log::Lines()) errors += line.level == engine::LogLevel::Error;
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(Logged("橫幅廣告加載失敗: No fill: this build serves the public test unit only, not \"some-real-unit\""));
  EXPECT_FALSE(world.Find("TestBanner"));
}

TEST_F(AdsTest, ADisabledBannerStaysOnScreenButGoesUnheard) {
  auto* banner = world.CreateObject("Banner")->AddComponent<BannerAdsScript>();
  world.Frames(3);
  banner->SetEnabled(false);
  world.Frame();
  // Drops the success line of the first load, so the check below can only find one from the
  // second.
  Log::Clear();
  banner->bannerView->LoadAd();
  world.Frames(2);
  EXPECT_TRUE(banner->bannerView->IsShown());
  EXPECT_FALSE(Logged("橫幅廣告加載成功"));
}
