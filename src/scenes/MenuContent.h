#pragma once

namespace engine {
class GameObject;
}
class MenuController;
class UiBuilder;

// The widgets of each menu, bound to the controller's fields. Each panel goes into its pair of
// groups: the bloom group on the main root, the no-bloom group on the root drawn over it.
void BuildMainMenu(UiBuilder& ui, MenuController& menu);
void BuildLevelMap(UiBuilder& ui, MenuController& menu);
void BuildOptions(UiBuilder& ui, MenuController& menu);
// The overlay, the pause menu and its help, the result pop-up and the questionnaire window.
void BuildPlayInterface(UiBuilder& ui, MenuController& menu);
// The end panel and the "to be continued" title; `top` is the no-bloom root.
void BuildEnding(UiBuilder& ui, MenuController& menu, engine::GameObject& top);
// The rectangle of the play scene's canvas that the stage is fitted into: what the overlay and the
// on-screen controls leave free.
void BuildStageFrame(UiBuilder& ui, engine::GameObject& canvas);
