#include "platform/Widgets.h"
#include "scenes/MenuContent.h"
#include "scenes/UiBuilder.h"
#include "ui/MenuController.h"
#include "ui/UiMouseDetector.h"

using engine::GameObject;

namespace {

// Right of its marker's place, on a plate of the same width as the others', so the entries
// stand in one column.
engine::Text* Entry(UiBuilder& ui, GameObject& parent, const char* name, const char* key, glm::vec2 mark,
                    MenuController::SelectionMode mode) {
  engine::Text* label = ui.Plated(ui.Label(name, parent, key, {mark.x + 250.0f, mark.y}, {380, 80}, 44));
  label->gameObject().AddComponent<UiMouseDetector>()->nameOrder = static_cast<int32_t>(mode);
  return label;
}

void BuildExitWindow(UiBuilder& ui, MenuController& menu) {
  GameObject& window = ui.Window("ExitWindow", menu.mainSceneGroup_NoBloom->gameObject(), {0, 0}, {960, 560}, false);
  menu.ExitWindow = &window;
  ui.Ink(ui.Label("ExitTitle", window, "exit.title", {0, 236}, {760, 76}, 44));
  ui.Ink(ui.Label("ExitPrompt", window, "exit.prompt", {0, 110}, {860, 130}, 36));
  menu.DontShowAgain = ui.Toggle("DontShowAgain", window, "exit.dontShowAgain", {0, -20});
  menu.CheckQuestionnaire = ui.Button("CheckQuestionnaire", window, "exit.questionnaire", {-220, -170}, {420, 100});
  menu.ExitConfirm = ui.Button("ExitConfirm", window, "exit.confirm", {220, -170}, {420, 100});
}

}  // namespace

void BuildMainMenu(UiBuilder& ui, MenuController& menu) {
  GameObject& panel = menu.mainSceneGroup->gameObject();
  UiBuilder::FitInside(ui.Plated(ui.Label("Title", panel, "title", {0, 380}, {760, 150}, 96))->gameObject());
  menu.startgameTMP = Entry(ui, panel, "startgameTMP", "menu.start", menu.startPos, MenuController::SelectionMode::StartGame);
  menu.optionsTMP = Entry(ui, panel, "optionsTMP", "menu.options", menu.optPos, MenuController::SelectionMode::Options);
  menu.questionnaireTMP =
      Entry(ui, panel, "questionnaireTMP", "menu.questionnaire", menu.quesPos, MenuController::SelectionMode::Questionnaire);
  menu.exitgameTMP = Entry(ui, panel, "exitgameTMP", "menu.exit", menu.exitPos, MenuController::SelectionMode::ExitGame);
  menu.startgameTMP->underline = true;
  menu.selectionIcon = &ui.Picture("selectionIcon", panel, "Sprites/UI/SelectIcon", {0, 0}, {64, 64})->gameObject();
  menu.versionText = UiBuilder::Anchor(ui.Plated(ui.Label("versionText", panel, "", {}, {220, 50}, 28)), {1, 0}, {-180, 40});
  BuildExitWindow(ui, menu);
}
