// In the colour-blind look every cube kind and every portal pair must read apart without its hue:
// each is drawn alone, the pictures are turned to grey, and no two may be alike.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "data/Enums.h"
#include "platform/Render.h"
#include "platform/Renderer.h"
#include "platform/World.h"
#include "scenes/GameTemplates.h"
#include "window/InAWindow.h"
#include "window/VirtualDisplay.h"

namespace {

using namespace engine;

constexpr glm::ivec2 kSize{96, 96};
// A pixel counts only when its greys differ by 25 or more, since the test is strictly greater.
constexpr int kGreyApart = 24;                           // of 255: more than shading noise
// 96 * 96 / 50 comes to 184 in whole numbers, so a pair with 183 such pixels fails and one with
// 184 passes.
constexpr int kPixelsApart = kSize.x * kSize.y / 50;     // 2 % of the picture

struct Look {
  std::string name;
  std::string path;
};

// Walks the enum by value, so the kinds must run without gaps from 0 to WoodNew, and each ToString
// name must also be the last part of a template path.
std::vector<Look> Looks() {
  std::vector<Look> looks;
  for (int32_t kind = 0; kind <= static_cast<int32_t>(CubeType::WoodNew); ++kind) {
    const auto type = static_cast<CubeType>(kind);
    // The plain portal is left out because the loop below adds its five numbered pairs instead.
    if (type == CubeType::Portal) continue;
    looks.push_back({std::string(ToString(type)), "PrototypeCubes/" + std::string(ToString(type))});
  }
  for (int pair = 1; pair <= 5; ++pair)
    looks.push_back({fmt::format("portal pair {}", pair), fmt::format("PrototypeCubes/Portal_{}", pair)});
  return looks;
}

// One look at the origin, seen from above, the left and the front, as grey levels.
std::vector<int> GreyPicture(Renderer& renderer, const std::string& path) {
  // A fresh world for each call keeps earlier cubes out of the picture; only the renderer is
  // shared.
  World world;
  GameObject* eye = world.CreateObject("Camera");
  eye->AddComponent<Camera>()->clearColor = {0.5f, 0.5f, 0.5f, 1.0f};
  const glm::vec3 at{-1.4f, 1.8f, -2.4f};
  eye->SetLocalPosition(at);
  eye->SetLocalRotation(glm::quatLookAtLH(glm::normalize(-at), glm::vec3(0.0f, 1.0f, 0.0f)));
  if (!world.Instantiate(path)) return {};
  renderer.Draw(world, kSize);
  const Picture picture = renderer.ReadFrame();
  std::vector<int> grey;
  for (size_t i = 0; i + 3 < picture.rgba.size(); i += 4)
    grey.push_back((299 * picture.rgba[i] + 587 * picture.rgba[i + 1] + 114 * picture.rgba[i + 2]) / 1000);
  return grey;
}

// An empty picture compares as 0 pixels apart, so a look that could not be drawn is also reported
// against every other look.
int PixelsApart(const std::vector<int>& a, const std::vector<int>& b) {
  int apart = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) apart += std::abs(a[i] - b[i]) > kGreyApart;
  return apart;
}

std::string Faults() {
  std::string error;
  std::unique_ptr<Renderer> renderer = MakeGlRenderer(error);
  if (!renderer) return error;
  RegisterGameTemplates();
  // Switched on before the first picture, so that all of them show the same look.
  ShowColourBlindLook(true);
  const std::vector<Look> looks = Looks();
  std::vector<std::vector<int>> pictures;
  std::string faults;
  for (const Look& look : looks) {
    pictures.push_back(GreyPicture(*renderer, look.path));
    if (pictures.back().size() != static_cast<size_t>(kSize.x * kSize.y)) faults += look.name + ": not drawn\n";
  }
  for (size_t a = 0; a < looks.size(); ++a)
    for (size_t b = a + 1; b < looks.size(); ++b)
      if (const int apart = PixelsApart(pictures[a], pictures[b]); apart < kPixelsApart)
        faults += fmt::format("{} and {}: only {} pixels apart in grey\n", looks[a].name, looks[b].name, apart);
  return faults;
}

TEST(ColourBlindLook, EveryKindAndPortalPairDiffersInGrey) {
  const VirtualDisplay display;
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start or accept a client within 20 s";
  EXPECT_EQ(InAWindow(display.name(), kSize, Faults), "");
}

}  // namespace
