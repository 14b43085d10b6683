// The main menu in a real window whose pointer rests on an entry when the game starts.
#include <SDL.h>

#include <string>

#include <glm/vec2.hpp>
#include <gtest/gtest.h>

#include "data/GameConfig.h"
#include "platform/UiLayout.h"
#include "platform/Widgets.h"
#include "platform/Window.h"
#include "platform/World.h"
#include "progress/TempFolders.h"
#include "scenes/GameScenes.h"
#include "ui/MenuController.h"
#include "window/InAWindow.h"
#include "window/VirtualDisplay.h"

namespace {

constexpr glm::ivec2 kSize{1280, 720};

void Frames(engine::World& world, engine::Window& window, int frames) {
  for (int i = 0; i < frames; ++i) {
    window.PumpEvents(world.input);
    world.Frame(1.0f / 60.0f);
  }
}

// The questionnaire entry is laid under the pointer before the window hands the game any event,
// as if the window had opened under it; the selection moves only once the pointer does.
std::string RestingPointerFaults(engine::Window& window) {
  engine::World world;
  world.input.SetScreenSize(kSize.x, kSize.y);
  LaunchGame(world, GameConfig::Read());
  world.Frames(2);
  const MenuController* menu = MenuController::instance.get();
  SDL_Window* sdl = SDL_GL_GetCurrentWindow();
  if (!menu || !menu->questionnaireTMP || !sdl) return "no main menu or no SDL window\n";
  int globalX = 0, globalY = 0, windowX = 0, windowY = 0;
  SDL_GetGlobalMouseState(&globalX, &globalY);
  SDL_GetWindowPosition(sdl, &windowX, &windowY);
  // Window points run from the top, the game's pixels from the bottom.
  const glm::vec2 pointer(static_cast<float>(globalX - windowX), static_cast<float>(kSize.y - (globalY - windowY)));
  if (pointer.x < 0 || pointer.y < 0 || pointer.x >= kSize.x || pointer.y >= kSize.y) return "the pointer is not over the window\n";
  engine::GameObject& entry = menu->questionnaireTMP->gameObject();
  auto* rect = entry.GetComponent<engine::RectTransform>();
  const engine::ScreenRect shown = engine::UiRect(entry, glm::vec2(kSize));
  const float scale = (shown.max.x - shown.min.x) / rect->size.x;
  rect->anchoredPosition += (pointer - shown.Center()) / scale;

  Frames(world, window, 30);
  std::string faults;
  if (menu->NowMode() != 0) faults += "the resting pointer selected entry " + std::to_string(menu->NowMode()) + "\n";
  SDL_WarpMouseInWindow(sdl, static_cast<int>(pointer.x) + 6, kSize.y - static_cast<int>(pointer.y));
  Frames(world, window, 30);
  if (menu->NowMode() != 2) faults += "the moving pointer did not select the questionnaire\n";
  return faults;
}

class MenuPointerTest : public TempFolders {};

TEST_F(MenuPointerTest, TheMenuOpensOnStartGameUnderAPointerRestingOnAnotherEntry) {
  const VirtualDisplay display;
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start or accept a client within 20 s";
  EXPECT_EQ(InAWindow(display.name(), kSize, RestingPointerFaults), "");
}

}  // namespace
