// Every screen drawn by the game in a real window, read back as a player sees it: each text must
// stand out from what is drawn behind it, and no widget may lie outside the window.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "data/GameConfig.h"
#include "platform/Render.h"
#include "platform/Renderer.h"
#include "platform/UiLayout.h"
#include "platform/Widgets.h"
#include "platform/World.h"
#include "progress/TempFolders.h"
#include "scenes/GameScenes.h"
#include "scenes/ScriptPlayer.h"
#include "scenes/ScriptTokens.h"
#include "ui/BuildSettings.h"
#include "ui/Page.h"
#include "window/InAWindow.h"
#include "window/VirtualDisplay.h"

namespace {

using namespace engine;

const std::filesystem::path kAssets = CUBESHIFT_ASSET_DIR;

// Contrast ratios as the web's accessibility guidelines count them; large titles may be softer.
constexpr double kTextContrast = 4.5;
constexpr double kTitleContrast = 3.0;
constexpr float kTitleSize = 48.0f;  // canvas units

// A screen reached by scripted input from the one before it in its flow, and the window open on
// it, if any.
struct Screen {
  const char* name;
  std::string tokens;
  const char* window = nullptr;
};

// The flows a player walks through, one launch each.
struct Flow {
  const char* name;
  const char* mode;
  std::vector<Screen> screens;
};

std::string Solution(int level) {
  std::ifstream in(kAssets.parent_path() / "tests/levels/solutions" / (std::to_string(level) + ".txt"));
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<Flow> Flows() {
  const std::string unlock = "text:" + std::string(build::kUnlockPhrase);
  const std::string win = "text:" + std::string(build::kWinPhrase);
  return {
      {"Release",
       "Release",
       {{"main menu", "wait:1"},
        {"options", "click:optionsTMP wait:2", "OptionPage"},
        {"key page", "click:controlButton wait:2", "KeySettingPage"},
        {"level map",
         "click:controlConfirmButton wait:2 click:optionsConfirmButton wait:2 " + unlock + " click:startgameTMP wait:2.5"},
        {"level description", "click:level:2 wait:1.5", "levelContentWindow"},
        {"progress", "click:openLeaderboardButton wait:1.5", "levelContentWindow"},
        {"level in play", "click:closeLeaderboardButton wait:1.5 click:levelConfirmButton wait:3"},
        {"hint shown", "hint wait:0.5"},
        {"pause", "click:PauseButton wait:2", "PauseBack"},
        {"how to play", "click:pauseHelpInfoButton wait:1.5", "HelpInfoUi"},
        {"won result", "click:closeHelpInfoButton wait:1 click:pauseCancelButton wait:1.5 " + Solution(2) + " wait:2.5",
         "LevelEndUi"}}},
      // Level 19's countdown left to run out, then the last level won.
      {"Release to the end",
       "Release",
       {{"lost result",
         "wait:1 " + unlock + " click:startgameTMP wait:2.5 click:level:19 wait:1.5 click:levelConfirmButton wait:44",
         "LevelEndUi"},
        {"end panel",
         "click:returnToLevelMapButton wait:2.5 click:nextPageButton wait:1.5 click:nextPageButton wait:1.5 "
         "click:level:60 wait:1.5 "
         "click:levelConfirmButton wait:3 " +
             win + " wait:2.5 click:nextLevelButton wait:3",
         "EndPanel"}}},
      {"Demo", "Demo", {{"exit window", "wait:1 click:exitgameTMP wait:2", "ExitWindow"}}},
      // A level made in the editor: labelled cells, twin portals, a limited cube, the check's answer.
      {"Editor",
       "Release",
       {{"level editor",
         "wait:1 click:createTMP wait:2 edit:new:4 edit:place:Gold edit:cursor:3:0:0 edit:place:FinishingPoint "
         "edit:cursor:1:0:2 edit:place:Portal edit:cursor:3:0:3 edit:place:Portal edit:cursor:0:0:3 "
         "edit:place:LimitGoldM edit:cursor:2:0:1 edit:place:Fire edit:check wait:0.5",
         "EditorWindow"}}},
  };
}

double Linear(double channel) {
  channel /= 255.0;
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(double r, double g, double b) { return 0.2126 * Linear(r) + 0.7152 * Linear(g) + 0.0722 * Linear(b); }

double Ratio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// The contrast between a text's ink and the middle brightness of the pixels in its box that are
// not its ink (glyph edges aside, what lies behind it). 0 when the box is off the frame.
double ContrastBehind(const Picture& frame, const ScreenRect& box, Colour ink) {
  const glm::vec3 inkBytes = glm::vec3(ink) * 255.0f;
  const int x0 = std::max(0, static_cast<int>(box.min.x)), x1 = std::min(frame.width, static_cast<int>(box.max.x));
  const int y0 = std::max(0, frame.height - static_cast<int>(box.max.y));
  const int y1 = std::min(frame.height, frame.height - static_cast<int>(box.min.y));
  std::vector<double> behind;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = &frame.rgba[(static_cast<size_t>(y) * frame.width + x) * 4];
      if (glm::length(glm::vec3(p[0], p[1], p[2]) - inkBytes) < 80.0f) continue;
      behind.push_back(Luminance(p[0], p[1], p[2]));
    }
  if (behind.empty()) return 0.0;
  std::nth_element(behind.begin(), behind.begin() + static_cast<long>(behind.size() / 2), behind.end());
  return Ratio(behind[behind.size() / 2], Luminance(inkBytes.r, inkBytes.g, inkBytes.b));
}

bool HasWidget(const GameObject& object) {
  return object.GetComponent<Image>() || object.GetComponent<Text>() || object.GetComponent<Button>() ||
         object.GetComponent<Toggle>() || object.GetComponent<Slider>();
}

// The widgets in drawing order, with what is needed to judge them.
struct Drawn {
  const GameObject* object;
  ScreenRect rect;
  bool window;  // a backed window: it hides what was drawn before it
};

// Only what is fully shown counts (a panel in mid-fade is left alone), and a page of the level
// map turned away, wholly off the window, is not shown.
void Collect(const GameObject& object, float alpha, glm::vec2 size, std::vector<Drawn>& drawn) {
  if (const PanelGroup* group = object.GetComponent<PanelGroup>()) alpha *= group->alpha;
  if (alpha < 0.99f) return;
  const ScreenRect rect = UiRect(object, size);
  if (object.GetComponent<Page>() && !rect.Overlaps(ScreenBounds(size))) return;
  if (HasWidget(object)) {
    const Image* image = object.GetComponent<Image>();
    drawn.push_back({&object, rect, image && image->raycastTarget && image->colour.a >= 0.99f});
  }
  for (const GameObject* child : object.children())
    if (child->activeSelf()) Collect(*child, alpha, size, drawn);
}

bool Hidden(const std::vector<Drawn>& drawn, size_t index) {
  for (size_t later = index + 1; later < drawn.size(); ++later)
    if (drawn[later].window && drawn[later].rect.Contains(drawn[index].rect.Center())) return true;
  return false;
}

// What a player would mind on one screen: texts too faint against their ground, widgets outside
// the window.
std::string Inspect(const World& world, const Picture& frame, glm::vec2 size) {
  std::vector<Drawn> drawn;
  for (const GameObject* root : UiRootsInOrder(world))
    if (root->activeSelf() && IsUiRoot(*root)) Collect(*root, 1.0f, size, drawn);
  const ScreenRect window = ScreenBounds(size);
  std::ostringstream faults;
  for (size_t i = 0; i < drawn.size(); ++i) {
    const auto& [object, rect, isWindow] = drawn[i];
    if (rect.min.x < window.min.x - 1.0f || rect.min.y < window.min.y - 1.0f || rect.max.x > window.max.x + 1.0f ||
        rect.max.y > window.max.y + 1.0f)
      faults << object->name << " lies outside the window (" << rect.min.x << ", " << rect.min.y << " to " << rect.max.x
             << ", " << rect.max.y << ")\n";
    const Text* text = object->GetComponent<Text>();
    if (!text || !text->enabled() || text->text.empty() || text->colour.a < 0.99f || Hidden(drawn, i)) continue;
    const double needed = text->fontSize >= kTitleSize ? kTitleContrast : kTextContrast;
    const double ratio = ContrastBehind(frame, rect, text->colour);
    if (ratio < needed)
      faults << object->name << " \"" << text->text.substr(0, 40) << "\" reads at " << ratio << ":1, below " << needed
             << ":1\n";
  }
  return faults.str();
}

// Active, and no panel it lies in faded out.
bool Shown(const GameObject* object) {
  if (!object || !object->activeInHierarchy()) return false;
  for (const GameObject* at = object; at; at = at->parent())
    if (const PanelGroup* group = at->GetComponent<PanelGroup>(); group && group->alpha < 0.99f) return false;
  return true;
}

// The guide's bubble speaks beside the play, never over a window the player has open.
std::string BubbleOverWindow(const World& world, const char* windowName, glm::vec2 size) {
  const GameObject* bubble = world.Find("MOKBubble");
  const GameObject* window = world.Find(windowName);
  if (!Shown(window)) return std::string(windowName) + " is not open\n";
  if (!Shown(bubble) || !UiRect(*bubble, size).Overlaps(UiRect(*window, size))) return "";
  return std::string("MOKBubble lies over ") + windowName + "\n";
}

// Each screen of the flow in turn, drawn and inspected; what it found, screen by screen.
std::string WalkFlow(const Flow& flow, glm::ivec2 size) {
  std::string error;
  std::unique_ptr<Renderer> renderer = MakeGlRenderer(error);
  if (!renderer) return error;
  ScriptPlayer::ResetProcessState(1, false);
  World world;
  world.input.SetScreenSize(size.x, size.y);
  LaunchGame(world, GameConfig::Read(flow.mode));
  world.Frames(2);
  ScriptPlayer player(world, Time::kDefaultStep);
  std::string report;
  for (const Screen& screen : flow.screens) {
    const std::optional<std::vector<ReplayToken>> tokens = ParseReplayTokens(screen.tokens, error);
    if (!tokens) return std::string(screen.name) + ": " + error;
    for (const ReplayToken& token : *tokens)
      if (player.Apply(token, error) != ScriptPlayer::Outcome::Done) return std::string(screen.name) + ": " + error;
    renderer->Draw(world, size);
    const Picture frame = renderer->ReadFrame();
    std::string faults = Inspect(world, frame, glm::vec2(size));
    if (screen.window) faults += BubbleOverWindow(world, screen.window, glm::vec2(size));
    if (!faults.empty()) report += std::string(screen.name) + ":\n" + faults;
  }
  return report;
}

class ReadableScreens : public TempFolders {};

TEST_F(ReadableScreens, EveryTextStandsOutFromWhatLiesBehindItAndEveryWidgetLiesInTheWindow) {
  // Tall enough for a portrait window.
  const VirtualDisplay display("1400x1400x24");
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start or accept a client within 20 s";
  for (const glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(720, 1280)})
    for (const char* language : {"en", "Tchinese", "Schinese"})
      for (const Flow& flow : Flows()) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y) + " " + language + " " + flow.name);
        std::filesystem::remove_all(dataDir());
        std::filesystem::create_directories(dataDir());
        std::ofstream(configDir() / "preferences.json") << R"({"Language": ")" << language << R"("})";
        EXPECT_EQ(InAWindow(display.name(), size, [&] { return WalkFlow(flow, size); }), "");
      }
}

}  // namespace
