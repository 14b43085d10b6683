#pragma once
#include <memory>
#include <string>

#include "platform/Ads.h"
#include "platform/Object.h"

// A banner at the bottom of the screen from the component's start for as long as it lives.
class BannerAdsScript : public engine::Component {
 public:
  std::unique_ptr<engine::BannerView> bannerView;
  std::string bannerAdUnitId;

  BannerAdsScript();
  void Start() override;
  void OnDisable() override;

  void LoadBannerAd();
  void HandleOnBannerAdLoaded();
  void HandleOnBannerAdLoadFailed(const std::string& message);
  void DestroyBannerAd();

 private:
  void Subscribe();
};
