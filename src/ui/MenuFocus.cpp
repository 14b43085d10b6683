#include "ui/MenuFocus.h"

#include <algorithm>
#include <array>

#include "data/DataManager.h"
#include "mechanics/PlayState.h"
#include "platform/UiEventSystem.h"
#include "platform/UiLayout.h"
#include "platform/Widgets.h"
#include "platform/World.h"
#include "ui/LevelEditor.h"
#include "ui/MenuController.h"
#include "ui/Page.h"
#include "ui/UiHelpers.h"

namespace {

using engine::FocusDirection;
using engine::GameObject;

constexpr int32_t kLevelsPerPage = 24;
constexpr int32_t kTileColumns = 6;
constexpr float kRingMargin = 14.0f;  // canvas units the ring stands out from its widget

engine::PointerHandler* FocusHandler(const GameObject& object) {
  for (const auto& component : object.components())
    if (auto* handler = dynamic_cast<engine::PointerHandler*>(component.get());
        handler && component->IsAlive() && handler->TakesFocus())
      return handler;
  return nullptr;
}

void Collect(GameObject& object, std::vector<GameObject*>& found) {
  if (!object.activeSelf()) return;
  if (const auto* group = object.GetComponent<engine::PanelGroup>(); group && (group->alpha <= 0.0f || !group->interactable))
    return;
  if (FocusHandler(object)) found.push_back(&object);
  for (GameObject* child : object.children()) Collect(*child, found);
}

template <class Widget>
GameObject* ObjectOf(const engine::Handle<Widget>& widget) {
  return widget ? &widget->gameObject() : nullptr;
}

bool Shown(const engine::Handle<GameObject>& object) { return object && engine::IsUiVisible(*object); }

template <class Widget>
bool Shown(const engine::Handle<Widget>& widget) {
  return widget && engine::IsUiVisible(widget->gameObject());
}

bool GroupShown(const engine::Handle<engine::PanelGroup>& group) { return group && engine::IsUiVisible(group->gameObject()); }

// A window's widgets, starting on `first`, backed out of by `back`.
FocusScreen Window(std::string name, GameObject& root, GameObject* first, std::function<void()> back) {
  return {std::move(name), FocusableWidgets(root), first, {}, std::move(back), {}, {}, false};
}

// The tiles of the shown page of the level map.
std::vector<GameObject*> PageTiles(const MenuController& menu) {
  if (!menu.pagesContent) return {};
  const std::vector<GameObject*> pages = menu.pagesContent->children();
  if (menu.currentLevelPage < 0 || static_cast<size_t>(menu.currentLevelPage) >= pages.size()) return {};
  const Page* page = pages[static_cast<size_t>(menu.currentLevelPage)]->GetComponent<Page>();
  return page && page->ChildContent ? FocusableWidgets(*page->ChildContent) : std::vector<GameObject*>{};
}

GameObject* Tile(const MenuController& menu, int32_t level) {
  if (!menu.pagesContent) return nullptr;
  const std::string name = "level:" + std::to_string(level);
  for (GameObject* page : menu.pagesContent->children())
    if (const Page* content = page->GetComponent<Page>(); content && content->ChildContent)
      for (GameObject* tile : content->ChildContent->children())
        if (tile->name == name && FocusHandler(*tile)) return tile;
  return nullptr;
}

int32_t TileLevel(const GameObject& tile) {
  constexpr std::string_view prefix = "level:";
  if (!tile.name.starts_with(prefix)) return 0;
  return std::atoi(tile.name.c_str() + prefix.size());
}

// The first open level not won yet; the last open one once all are won.
int32_t LevelToPlay() {
  const DataManager* data = DataManager::instance.get();
  if (!data) return 1;
  const int32_t open = std::clamp(data->currentUnlockLevelNum, 1, std::max(1, data->MAX_STAGE_NUM));
  for (int32_t n = 1; n <= open && static_cast<size_t>(n) <= data->levelRecords.size(); ++n)
    if (data->levelRecords[static_cast<size_t>(n - 1)].starsGet == 0) return n;
  return open;
}

int32_t PageOf(int32_t level) { return (level - 1) / kLevelsPerPage; }

// Left from a tile of the first column turns to the page before, right from the last column to
// the page after, the focus on the tile of the same row at the far side.
bool TurnPage(MenuController& menu, GameObject& focused, FocusDirection direction,
              const std::function<void(GameObject&)>& focus) {
  const int32_t level = TileLevel(focused);
  if (level <= 0 || (direction != FocusDirection::Left && direction != FocusDirection::Right)) return false;
  const int32_t column = (level - 1) % kTileColumns;
  const bool next = direction == FocusDirection::Right;
  if (column != (next ? kTileColumns - 1 : 0)) return false;
  const int32_t target = level + (next ? 1 : -1) * (kLevelsPerPage - kTileColumns + 1);
  const int32_t pages = DataManager::instance ? DataManager::instance->LevelPages : 0;
  const int32_t page = menu.currentLevelPage + (next ? 1 : -1);
  if (page < 0 || page >= pages) return false;
  menu.ChangeLevelMapPage(next);
  // The same row may hold no open level on the new page: then its first open level.
  GameObject* tile = Tile(menu, target);
  for (int32_t n = page * kLevelsPerPage + 1; !tile && n <= (page + 1) * kLevelsPerPage; ++n) tile = Tile(menu, n);
  if (tile) focus(*tile);
  return true;
}

FocusScreen LevelMap(MenuController& menu, const std::string& previous) {
  const bool fromLevel = previous == "description" || previous == "progress";
  const DataManager* data = DataManager::instance.get();
  const int32_t level = fromLevel && data && data->currentLevel >= 1 ? data->currentLevel : LevelToPlay();
  FocusScreen screen{"levelmap", PageTiles(menu), Tile(menu, level), {}, {}, {}, {}};
  for (GameObject* button : {ObjectOf(menu.lastPageButton), ObjectOf(menu.nextPageButton), ObjectOf(menu.levelBackButton)})
    if (button && engine::IsUiVisible(*button)) screen.widgets.push_back(button);
  engine::Handle<MenuController> self(&menu);
  screen.enter = [self, level] {
    if (self && PageOf(level) != self->currentLevelPage) self->ShowLevelMapPage(PageOf(level));
  };
  screen.back = [self] {
    if (self) self->ToMainPanel();
  };
  screen.before = [self](GameObject& focused, FocusDirection direction, const std::function<void(GameObject&)>& focus) {
    return self && TurnPage(*self, focused, direction, focus);
  };
  return screen;
}

FocusScreen Options(MenuController& menu, const std::string& previous) {
  engine::Handle<MenuController> self(&menu);
  if (Shown(menu.KeySettingPage))
    return Window("keys", *menu.KeySettingPage, ObjectOf(menu.UpButton), [self] {
      if (self) self->OnKeyValueChange("ToOption");
    });
  if (!menu.OptionPage) return {};
  FocusScreen screen = Window("options", *menu.OptionPage,
                              previous == "keys" ? ObjectOf(menu.controlButton) : ObjectOf(menu.musicSlider), [self] {
                                if (self) self->OptionsCancel();
                              });
  screen.step = [self](GameObject& focused, int sign) {
    if (!self || &focused != ObjectOf(self->langButton)) return false;
    self->ChangeLanguage(sign);
    return true;
  };
  return screen;
}

FocusScreen PlayScreens(MenuController& menu) {
  engine::Handle<MenuController> self(&menu);
  if (Shown(menu.QuestionnaireWindow))
    return Window("questionnaire", *menu.QuestionnaireWindow, ObjectOf(menu.NextLevelConfirm), {});
  if (Shown(menu.LevelEndUi))
    return Window("result", *menu.LevelEndUi,
                  Shown(menu.nextLevelButton) ? ObjectOf(menu.nextLevelButton) : ObjectOf(menu.restartLevelButton_End), {});
  if (Shown(menu.HelpInfoUi))
    return Window("help", *menu.HelpInfoUi, ObjectOf(menu.closeHelpInfoButton), [self] {
      if (self) self->SetHelpInfoWindow(false);
    });
  if (Shown(menu.LevelPauseUi) && PlayState::instance && PlayState::instance->isGamePause)
    return Window("pause", *menu.LevelPauseUi, ObjectOf(menu.pauseCancelButton), [self] {
      // After this frame's updates: the player control pauses on Escape while the game runs, and
      // must still find it paused in this frame, or the one press would resume and pause again.
      if (self) self->Invoke("PauseCancel", 0.0f, [self] {
          if (self) self->PauseCancel();
        });
    });
  return {};
}

FocusScreen MainMenu(MenuController& menu) {
  engine::Handle<MenuController> self(&menu);
  if (Shown(menu.ExitWindow))
    return Window("exit", *menu.ExitWindow, ObjectOf(menu.ExitConfirm), [self] {
      if (!self) return;
      ui::PlaySound("mouseClick");
      ui::SetActive(self->ExitWindow, false);
      if (self->mainSceneGroup_NoBloom) self->mainSceneGroup_NoBloom->Show(false);
    });
  if (Shown(menu.EditorWindow)) {
    FocusScreen editor = Window("editor", *menu.EditorWindow,
                                menu.EditorWindow->GetComponent<LevelEditor>()
                                    ? menu.EditorWindow->GetComponent<LevelEditor>()->CursorCell()
                                    : nullptr,
                                [self] {
                                  if (self) self->CloseEditor();
                                });
    // The keyboard's bound keys step the editor's cursor as they step play's; the arrows move the
    // focus, and so does a controller's d-pad, which has no arrows to spare.
    editor.ownsBoundKeys = true;
    return editor;
  }
  // Start Game, whatever the pointer lay over as the game opened.
  return Window("main", menu.mainSceneGroup->gameObject(), ObjectOf(menu.startgameTMP), {});
}

}  // namespace

std::vector<GameObject*> FocusableWidgets(GameObject& root) {
  std::vector<GameObject*> found;
  Collect(root, found);
  std::erase_if(found, [](GameObject* object) { return !engine::IsUiVisible(*object) || !engine::IsUiInteractable(*object); });
  return found;
}

FocusScreen TopScreen(MenuController& menu, const std::string& previous) {
  if (GroupShown(menu.optionsSceneGroup_NoBloom) || GroupShown(menu.optionsSceneGroup)) return Options(menu, previous);
  if (GroupShown(menu.playSceneGroup_NoBloom) || GroupShown(menu.playSceneGroup)) return PlayScreens(menu);
  if (GroupShown(menu.levelmapSceneGroup)) {
    engine::Handle<MenuController> self(&menu);
    if (Shown(menu.levelLeaderboardWindow))
      return Window("progress", *menu.levelLeaderboardWindow, ObjectOf(menu.closeLeaderboardButton), [self] {
        if (self) self->HideLeaderboardWindow();
      });
    if (Shown(menu.levelContentWindow) && menu.levelContentPopup)
      return Window("description", *menu.levelContentPopup, ObjectOf(menu.levelConfirmButton), [self] {
        if (self) self->ShowLevelContent(false, true);
      });
    return LevelMap(menu, previous);
  }
  if (GroupShown(menu.endSceneGroup)) return {"end", {}, nullptr, {}, {}, {}, {}, false};
  if (GroupShown(menu.mainSceneGroup)) return MainMenu(menu);
  return {};
}

// ---- MenuFocus ----

namespace {

struct DirectionKeys {
  FocusDirection direction;
  engine::KeyCode arrow;
  engine::KeyCode DataManager::*bound;
};
constexpr std::array<DirectionKeys, 4> kDirections{{
    {FocusDirection::Up, engine::KeyCode::UpArrow, &DataManager::upKey},
    {FocusDirection::Down, engine::KeyCode::DownArrow, &DataManager::downKey},
    {FocusDirection::Left, engine::KeyCode::LeftArrow, &DataManager::leftKey},
    {FocusDirection::Right, engine::KeyCode::RightArrow, &DataManager::rightKey},
}};

glm::vec2 ScreenSize(const engine::Input& input) { return {input.screenWidth(), input.screenHeight()}; }

}  // namespace

void MenuFocus::Update() {
  engine::Input& input = world().input;
  const DataManager* data = DataManager::instance.get();
  if (data) input.SetControllerKeys(data->ControllerKeysBound());
  MenuController* menu = MenuController::instance.get();
  if (!menu) return;
  // A notice lies over whatever screen is up: choosing or backing out dismisses it, and the screen
  // under it takes no key meanwhile.
  if (notices && notices->Showing()) {
    if (ui::ChooseKeyDown(input) || input.GetKeyDown(engine::KeyCode::Escape) ||
        input.GetPadDown(engine::PadButton::A) || input.GetPadDown(engine::PadButton::B))
      notices->Dismiss();
    return;
  }
  // While a key row waits for its key, every key is the row's; and the frame after, the key that
  // ended the wait (Escape included) has done its work.
  const bool keyWait = menu->isSettingControlButton || keyWaitSeen_;
  keyWaitSeen_ = menu->isSettingControlButton;
  FocusScreen screen = TopScreen(*menu, screen_);
  const bool entered = screen.name != screen_;
  if (entered) {
    if (screen.enter) {
      screen.enter();
      screen = TopScreen(*menu, screen_);
    }
    screen_ = screen.name;
    focused_.reset();
  }
  if (screen.name.empty()) return;
  const auto& widgets = screen.widgets;
  auto listed = [&widgets](const GameObject* object) {
    return object && std::find(widgets.begin(), widgets.end(), object) != widgets.end();
  };
  if (!listed(focused_.get()) && !widgets.empty()) MoveTo(screen.first && listed(screen.first) ? *screen.first : *widgets.front(), false);

  // The keys typed into a text field are its own, and the focus stays on it while the pointer moves.
  if (engine::TextField::TakesKeys(world())) return;
  // The pointer takes the focus as it moves onto a widget; one resting where the game found it, or
  // a window opening under it, takes nothing.
  auto* events = pointerEvents ? pointerEvents->GetComponent<engine::UiEventSystem>() : nullptr;
  GameObject* hovered = events ? events->hovered() : nullptr;
  const glm::vec2 pointer = input.touchCount() > 0 ? input.touches().front().position : input.mousePosition();
  const bool pointerMoved = lastPointer_ && *lastPointer_ != pointer;
  lastPointer_ = pointer;
  if (hovered != lastHovered_.get()) {
    lastHovered_ = hovered;
    if (pointerMoved && listed(hovered)) MoveTo(*hovered, false);
  }
  // A screen that came up this frame takes its keys from the next one on: the press that opened it
  // has done its work.
  if (entered || keyWait || !data) return;

  for (const DirectionKeys& keys : kDirections)
    if (input.GetKeyDown(keys.arrow) ||
        ((!screen.ownsBoundKeys || input.lastDevice() == engine::InputDevice::Pad) && input.GetKeyDown(data->*keys.bound))) {
      Press(screen, keys.direction);
      break;
    }
  using engine::KeyCode;
  GameObject* target = focused_.get();
  const bool submit = ui::ChooseKeyDown(input) || input.GetPadDown(engine::PadButton::A);
  if (submit && listed(target))
    if (engine::PointerHandler* handler = FocusHandler(*target)) {
      handler->OnSubmit(engine::UiRect(*target, ScreenSize(input)).Center());
      return;
    }
  const bool back = input.GetKeyDown(KeyCode::Escape) || (screen.name == "pause" && input.GetPadDown(engine::PadButton::Start));
  if (back && screen.back) screen.back();
}

void MenuFocus::Press(const FocusScreen& screen, FocusDirection direction) {
  GameObject* from = focused_.get();
  if (!from) return;
  const bool sideways = direction == FocusDirection::Left || direction == FocusDirection::Right;
  const int sign = direction == FocusDirection::Right ? 1 : -1;
  if (sideways) {
    if (screen.step && screen.step(*from, sign)) return;
    if (engine::PointerHandler* handler = FocusHandler(*from); handler && handler->OnStep(sign)) return;
  }
  if (screen.before && screen.before(*from, direction, [this](GameObject& widget) { MoveTo(widget, true); })) return;
  const glm::vec2 size = ScreenSize(world().input);
  std::vector<engine::ScreenRect> rects;
  size_t at = 0;
  for (size_t i = 0; i < screen.widgets.size(); ++i) {
    if (screen.widgets[i] == from) at = i;
    rects.push_back(engine::UiRect(*screen.widgets[i], size));
  }
  if (std::optional<size_t> next = engine::NextFocus(rects, at, direction)) MoveTo(*screen.widgets[*next], true);
}

void MenuFocus::MoveTo(GameObject& widget, bool withSound) {
  if (focused_.get() == &widget) return;
  if (GameObject* left = focused_.get())
    if (engine::PointerHandler* handler = FocusHandler(*left)) handler->OnFocusLost();
  focused_ = &widget;
  if (withSound) ui::PlaySound("mouseMove");
  if (engine::PointerHandler* handler = FocusHandler(widget)) handler->OnFocus();
}

// After the updates, so the ring sits where the widget was drawn this frame (a page slides).
void MenuFocus::LateUpdate() {
  if (!ring) return;
  GameObject* target = focused_.get();
  const bool shown = target && !screen_.empty() && engine::IsUiVisible(*target);
  if (ring->activeSelf() != shown) ring->SetActive(shown);
  if (!shown) return;
  auto* rect = ring->GetComponent<engine::RectTransform>();
  if (!rect) return;
  const glm::vec2 screen = ScreenSize(world().input);
  const float scale = engine::PixelsPerUnit(screen);
  const engine::ScreenRect around = engine::UiRect(*target, screen);
  rect->anchor = {0.5f, 0.5f};
  rect->anchoredPosition = (around.Center() - screen * 0.5f) / scale;
  rect->size = around.Size() / scale + glm::vec2(2.0f * kRingMargin);
}
