/*
 * Picks the ids for the running platform, starts the fullscreen ad service with them and passes
 * load and show requests on to it. Awake leads to InitializeAds, which has to run before LoadAd or
 * ShowAd because it fills the _adUnitId that both of them send. The answers come back through
 * callbacks that hold a handle to the component, not a raw pointer. They end in a log line or, for
 * show start and click, in nothing. No answer triggers a further request, so the caller asks for
 * the load and the show separately.
 */
#include "ui/AdManager.h"

#include "platform/Application.h"
#include "platform/Log.h"

namespace {

// The service may answer after the component is gone.
template <class F>
auto IfAlive(engine::Handle<AdManager> self, F call) {
  // The handle is looked up when the answer arrives, not when the request is made, so a destroyed
  // component yields null and the answer is dropped. The open argument list lets one wrapper serve
  // handlers with one, two or three parameters.
  return [self, call](const auto&... args) {
    if (AdManager* ads = self.get()) (ads->*call)(args...);
  };
}

}  // namespace

AdManager::AdManager()
    : _androidGameId(CUBESHIFT_ADS_ANDROID_GAME_ID),
      _iOSGameId(CUBESHIFT_ADS_IOS_GAME_ID),
      _testMode(CUBESHIFT_ADS_TEST_MODE),
      _androidAdUnitId(CUBESHIFT_ADS_ANDROID_UNIT),
      _iOSAdUnitId(CUBESHIFT_ADS_IOS_UNIT) {}

void AdManager::Awake() { InitializeAds(); }

void AdManager::InitializeAds() {
  const bool iOS = engine::Application::Platform() == engine::RuntimePlatform::IOS;
  // Any platform other than iOS takes the Android ids, both for the unit here and for the game id
  // below.
  _adUnitId = iOS ? _iOSAdUnitId : _androidAdUnitId;
  engine::Handle<AdManager> self(this);
  engine::FullscreenAds::Initialize(iOS ? _iOSGameId : _androidGameId, _testMode,
                                    {[self] {
                                       if (self) self->OnInitializationComplete();
                                     },
                                     IfAlive(self, &AdManager::OnInitializationFailed)});
}

void AdManager::LoadAd() {
  engine::Handle<AdManager> self(this);
  engine::FullscreenAds::Load(_adUnitId,
                              {IfAlive(self, &AdManager::OnAdsAdLoaded), IfAlive(self, &AdManager::OnAdsFailedToLoad)});
}

void AdManager::ShowAd() {
  engine::Handle<AdManager> self(this);
  engine::FullscreenAds::Show(_adUnitId,
                              {IfAlive(self, &AdManager::OnAdsShowComplete), IfAlive(self, &AdManager::OnAdsShowFailure),
                               IfAlive(self, &AdManager::OnAdsShowStart), IfAlive(self, &AdManager::OnAdsShowClick)});
}

void AdManager::OnInitializationComplete() {
  engine::Log::Info(std::string(engine::FullscreenAds::Name()) + " 初始化成功");
}

void AdManager::OnInitializationFailed(engine::AdError error, const std::string& message) {
  engine::Log::Info(std::string(engine::FullscreenAds::Name()) + " 初始化失敗: " +
                    std::string(engine::AdErrorName(error)) + " - " + message);
}

void AdManager::OnAdsAdLoaded(const std::string& adUnitId) { engine::Log::Info("廣告加載成功: " + adUnitId); }

void AdManager::OnAdsFailedToLoad(const std::string& adUnitId, engine::AdError error, const std::string& message) {
  engine::Log::Info("廣告加載失敗: " + adUnitId + " - " + std::string(engine::AdErrorName(error)) + " - " + message);
}

void AdManager::OnAdsShowComplete(const std::string& adUnitId, engine::AdCompletion) {
  engine::Log::Info("廣告顯示完成: " + adUnitId);
}

void AdManager::OnAdsShowFailure(const std::string& adUnitId, engine::AdError error, const std::string& message) {
  engine::Log::Info("廣告顯示失敗: " + adUnitId + " - " + std::string(engine::AdErrorName(error)) + " - " + message);
}

void AdManager::OnAdsShowStart(const std::string&) {}

void AdManager::OnAdsShowClick(const std::string&) {}
