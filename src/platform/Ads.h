#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/Object.h"
#include "platform/Widgets.h"

namespace engine {

// The two advertising services. This build links no advertising network: the local backend
// serves test advertisements only (a banner strip, a full-screen card) and answers every request
// on the main thread in a later frame, as a network service would.

enum class AdError { Unknown, InvalidArgument, NotInitialized, NotReady, NoFill, AlreadyShowing };
std::string_view AdErrorName(AdError error);
enum class AdCompletion { Completed, Skipped };

class FullscreenAds {
 public:
  static std::string_view Name();
  static constexpr float kCardSeconds = 5.0f;  // a shown card closes by itself after this

  struct InitializationListener {
    std::function<void()> completed;
    std::function<void(AdError, const std::string& message)> failed;
  };
  struct LoadListener {
    std::function<void(const std::string& adUnit)> loaded;
    std::function<void(const std::string& adUnit, AdError, const std::string& message)> failed;
  };
  struct ShowListener {
    std::function<void(const std::string& adUnit, AdCompletion)> completed;
    std::function<void(const std::string& adUnit, AdError, const std::string& message)> failed;
    std::function<void(const std::string& adUnit)> started;
    std::function<void(const std::string& adUnit)> clicked;
  };

  static void Initialize(std::string gameId, bool testMode, InitializationListener listener);
  static bool IsInitialized();
  static void Load(std::string adUnit, LoadListener listener);
  static void Show(std::string adUnit, ShowListener listener);
  static bool IsShowing();
  // Clicks the card on screen, as the player would; false when none is shown.
  static bool ClickCard();
  // Forgets everything (tests, a new world).
  static void Reset();
};

class BannerAds {
 public:
  static std::string_view Name();
  // The public test unit: the only banner unit the local backend fills.
  static constexpr std::string_view kTestAdUnit = "local-test-banner";
  static void Initialize(std::function<void()> ready);
};

// One banner on the screen's bottom edge. Destroying it, or the object, removes it from the screen.
class BannerView {
 public:
  explicit BannerView(std::string adUnit);
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;
  ~BannerView();

  Signal<> OnBannerAdLoaded;
  Signal<const std::string&> OnBannerAdLoadFailed;  // the error's message

  void LoadAd();
  void Destroy();
  bool IsShown() const;
  const std::string& AdUnit() const { return adUnit_; }

 private:
  std::string adUnit_;
  Handle<GameObject> strip_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine
