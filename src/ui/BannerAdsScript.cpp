/*
 * Starts the banner service and, once it reports ready, creates a view, listens to its two events
 * and requests the ad. Until that callback runs, bannerView is null unless LoadBannerAd is called
 * directly.
 */
#include "ui/BannerAdsScript.h"

#include "platform/Log.h"

BannerAdsScript::BannerAdsScript() : bannerAdUnitId(CUBESHIFT_ADS_BANNER_UNIT) {}

void BannerAdsScript::Start() {
  engine::Handle<BannerAdsScript> self(this);
  engine::BannerAds::Initialize([self] {
    if (!self) return;
    engine::Log::Info(std::string(engine::BannerAds::Name()) + " 初始化完成");
    self->LoadBannerAd();
  });
}

void BannerAdsScript::LoadBannerAd() {
  // Without this, a repeated call would build the new view while the old one still existed.
  DestroyBannerAd();
  bannerView = std::make_unique<engine::BannerView>(bannerAdUnitId);
  // Listening starts before the request, so an answer given during LoadAd is not missed.
  Subscribe();
  bannerView->LoadAd();
}

void BannerAdsScript::Subscribe() {
  engine::Handle<BannerAdsScript> self(this);
  bannerView->OnBannerAdLoaded.AddListener([self] {
    if (self) self->HandleOnBannerAdLoaded();
  });
  bannerView->OnBannerAdLoadFailed.AddListener([self](const std::string& message) {
    if (self) self->HandleOnBannerAdLoadFailed(message);
  });
}

void BannerAdsScript::HandleOnBannerAdLoaded() { engine::Log::Info("橫幅廣告加載成功"); }

void BannerAdsScript::HandleOnBannerAdLoadFailed(const std::string& message) {
  engine::Log::Error("橫幅廣告加載失敗: " + message);
}

void BannerAdsScript::DestroyBannerAd() { bannerView.reset(); }

// The banner stays on the screen; only its events go unheard.
void BannerAdsScript::OnDisable() {
  // Disabling can come before the service is ready.
  if (!bannerView) return;
  bannerView->OnBannerAdLoaded.RemoveAllListeners();
  bannerView->OnBannerAdLoadFailed.RemoveAllListeners();
}
