#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "mechanics/InputPlayer.h"
#include "platform/Input.h"

// One scripted input. Written as "+x" ... "-z" (a cursor step, or a push of the selected cube),
// "select", "undo", "hint" (asks for the next push of a shortest way and waits for the answer), "wait:SECONDS", "key:NAME" (a KeyCode name), "click:NAME" (a press and release on the
// visible widget of that name; "level:N" is the level map's tile of level N), "text:STRING"
// (typed, one character a frame) or "pad:NAME" (a game controller's button, a PadButton name such
// as A, Start or DpadUp, pressed for a frame) or "edit:ACTION" (an action of the level editor, as
// LevelEditor::Command names it); separated by spaces, commas or new lines; "#"
// comments out the rest of its line.
struct ReplayToken {
  enum class Kind { Move, Select, Undo, Hint, Wait, Key, Click, Text, Pad, Edit };
  Kind kind = Kind::Select;
  glm::ivec3 direction{0};
  float seconds = 0.0f;
  engine::KeyCode key = engine::KeyCode::None;
  engine::PadButton button = engine::PadButton::A;
  std::string text{};  // the widget's name, the typed text or the editor's action
};

// The tokens of a script, or none with the reason in `error`.
std::optional<std::vector<ReplayToken>> ParseReplayTokens(std::string_view script, std::string& error);

// The token as a script writes it, for the kinds a run is kept in: a move, "select", "undo" and a
// wait (to the hundredth of a second); ParseReplayTokens reads it back as the same token.
std::string TokenText(const ReplayToken& token);

// What a token asks of the board itself; none for the tokens of the menus (keys, clicks, text, pads).
std::optional<PlayInput> BoardInputOf(const ReplayToken& token);
