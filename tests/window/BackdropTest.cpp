// The renderer keeps the UI behind the 3D scene as a picture between frames: whatever changes in it,
// the next frame must show what a renderer drawing that world for the first time shows.
#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "platform/Render.h"
#include "platform/Renderer.h"
#include "platform/UiLayout.h"
#include "platform/Widgets.h"
#include "platform/World.h"
#include "window/InAWindow.h"
#include "window/VirtualDisplay.h"

namespace {

using namespace engine;

// A camera's colour with a see-through panel and a caption over it, all behind the scene.
struct Backdrop {
  // The raw pointers below lead to objects inside this world and are valid only as long as it
  // lives.
  World world;
  Camera* camera = nullptr;
  GameObject* panel = nullptr;
  RectTransform* panelRect = nullptr;
  Image* image = nullptr;
  Text* caption = nullptr;
  // The size handed to Draw; changing it leaves the window itself at its first size.
  glm::ivec2 size{160, 90};

  Backdrop() {
    camera = world.CreateObject("Camera")->AddComponent<Camera>();
    camera->clearColor = {0.2f, 0.3f, 0.4f, 1.0f};
    GameObject* root = world.CreateObject("Backdrop");
    root->AddComponent<Canvas>()->sortingOrder = -10;
    panel = world.CreateObject("Panel", root);
    panelRect = panel->AddComponent<RectTransform>();
    panelRect->size = {960.0f, 540.0f};
    image = panel->AddComponent<Image>();
    // Not fully opaque, so a change of the camera's colour must show through the panel as well as
    // around it.
    image->colour = {0.9f, 0.2f, 0.1f, 0.8f};
    GameObject* line = world.CreateObject("Caption", root);
    line->AddComponent<RectTransform>()->size = {1600.0f, 300.0f};
    caption = line->AddComponent<Text>();
    caption->text = "Meadow";
    caption->fontSize = 200.0f;
  }
};

struct Change {
  const char* name;
  std::function<void(Backdrop&)> apply;
};

// Each entry alters a single input of the kept picture, so a failure names the one the renderer
// missed. The last changes the picture's length too: 160 x 90 x 4 = 57600 bytes become 128 x 72 x
// 4 = 36864.
const Change kChanges[] = {
    {"the panel's colour", [](Backdrop& b) { b.image->colour = {0.1f, 0.3f, 0.9f, 0.8f}; }},
    {"the panel's place", [](Backdrop& b) { b.panelRect->anchoredPosition = {300.0f, 150.0f}; }},
    {"the panel hidden", [](Backdrop& b) { b.panel->SetActive(false); }},
    {"the caption's text", [](Backdrop& b) { b.caption->text = "Dusk Lake"; }},
    {"the camera's colour", [](Backdrop& b) { b.camera->clearColor = {0.6f, 0.1f, 0.5f, 1.0f}; }},
    {"the size drawn", [](Backdrop& b) { b.size = {128, 72}; }},
};

Picture Drawn(Renderer& renderer, const Backdrop& backdrop) {
  renderer.Draw(backdrop.world, backdrop.size);
  return renderer.ReadFrame();
}

// What goes wrong with one change, or nothing.
std::string Fault(const Change& change) {
  std::string error;
  // This renderer lives through the change and may hold on to its picture. If it cannot be made,
  // the reason is returned as the fault.
  std::unique_ptr<Renderer> kept = MakeGlRenderer(error);
  if (!kept) return error;
  Backdrop backdrop;
  const Picture first = Drawn(*kept, backdrop);
  // The second draw is the first that can reuse a kept picture, and it must match to the byte.
  const Picture before = Drawn(*kept, backdrop);
  if (before.rgba != first.rgba) return "the second frame of an unchanged world differs from the first";
  change.apply(backdrop);
  const Picture after = Drawn(*kept, backdrop);
  // Made only after the change, so it has nothing kept and serves as the reference.
  std::unique_ptr<Renderer> fresh = MakeGlRenderer(error);
  if (!fresh) return error;
  const Picture expected = Drawn(*fresh, backdrop);
  // Checked first, because a change that leaves the picture as it was would prove nothing about
  // redrawing.
  if (after.rgba == before.rgba) return std::string(change.name) + ": the picture did not change at all";
  if (after.rgba != expected.rgba) return std::string(change.name) + ": not the picture a fresh renderer draws";
  return {};
}

TEST(Backdrop, TheNextFrameFollowsEveryChangeBehindTheScene) {
  const VirtualDisplay display;
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start or accept a client within 20 s";
  // The body runs in a child process, where a failed expectation would not reach this test, so
  // faults come back as text. Every change gets its own backdrop and renderers, and one fault does
  // not hide the next.
  EXPECT_EQ(InAWindow(display.name(), {160, 90}, [] {
              std::string faults;
              for (const Change& change : kChanges)
                if (const std::string fault = Fault(change); !fault.empty()) faults += fault + "\n";
              return faults;
            }),
            "");
}

}  // namespace
