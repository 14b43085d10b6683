#include <array>
#include <optional>
#include <string>

#include "data/Enums.h"
#include "data/LevelDraft.h"
#include "data/OccupancyGrid.h"
#include "platform/Widgets.h"
#include "scenes/MenuContent.h"
#include "scenes/UiBuilder.h"
#include "ui/LevelEditor.h"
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

// Takes the place `at` (and the size, when given) from the middle of its parent on a portrait screen.
template <class W>
W* Tall(W* widget, glm::vec2 at, std::optional<glm::vec2> size = std::nullopt) {
  UiBuilder::Portrait(widget->gameObject(), {0.5f, 0.5f}, at);
  if (size) widget->gameObject().template GetComponent<engine::RectTransform>()->portrait->size = *size;
  return widget;
}

// The editor over the main menu: the cursor's layer of the stage on the left, the palette of the
// seventeen kinds on the right, the actions below, what the last one did at the foot. On a portrait
// screen the window stands up: the layer on top, the palette under it in three columns, then the
// actions in two rows, so that nothing shrinks to a band.
void BuildEditorWindow(UiBuilder& ui, MenuController& menu) {
  GameObject& window = ui.Window("EditorWindow", menu.mainSceneGroup_NoBloom->gameObject(), {0, 0}, {1840, 1040}, false);
  UiBuilder::Portrait(window, {0.5f, 0.5f}, {0, 0});
  window.GetComponent<engine::RectTransform>()->portrait->size = {1040, 1840};
  menu.EditorWindow = &window;
  auto* editor = window.AddComponent<LevelEditor>();
  editor->window = &window;
  Tall(ui.Ink(ui.Label("editorTitle", window, "editor.title", {0, 460}, {900, 80}, 48)), {0, 860});
  editor->stageText = Tall(ui.Ink(ui.Label("editorStage", window, "", {-500, 390}, {760, 60}, 34)), {0, 790});
  // The cells are placed within the layer's square, which moves as one.
  GameObject& grid = ui.Placed("editorGrid", window, {-520, 40}, {600, 600});
  UiBuilder::Portrait(grid, {0.5f, 0.5f}, {0, 420});
  editor->gridCentre = {0, 0};
  editor->gridSide = 600.0f;
  engine::Handle<LevelEditor> owner(editor);
  for (int32_t i = 0; i < kMaxStageSize * kMaxStageSize; ++i) {
    engine::Image* cell = ui.Picture("editorCell:" + std::to_string(i % kMaxStageSize) + ":" +
                                         std::to_string(i / kMaxStageSize),
                                     grid, "", {0, 0}, {50, 50});
    cell->raycastTarget = true;
    cell->gameObject().AddComponent<EditorCell>()->editor = owner;
    editor->cellPictures.emplace_back(cell);
  }
  for (int32_t i = 0; i < kMaxStageSize * kMaxStageSize; ++i)
    editor->cellLabels.emplace_back(ui.Ink(ui.Label("editorCellLabel", grid, "", {0, 0}, {50, 50}, 24)));
  // Coral, apart from the menus' focus ring, which may rest on another cell or button.
  engine::Image* cursor = ui.Picture("editorCursor", grid, "Sprites/UI/FocusRing", {0, 0}, {60, 60});
  cursor->colour = {1.0f, 0.42f, 0.35f, 1.0f};
  editor->cursorMark = &cursor->gameObject();
  editor->kindPicture =
      Tall(ui.Picture("editorKindPicture", window, KindPicture(CubeType::Gold), {-780, -316}, {76, 76}), {-330, 60});
  editor->kindText = Tall(ui.Ink(ui.Label("editorKind", window, "", {-440, -316}, {560, 70}, 34)), {40, 60});
  engine::Handle<LevelEditor> self(editor);
  auto command = [self](std::string action) {
    return [self, action] {
      if (self) self->Command(action);
    };
  };
  // Slot k of the palette, two columns beside the layer or three narrower ones under it, the picture
  // left of the name; the check's Cancel takes the slot after the kinds.
  auto slot = [](int32_t k) { return glm::vec2{270.0f + 360.0f * static_cast<float>(k % 2), 380.0f - 68.0f * static_cast<float>(k / 2)}; };
  auto tallSlot = [](int32_t k) { return glm::vec2{-300.0f + 330.0f * static_cast<float>(k % 3), -20.0f - 76.0f * static_cast<float>(k / 3)}; };
  constexpr glm::vec2 kTallKindSize{250, 68};
  const auto kinds = static_cast<int32_t>(EnumNames<CubeType>::names.size());
  for (int32_t k = 0; k < kinds; ++k) {
    const std::string kind(ToString(static_cast<CubeType>(k)));
    engine::Button* button =
        Tall(ui.Button("editorKind:" + kind, window, "cube." + kind, slot(k), {300, 60}), tallSlot(k), kTallKindSize);
    if (auto* label = button->gameObject().children().empty() ? nullptr
                                                              : button->gameObject().children().front()->GetComponent<engine::Text>()) {
      label->fontSize = 28;
      // Clear of the narrower button's rounded ends, as the builder keeps it on the wide one.
      Tall(label, {0, 3.4f}, kTallKindSize - glm::vec2(56, 20));
    }
    Tall(ui.Picture("editorKindIcon:" + kind, button->gameObject(), KindPicture(static_cast<CubeType>(k)), {-185, 0}, {60, 60}),
         {-160, 0});
    button->onClick.AddListener(command("kind:" + kind));
  }
  constexpr std::array<std::pair<const char*, const char*>, 8> kActions{{{"place", "editor.place"},
                                                                       {"remove", "editor.remove"},
                                                                       {"turn", "editor.turn"},
                                                                       {"undo", "editor.undo"},
                                                                       {"redo", "editor.redo"},
                                                                       {"test", "editor.test"},
                                                                       {"check", "editor.check"},
                                                                       {"save", "editor.save"}}};
  for (size_t i = 0; i < kActions.size(); ++i) {
    const auto column = static_cast<float>(i % 4);
    const auto row = static_cast<float>(i / 4);
    Tall(ui.Button(std::string("editor:") + kActions[i].first, window, kActions[i].second,
                   {-795.0f + 195.0f * static_cast<float>(i), -400.0f}, {180, 80}),
         {-375.0f + 250.0f * column, -560.0f - 96.0f * row}, glm::vec2{230, 84})
        ->onClick.AddListener(command(kActions[i].first));
  }
  engine::Button* cancel =
      Tall(ui.Button("editor:cancel", window, "editor.cancel", slot(kinds), {300, 60}), tallSlot(kinds), kTallKindSize);
  cancel->onClick.AddListener(command("cancel"));
  cancel->gameObject().SetActive(false);
  editor->cancelButton = &cancel->gameObject();
  // What the cube under the cursor and the level carry, under the palette; in portrait beside Back.
  constexpr std::array<std::pair<const char*, const char*>, 4> kProperties{{{"nextbatch", "editor.nextBatch"},
                                                                          {"limit:-1", "editor.fewerMoves"},
                                                                          {"limit:+1", "editor.moreMoves"},
                                                                          {"nextcountdown", "editor.nextCountdown"}}};
  for (size_t i = 0; i < kProperties.size(); ++i) {
    engine::Button* button = Tall(ui.Button(std::string("editor:") + kProperties[i].first, window, kProperties[i].second,
                                            {150.0f + 188.0f * static_cast<float>(i), -318.0f}, {186, 60}),
                                  {-392.0f + 196.0f * static_cast<float>(i), -760.0f}, glm::vec2{186, 84});
    button->onClick.AddListener(command(kProperties[i].first));
    for (engine::GameObject* child : button->gameObject().children())
      if (auto* label = child->GetComponent<engine::Text>()) label->fontSize = 26;
  }
  // The typed names between the layer and the palette; in portrait beside the layer.
  auto caption = [&](std::string name, std::string key, glm::vec2 at, glm::vec2 tallAt) {
    engine::Text* text = Tall(ui.Ink(ui.Label(std::move(name), window, std::move(key), at, {250, 40}, 26)), tallAt, glm::vec2{170, 40});
    text->alignment = engine::TextAlignment::Left;
  };
  caption("editorGroupCaption", "editor.groupField", {-85, 335}, {-405, 710});
  editor->groupField = Tall(ui.TextField("editorGroupField", window, {-85, 290}, {250, 50}, 32), {-405, 645}, glm::vec2{170, 50});
  editor->groupField->onEndEdit.AddListener([self](const std::string& name) {
    if (self) self->NameGroup(name);
  });
  engine::Button* language = Tall(ui.Button("editor:nextlanguage", window, "", {-85, 205}, {250, 64}), {-405, 550}, glm::vec2{170, 64});
  language->onClick.AddListener(command("nextlanguage"));
  editor->languageText = ui.Ink(ui.Label("editorLanguage", language->gameObject(), "", {0, 3}, {210, 44}, 28));
  caption("editorTitleCaption", "editor.titleField", {-85, 140}, {405, 710});
  editor->titleField = Tall(ui.TextField("editorTitleField", window, {-85, 95}, {250, 50}, 40), {405, 645}, glm::vec2{170, 50});
  editor->titleField->onEndEdit.AddListener([self](const std::string& text) {
    if (self) self->Describe(true, text);
  });
  caption("editorSentenceCaption", "editor.sentenceField", {-85, 35}, {405, 583});
  editor->sentenceField =
      Tall(ui.TextField("editorSentenceField", window, {-85, -55}, {250, 130}, 120), {405, 450}, glm::vec2{170, 200});
  editor->sentenceField->onEndEdit.AddListener([self](const std::string& text) {
    if (self) self->Describe(false, text);
  });
  Tall(ui.Button("editorBackButton", window, "editor.back", {785, -400}, {200, 80}), {392, -760}, glm::vec2{186, 84})
      ->onClick.AddListener([&menu] { menu.CloseEditor(); });
  editor->propertiesText =
      Tall(ui.Ink(ui.Label("editorProperties", window, "", {450, -240}, {720, 70}, 25)), {0, -478}, glm::vec2{1000, 76});
  editor->statusText = Tall(ui.Ink(ui.Label("editorStatus", window, "", {0, -480}, {1700, 60}, 30)), {0, -860}, glm::vec2{1000, 100});
}

}  // namespace

void BuildMainMenu(UiBuilder& ui, MenuController& menu) {
  GameObject& panel = menu.mainSceneGroup->gameObject();
  engine::Text* title = ui.Plated(ui.Label("Title", panel, "title", {0, 380}, {760, 150}, 96));
  UiBuilder::FitInside(title->gameObject());
  menu.startgameTMP = Entry(ui, panel, "startgameTMP", "menu.start", menu.startPos, MenuController::SelectionMode::StartGame);
  menu.optionsTMP = Entry(ui, panel, "optionsTMP", "menu.options", menu.optPos, MenuController::SelectionMode::Options);
  menu.questionnaireTMP =
      Entry(ui, panel, "questionnaireTMP", "menu.questionnaire", menu.quesPos, MenuController::SelectionMode::Questionnaire);
  menu.exitgameTMP = Entry(ui, panel, "exitgameTMP", "menu.exit", menu.exitPos, MenuController::SelectionMode::ExitGame);
  menu.startgameTMP->underline = true;
  // Beside the entries rather than among them: the entries keep their order and their keys.
  menu.createButton = ui.Button("createTMP", panel, "menu.create", {330, menu.startPos.y}, {300, 90});
  menu.createButton->onClick.AddListener([&menu] { menu.OpenEditor(); });
  menu.selectionIcon = &ui.Picture("selectionIcon", panel, "Sprites/UI/SelectIcon", {0, 0}, {64, 64})->gameObject();
  menu.versionText = UiBuilder::Anchor(ui.Plated(ui.Label("versionText", panel, "", {}, {220, 50}, 28)), {1, 0}, {-180, 40});
  BuildExitWindow(ui, menu);
  BuildEditorWindow(ui, menu);
  menu.EditorWindow->GetComponent<LevelEditor>()->menuTitle = &title->gameObject();
}
