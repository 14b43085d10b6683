// The game's layout at every window shape it is meant to hold, worked out headless: the widgets of
// each screen stay within the window and the stage seen through the camera stays within the area
// the overlay leaves free.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NamedCases.h"
#include "data/DataManager.h"
#include "dialogue/GuideBubble.h"
#include "mechanics/CubeController.h"
#include "platform/FollowCamera.h"
#include "platform/Render.h"
#include "platform/SceneFraming.h"
#include "platform/UiLayout.h"
#include "platform/Widgets.h"
#include "scenes/GameWorld.h"
#include "scenes/ObjectManager.h"
#include "tasks/TaskManager.h"
#include "ui/Page.h"

namespace {

struct Shape {
  const char* name;
  glm::vec2 size;
};

// 16:9, 16:10, 4:3, 21:9 and 9:16, from the smallest window to the largest screen.
const Shape kShapes[] = {
    {"1280x720", {1280, 720}},  {"3840x2160", {3840, 2160}}, {"1680x1050", {1680, 1050}}, {"1280x800", {1280, 800}},
    {"800x600", {800, 600}},    {"640x480", {640, 480}},     {"2560x1080", {2560, 1080}}, {"3440x1440", {3440, 1440}},
    {"720x1280", {720, 1280}},  {"1080x1920", {1080, 1920}}, {"480x640", {480, 640}},
};

bool DrawsSomething(const engine::GameObject& object) {
  return object.GetComponent<engine::Image>() || object.GetComponent<engine::Text>() ||
         object.GetComponent<engine::Button>() || object.GetComponent<engine::Toggle>() ||
         object.GetComponent<engine::Slider>();
}

// A level-map page other than the one in view waits beside the screen to slide in.
bool OnAPageAside(const engine::GameObject& object, glm::vec2 screen) {
  for (const engine::GameObject* at = &object; at; at = at->parent())
    if (at->GetComponent<Page>()) return !engine::ScreenBounds(screen).Contains(engine::UiRect(*at, screen).Center());
  return false;
}

// Every visible widget of the UI roots.
std::vector<const engine::GameObject*> VisibleWidgets(const engine::World& world) {
  std::vector<const engine::GameObject*> widgets;
  std::vector<const engine::GameObject*> open;
  for (const engine::GameObject* root : world.Roots())
    if (root->activeSelf() && engine::IsUiRoot(*root)) open.push_back(root);
  while (!open.empty()) {
    const engine::GameObject* object = open.back();
    open.pop_back();
    if (!engine::IsUiVisible(*object)) continue;
    if (DrawsSomething(*object)) widgets.push_back(object);
    for (const engine::GameObject* child : object->children()) open.push_back(child);
  }
  return widgets;
}

bool Within(const engine::ScreenRect& inner, const engine::ScreenRect& outer) {
  constexpr float kSlack = 0.5f;  // pixels lost to rounding
  return inner.min.x >= outer.min.x - kSlack && inner.min.y >= outer.min.y - kSlack &&
         inner.max.x <= outer.max.x + kSlack && inner.max.y <= outer.max.y + kSlack;
}

std::string Describe(const engine::ScreenRect& r) {
  return "(" + std::to_string(r.min.x) + ", " + std::to_string(r.min.y) + ")-(" + std::to_string(r.max.x) + ", " +
         std::to_string(r.max.y) + ")";
}

class WindowShapesTest : public GameWorld {
 protected:
  void ExpectEveryWidgetInsideTheWindow(const char* screenName) {
    SCOPED_TRACE(screenName);
    for (const Shape& shape : kShapes) {
      SCOPED_TRACE(shape.name);
      const std::vector<const engine::GameObject*> widgets = VisibleWidgets(world);
      EXPECT_GT(widgets.size(), 2u);
      for (const engine::GameObject* widget : widgets) {
        // The focus ring is placed over its widget each frame for that frame's screen, and these
        // shapes are laid out without a frame.
        if (widget->name == "FocusRing") continue;
        const engine::ScreenRect rect = engine::UiRect(*widget, shape.size);
        if (OnAPageAside(*widget, shape.size))
          EXPECT_FALSE(rect.Overlaps(engine::ScreenBounds(shape.size))) << widget->name << " of a page aside shows";
        else
          EXPECT_TRUE(Within(rect, engine::ScreenBounds(shape.size))) << widget->name << " at " << Describe(rect);
      }
    }
  }

  void Play(int32_t level) {
    DataManager::instance->currentLevel = level;
    scenes->ChangeScene("PlayScene");
    RunFor(2.5f);
    ASSERT_TRUE(TaskManager::instance && TaskManager::instance->proceedingBatch);
  }

  void Show(engine::GameObject* window, engine::GameObject* twin = nullptr) {
    ASSERT_TRUE(window);
    window->SetActive(true);
    if (twin) twin->SetActive(true);
  }
};

TEST_F(WindowShapesTest, NoWidgetOfAnyMenuLiesOutsideTheWindowAtAnyShape) {
  ExpectEveryWidgetInsideTheWindow("main menu");
  menu->mainSceneGroup_NoBloom->Show(true);
  Show(menu->ExitWindow.get());
  ExpectEveryWidgetInsideTheWindow("exit window");
  menu->ExitWindow->SetActive(false);

  menu->ToLevelmapPanel();
  RunFor(1.6f);
  ExpectEveryWidgetInsideTheWindow("level map");
  Show(menu->levelContentWindow.get(), menu->levelContentWindow_Bloom.get());
  ExpectEveryWidgetInsideTheWindow("level description");
  menu->levelContentWindow->SetActive(false);
  menu->levelContentWindow_Bloom->SetActive(false);

  menu->ToOptionPanel();
  RunFor(1.6f);
  ExpectEveryWidgetInsideTheWindow("options");
  menu->OptionPage->SetActive(false);
  menu->OptionPage_NoBloom->SetActive(false);
  Show(menu->KeySettingPage.get(), menu->KeySettingPage_NoBloom.get());
  ExpectEveryWidgetInsideTheWindow("key page");
}

TEST_F(WindowShapesTest, NoWidgetOfPlayOrItsWindowsLiesOutsideTheWindowAtAnyShape) {
  Play(2);
  ExpectEveryWidgetInsideTheWindow("play");
  menu->PauseGame();
  world.Frame();
  ExpectEveryWidgetInsideTheWindow("pause");
  menu->SetHelpInfoWindow(true);
  ExpectEveryWidgetInsideTheWindow("how to play");
  menu->SetHelpInfoWindow(false);
  menu->PauseCancel();
  world.Frame();
  menu->LevelEnd(true);
  ExpectEveryWidgetInsideTheWindow("won");
  menu->LevelEnd(false);
  ExpectEveryWidgetInsideTheWindow("lost");
}

// The overlay, the on-screen controls and the guide: what the stage must keep clear of.
std::vector<const engine::GameObject*> PlayWidgets(const engine::World& world) {
  std::vector<const engine::GameObject*> around;
  for (const engine::GameObject* widget : VisibleWidgets(world))
    for (const engine::GameObject* at = widget; at; at = at->parent())
      if (at->name == "IngameUI" || at->name == "PlayCanvas" || at->name == "MOK") {
        around.push_back(widget);
        break;
      }
  return around;
}

struct StageCase {
  const char* name;
  int32_t level;
};
using named_cases::PrintTo;

class StageFraming : public WindowShapesTest, public testing::WithParamInterface<StageCase> {};

TEST_P(StageFraming, TheStageSeenFromEveryOrbitLiesInsideTheAreaTheOverlayLeavesFree) {
  Play(GetParam().level);
  const engine::Camera* camera = engine::SceneCamera(world);
  ASSERT_TRUE(camera && camera->framed);
  auto* rig = camera->gameObject().GetComponent<engine::FollowCamera>();
  ASSERT_TRUE(rig);
  GuideBubble* speech = world.FindComponent<GuideBubble>();
  ASSERT_TRUE(speech && speech->bubble);
  for (float vertical : {0.5f, 0.0f, 1.0f}) {
    rig->yAxis.value = vertical;
    world.Frame();
    for (const Shape& shape : kShapes) {
      SCOPED_TRACE(std::string(shape.name) + " from the orbit at " + std::to_string(vertical));
      // The bubble has a band of its own above the stage on a portrait screen, and hangs under
      // the guide in the right-hand band on a wide one.
      speech->bubble->SetActive(true);
      const engine::ScreenRect free = engine::FreeArea(world, shape.size);
      ASSERT_TRUE(Within(free, engine::ScreenBounds(shape.size))) << Describe(free);
      EXPECT_LT(free.Size().x, shape.size.x) << "the whole screen: no frame found";
      for (const engine::GameObject* widget : PlayWidgets(world))
        EXPECT_FALSE(free.Overlaps(engine::UiRect(*widget, shape.size))) << widget->name << " lies over the stage's area";
      const std::optional<engine::SceneView> view = engine::SceneViewOf(world, shape.size);
      ASSERT_TRUE(view);
      engine::ScreenRect seen{glm::vec2(1e9f), glm::vec2(-1e9f)};
      for (const engine::Vec3& corner : engine::FramedCorners(*camera)) {
        const std::optional<glm::vec2> point = engine::OnScreen(*view, shape.size, corner);
        ASSERT_TRUE(point) << "a corner behind the camera";
        seen.min = glm::min(seen.min, *point);
        seen.max = glm::max(seen.max, *point);
      }
      EXPECT_TRUE(Within(seen, free)) << "stage " << Describe(seen) << " free " << Describe(free);
      // Fitted, not lost in it: the stage spans most of the free area one way or the other.
      EXPECT_GT(std::max(seen.Size().x / free.Size().x, seen.Size().y / free.Size().y), 0.6f) << Describe(seen);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, StageFraming,
                         testing::Values(StageCase{"SmallStage", 2}, StageCase{"LargestStage", 30}),
                         named_cases::ByName{});

}  // namespace
