#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/FocusNavigation.h"
#include "platform/Object.h"
#include "ui/NoticeWindow.h"

class MenuController;

// One screen as the focus sees it: its widgets that take the focus, the one a player starts on,
// what backing out does, and what a direction does before the focus moves (the level map's edges
// turn the page). A screen without a name takes no focus: play itself, where the keys play.
struct FocusScreen {
  std::string name;
  std::vector<engine::GameObject*> widgets;
  engine::GameObject* first = nullptr;  // among `widgets`, or none for the first of them
  std::function<void()> enter;          // runs once as the screen comes up, before the first focus
  std::function<void()> back;           // none: backing out does nothing here
  // True when it took the press itself; it may move the focus through the setter it is given.
  std::function<bool(engine::GameObject& focused, engine::FocusDirection,
                     const std::function<void(engine::GameObject&)>& focus)>
      before;
  // Left and Right on a widget that changes with them rather than moving the focus; true when used.
  std::function<bool(engine::GameObject& focused, int sign)> step;
  // The bound up, down, left and right keys are the screen's own when the keyboard presses them;
  // then only the arrows move the focus. Pressed by a controller they move it all the same.
  bool ownsBoundKeys = false;
};

// The topmost screen of the menus: windows over the panel they open from, the panel itself, and
// no screen while a level is played with nothing over it. `previous` is the name of the screen
// shown before, which some screens start from (back on the level map, the focus is on the level
// whose description was open).
FocusScreen TopScreen(MenuController& menu, const std::string& previous);

// The widgets below `root` that take the focus: shown, usable, and with a handler that takes it.
std::vector<engine::GameObject*> FocusableWidgets(engine::GameObject& root);

// Keys and controllers on every menu. The arrows and the bound up, down, left and right keys (the
// controller's d-pad and left stick press them) move the focus between the widgets of the topmost
// screen by their places on the screen; Return, Space and the controller's A choose the focused
// widget; Escape (the controller's B) backs out, and Start resumes from the pause menu. The pointer
// moves the focus as it hovers a widget. A ring is drawn around the focused widget.
class MenuFocus : public engine::Component {
 public:
  engine::Handle<engine::GameObject> ring;  // a root's direct child, placed over the focus
  engine::Handle<engine::GameObject> pointerEvents;  // the object of the UI event system
  engine::Handle<NoticeWindow> notices;  // over every screen: while it shows, the keys are its own

  void Update() override;
  void LateUpdate() override;

  engine::GameObject* focused() const { return focused_.get(); }
  const std::string& screenName() const { return screen_; }

 private:
  void MoveTo(engine::GameObject& widget, bool withSound);
  void Press(const FocusScreen& screen, engine::FocusDirection direction);

  engine::Handle<engine::GameObject> focused_;
  engine::Handle<engine::GameObject> lastHovered_;
  std::optional<glm::vec2> lastPointer_;
  std::string screen_;
  bool keyWaitSeen_ = false;
};
