/*
 * Plays the part of both advertising services inside the game. Requests are queued through Answer
 * on a persistent runner object, so their checks see the state at the time of the answer, not of
 * the call. A full-screen advertisement goes through Initialize, Load and Show in that order; the
 * shared ServiceState remembers how far it has come and which card is up. Banners need neither of
 * the first two steps and keep their strip in their own BannerView, though both kinds are drawn by
 * Overlay under the runner.
 */
#include <memory>
#include <set>
#include <utility>

#include "platform/Ads.h"
#include "platform/Localization.h"
#include "platform/World.h"

namespace engine {
namespace {

// Carries the answers to the main thread and owns what the service puts on the screen.
class AdsRunner : public Component {};

// One for the whole process. cardUnit and cardListener belong to the card last opened and count
// only while `card` is set.
struct ServiceState {
  bool initialized = false;
  std::set<std::string, std::less<>> loaded;
  Handle<GameObject> card;
  std::string cardUnit;
  FullscreenAds::ShowListener cardListener;
  Handle<AdsRunner> runner;
};

ServiceState& State() {
  static ServiceState state;
  return state;
}

AdsRunner& Runner() {
  ServiceState& s = State();
  // Empty on first use, after Reset, and once the runner's object has been destroyed; a new one is
  // then made in the current world.
  if (!s.runner) {
    GameObject& object = *World::Current()->CreateObject("Advertising");
    object.persistent = true;
    s.runner = object.AddComponent<AdsRunner>();
  }
  return *s.runner;
}

// Never during the request: in the frame's delayed calls.
void Answer(std::function<void()> call) {
  // An empty callback is dropped before a runner is made for it.
  if (call) Runner().Invoke("answer", 0.0f, std::move(call));
}

GameObject& Overlay(std::string name, glm::vec2 anchor, glm::vec2 size, std::string_view textKey) {
  World& world = Runner().world();
  GameObject& root = *world.CreateObject(std::move(name), &Runner().gameObject());
  auto* rect = root.AddComponent<RectTransform>();
  rect->anchor = anchor;
  // The banner, 50 high and anchored at y 0, is raised by 25; the card, anchored at 0.5, stays at
  // 0.
  rect->anchoredPosition = {0.0f, anchor.y == 0.0f ? size.y / 2.0f : 0.0f};  // a bottom strip sits on the edge
  rect->size = size;
  root.AddComponent<Image>()->colour = {0.12f, 0.12f, 0.16f, 0.95f};
  GameObject& label = *world.CreateObject("Text", &root);
  label.AddComponent<RectTransform>()->size = size;
  label.AddComponent<Text>()->text = Localization::Get(textKey);
  return root;
}

// Both the click and the timer end here. With no card up it does nothing, so a timer that runs out
// after a click reports no second completion.
void CloseCard(AdCompletion completion) {
  ServiceState& s = State();
  if (!s.card) return;
  World::Current()->Destroy(s.card.get());
  s.card.reset();
  // One load serves one showing. The unit is used up on closing, so a Load answered while its card
  // is still up is erased as well.
  s.loaded.erase(s.cardUnit);
  // Called last, so a listener that asks IsShowing already gets false.
  if (s.cardListener.completed) s.cardListener.completed(s.cardUnit, completion);
}

void OpenCard(const std::string& adUnit, FullscreenAds::ShowListener listener) {
  ServiceState& s = State();
  GameObject& card = Overlay("TestAdCard", {0.5f, 0.5f}, {1920.0f, 1080.0f}, "ads.testCard");
  // A full-screen card covers the window whatever its shape, its text wrapping within it.
  card.GetComponent<RectTransform>()->fillParent = true;
  for (GameObject* text : card.children()) text->GetComponent<RectTransform>()->fillParent = true;
  // The listener hears of the click first and then of the completion, as Skipped; only the timer
  // reports Completed.
  card.AddComponent<Button>()->onClick.AddListener([] {
    ServiceState& state = State();
    if (state.cardListener.clicked) state.cardListener.clicked(state.cardUnit);
    CloseCard(AdCompletion::Skipped);
  });
  s.card = &card;
  s.cardUnit = adUnit;
  s.cardListener = std::move(listener);
  Runner().Invoke("close card", FullscreenAds::kCardSeconds, [] { CloseCard(AdCompletion::Completed); });
  // The card is recorded before this call, so IsShowing is true inside the listener.
  if (s.cardListener.started) s.cardListener.started(adUnit);
}

}  // namespace

std::string_view AdErrorName(AdError error) {
  switch (error) {
    case AdError::InvalidArgument: return "InvalidArgument";
    case AdError::NotInitialized: return "NotInitialized";
    case AdError::NotReady: return "NotReady";
    case AdError::NoFill: return "NoFill";
    case AdError::AlreadyShowing: return "AlreadyShowing";
    case AdError::Unknown: break;
  }
  return "Unknown";
}

std::string_view FullscreenAds::Name() { return "Local Test Ads"; }

void FullscreenAds::Initialize(std::string gameId, bool testMode, InitializationListener listener) {
  Answer([gameId = std::move(gameId), testMode, listener = std::move(listener)] {
    // The identifier is checked before the mode: an empty one gives InvalidArgument even with
    // testMode off.
    if (gameId.empty()) {
      if (listener.failed) listener.failed(AdError::InvalidArgument, "the game identifier is empty");
    } else if (!testMode) {
      if (listener.failed) listener.failed(AdError::Unknown, "this build serves test advertisements only");
    } else {
      State().initialized = true;
      if (listener.completed) listener.completed();
    }
  });
}

bool FullscreenAds::IsInitialized() { return State().initialized; }

void FullscreenAds::Load(std::string adUnit, LoadListener listener) {
  Answer([adUnit = std::move(adUnit), listener = std::move(listener)] {
    ServiceState& s = State();
    if (!s.initialized) {
      if (listener.failed) listener.failed(adUnit, AdError::NotInitialized, "the service is not initialised");
    } else if (adUnit.empty()) {
      if (listener.failed) listener.failed(adUnit, AdError::InvalidArgument, "the ad unit is empty");
    } else {
      s.loaded.insert(adUnit);
      if (listener.loaded) listener.loaded(adUnit);
    }
  });
}

void FullscreenAds::Show(std::string adUnit, ShowListener listener) {
  // Mutable because the listener is moved out of the closure into the card's state; `fail` still
  // uses it in place, on the paths that open no card.
  Answer([adUnit = std::move(adUnit), listener = std::move(listener)]() mutable {
    ServiceState& s = State();
    auto fail = [&](AdError error, const char* message) {
      if (listener.failed) listener.failed(adUnit, error, message);
    };
    if (!s.initialized) return fail(AdError::NotInitialized, "the service is not initialised");
    // Tested before the loaded units, so a second Show during a card gives AlreadyShowing whether
    // or not its unit is loaded.
    if (s.card) return fail(AdError::AlreadyShowing, "an advertisement is already showing");
    if (!s.loaded.contains(adUnit)) return fail(AdError::NotReady, "no advertisement is loaded for this unit");
    OpenCard(adUnit, std::move(listener));
  });
}

bool FullscreenAds::IsShowing() { return static_cast<bool>(State().card); }

bool FullscreenAds::ClickCard() {
  ServiceState& s = State();
  if (!s.card) return false;
  // Goes through the button, so the listener gets the same calls as for a player's click.
  s.card->GetComponent<Button>()->Click();
  return true;
}

// The handles are emptied along with the flags and loaded units, so the next request makes a new
// runner.
void FullscreenAds::Reset() { State() = ServiceState(); }

std::string_view BannerAds::Name() { return "Local Banner Ads"; }

void BannerAds::Initialize(std::function<void()> ready) { Answer(std::move(ready)); }

BannerView::BannerView(std::string adUnit) : adUnit_(std::move(adUnit)) {}

BannerView::~BannerView() {
  *alive_ = false;
  // The flag cleared above is shared with answers still queued, which would otherwise use a view
  // that is gone.
  Destroy();
}

void BannerView::LoadAd() {
  // The closure holds its own share of the flag, so it can be read after the view has been
  // destroyed.
  Answer([this, alive = alive_] {
    if (!*alive) return;
    if (adUnit_ != BannerAds::kTestAdUnit) {
      OnBannerAdLoadFailed.Invoke("No fill: this build serves the public test unit only, not \"" + adUnit_ + "\"");
      return;
    }
    // A repeated LoadAd keeps the strip already shown and only reports it loaded again.
    if (!strip_) strip_ = &Overlay("TestBanner", {0.5f, 0.0f}, {320.0f, 50.0f}, "ads.testBanner");
    OnBannerAdLoaded.Invoke();
  });
}

void BannerView::Destroy() {
  // The strip may already have been destroyed with its parent; then only the handle is cleared.
  if (GameObject* strip = strip_.get()) strip->world().Destroy(strip);
  strip_.reset();
}

bool BannerView::IsShown() const { return static_cast<bool>(strip_); }

}  // namespace engine
