#pragma once
#include <string>

#include "platform/Ads.h"
#include "platform/Object.h"

// Full-screen advertisements: initialises the service when created and offers load and show to
// the scene's controls. Every answer of the service is only logged.
class AdManager : public engine::Component {
 public:
  std::string _androidGameId;
  std::string _iOSGameId;
  bool _testMode = true;
  std::string _androidAdUnitId;
  std::string _iOSAdUnitId;
  std::string _adUnitId;

  AdManager();
  void Awake() override;

  void InitializeAds();
  void LoadAd();
  void ShowAd();

  // The service's answers.
  void OnInitializationComplete();
  void OnInitializationFailed(engine::AdError error, const std::string& message);
  void OnAdsAdLoaded(const std::string& adUnitId);
  void OnAdsFailedToLoad(const std::string& adUnitId, engine::AdError error, const std::string& message);
  void OnAdsShowComplete(const std::string& adUnitId, engine::AdCompletion completion);
  void OnAdsShowFailure(const std::string& adUnitId, engine::AdError error, const std::string& message);
  void OnAdsShowStart(const std::string& adUnitId);
  void OnAdsShowClick(const std::string& adUnitId);
};
