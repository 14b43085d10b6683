/*
 * Lays out the two pages of the options screen, general settings and key bindings, and stores the
 * controls in fields of MenuController. Each page is split: its title goes under the no-bloom
 * group, the rest under the bloom group. Repeated rows come from local tables that pair names and
 * text keys with pointers to MenuController fields, so adding a row means adding a table entry and
 * checking that it still fits. No click is handled and no current value is filled in here.
 */
#include <iterator>

#include "data/DataManager.h"
#include "platform/Widgets.h"
#include "scenes/MenuContent.h"
#include "scenes/UiBuilder.h"
#include "ui/MenuController.h"

using engine::GameObject;

namespace {

void BuildOptionPage(UiBuilder& ui, MenuController& menu) {
  const glm::vec2 extent{1300, 1060};
  // Both halves of the page take the same extent, so they shrink together and the title keeps its
  // place over the panel.
  GameObject& page = ui.Fitted("OptionPage", menu.optionsSceneGroup->gameObject(), extent);
  menu.OptionPage = &page;
  ui.Picture("OptionsBack", page, "Sprites/UI/Panel", {0, -20}, {1300, 1000});
  GameObject& top = ui.Fitted("OptionPage_NoBloom", menu.optionsSceneGroup_NoBloom->gameObject(), extent);
  menu.OptionPage_NoBloom = &top;
  ui.Ink(ui.Label("OptionsTitle", top, "options.title", {0, 390}, {800, 110}, 72));
  struct Row {
    const char* name;
    const char* key;
    // A pointer to a member, not to a widget: it names the field of the controller that the loop
    // fills for this row.
    engine::Handle<engine::Slider> MenuController::*slider;
    float minValue, maxValue;
  };
  const Row rows[] = {{"musicSlider", "options.music", &MenuController::musicSlider, 0, 100},
                      {"soundSlider", "options.sound", &MenuController::soundSlider, 0, 100},
                      {"cameraSlider", "options.camera", &MenuController::cameraSlider, DataManager::kCameraLowest,
                       DataManager::kCameraHighest}};
  constexpr float kRowStep = 76;
  // Runs on through all three blocks: sliders at 300, 224 and 148, the language at 72, then the
  // settings from -4 down to -308. That last row ends at -343 and the bottom buttons begin at
  // -395, so one more row would overlap them.
  float y = 300;
  for (const Row& row : rows) {
    ui.Ink(ui.Label(std::string(row.name) + "Label", page, row.key, {-320, y}, {600, 70}, 38));
    // The dot binds tighter than .*, so this reads as menu.*(row.slider) and assigns the field
    // chosen by the row.
    menu.*row.slider = ui.Slider(row.name, page, {240, y}, row.minValue, row.maxValue);
    y -= kRowStep;
  }
  ui.Ink(ui.Label("LanguageLabel", page, "options.language", {-320, y}, {600, 70}, 38));
  menu.langButton = ui.Button("langButton", page, "options.languageName", {240, y}, {400, 70});
  // The settings for comfort and legibility: each button shows its value (written by the menus).
  struct Setting {
    const char* name;
    const char* label;
    const char* key;
    engine::Handle<engine::Button> MenuController::*button;
  };
  const Setting settings[] = {
      {"fullScreenButton", "FullScreenLabel", "options.fullScreen", &MenuController::fullScreenButton},
      {"textSizeButton", "TextSizeLabel", "options.textSize", &MenuController::textSizeButton},
      {"reducedMotionButton", "ReducedMotionLabel", "options.reducedMotion", &MenuController::reducedMotionButton},
      {"glowButton", "GlowLabel", "options.glow", &MenuController::glowButton},
      {"colourBlindButton", "ColourBlindLabel", "options.colourBlind", &MenuController::colourBlindButton}};
  for (const Setting& setting : settings) {
    // Stepped before use, because y still stands on the language row when the loop begins.
    y -= kRowStep;
    ui.Ink(ui.Label(setting.label, page, setting.key, {-320, y}, {600, 70}, 38));
    menu.*setting.button = ui.Button(setting.name, page, "options.off", {240, y}, {400, 70});
  }
  menu.controlButton = ui.Button("controlButton", page, "options.controls", {-220, -440}, {380, 90});
  menu.optionsConfirmButton = ui.Button("optionsConfirmButton", page, "options.confirm", {220, -440}, {380, 90});
}

void BuildKeyPage(UiBuilder& ui, MenuController& menu) {
  const glm::vec2 extent{1300, 1032};
  GameObject& page = ui.Fitted("KeySettingPage", menu.optionsSceneGroup->gameObject(), extent, false);
  menu.KeySettingPage = &page;
  ui.Picture("KeysBack", page, "Sprites/UI/Panel", {0, -20}, {1300, 1000});
  GameObject& top = ui.Fitted("KeySettingPage_NoBloom", menu.optionsSceneGroup_NoBloom->gameObject(), extent, false);
  menu.KeySettingPage_NoBloom = &top;
  ui.Ink(ui.Label("KeysTitle", top, "keys.title", {0, 390}, {800, 100}, 64));
  ui.Ink(ui.Label("KeysHint", page, "keys.hint", {0, 325}, {1240, 60}, 30));
  struct Row {
    const char* name;
    const char* info;
    engine::Handle<engine::Button> MenuController::*button;
    engine::Handle<engine::Text> MenuController::*text;
    engine::Handle<engine::Text> MenuController::*infoText;
  };
  // The order decides the column: the first kPushRows entries go left and the others right. A push
  // added to the table has to stand among the first ones, with kPushRows raised to match.
  const Row rows[] = {
      {"Up", "keys.info.up", &MenuController::UpButton, &MenuController::UpText, &MenuController::UpInfo},
      {"Down", "keys.info.down", &MenuController::DownButton, &MenuController::DownText, &MenuController::DownInfo},
      {"Left", "keys.info.left", &MenuController::LeftButton, &MenuController::LeftText, &MenuController::LeftInfo},
      {"Right", "keys.info.right", &MenuController::RightButton, &MenuController::RightText, &MenuController::RightInfo},
      {"Front", "keys.info.front", &MenuController::FrontButton, &MenuController::FrontText, &MenuController::FrontInfo},
      {"Back", "keys.info.back", &MenuController::BackButton, &MenuController::BackText, &MenuController::BackInfo},
      {"Select", "keys.info.select", &MenuController::SelectButton, &MenuController::SelectText,
       &MenuController::SelectInfo},
      {"ShowStep", "keys.info.showStep", &MenuController::ShowStepButton, &MenuController::ShowStepText,
       &MenuController::ShowStepInfo},
      {"Undo", "keys.info.undo", &MenuController::UndoButton, &MenuController::UndoText, &MenuController::UndoInfo},
      {"Restart", "keys.info.restart", &MenuController::RestartButton, &MenuController::RestartText,
       &MenuController::RestartInfo},
      {"OrbitLeft", "keys.info.orbitLeft", &MenuController::OrbitLeftButton, &MenuController::OrbitLeftText,
       &MenuController::OrbitLeftInfo},
      {"OrbitRight", "keys.info.orbitRight", &MenuController::OrbitRightButton, &MenuController::OrbitRightText,
       &MenuController::OrbitRightInfo},
      {"Hint", "keys.info.hint", &MenuController::HintButton, &MenuController::HintText, &MenuController::HintInfo},
  };
  // Two columns: the six pushes on the left, the other controls on the right.
  constexpr size_t kPushRows = 6;
  // Column origins, not centres of widgets. The description spans x - 310 to x + 90 and the button
  // x + 100 to x + 290, so the left column covers -630 to -30 and the right one 20 to 620, inside
  // a panel that reaches 650 each way.
  constexpr float kColumnX[] = {-320, 330};
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    const std::string name = row.name;
    const bool push = i < kPushRows;
    const float x = kColumnX[push ? 0 : 1];
    // The index restarts at the top of the right column: Select (i = 6) stands at 270 like Up, and
    // Hint (i = 12) at 270 - 80 * 6 = -210.
    const float y = 270 - 80 * static_cast<float>(push ? i : i - kPushRows);
    menu.*row.infoText = ui.Ink(ui.Label(name + "Info", page, row.info, {x - 110, y}, {400, 64}, 32));
    engine::Button* button = ui.Button(name + "Button", page, "", {x + 195, y}, {190, 64});
    // Relies on ui.Button having put an Image on the same object, as the result is used without a
    // check.
    button->gameObject().GetComponent<engine::Image>()->colour = {0.0f, 0.0f, 0.0f, 1.0f};
    menu.*row.button = button;
    // A child as large as the button and centred on it, kept in its own field so that the key's
    // name can be set apart from the button. It starts empty, as does the button's own text.
    menu.*row.text = ui.Label(name + "Text", button->gameObject(), "", {0, 0}, {190, 64}, 32);
  }
  menu.controlDefaultButton = ui.Button("controlDefaultButton", page, "keys.default", {-220, -420}, {380, 90});
  menu.controlConfirmButton = ui.Button("controlConfirmButton", page, "keys.confirm", {220, -420}, {380, 90});
}

}  // namespace

// Both groups, optionsSceneGroup and optionsSceneGroup_NoBloom, must already be set on the menu,
// because the page builders dereference them straight away.
void BuildOptions(UiBuilder& ui, MenuController& menu) {
  BuildOptionPage(ui, menu);
  BuildKeyPage(ui, menu);
}
