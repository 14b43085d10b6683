// Opaque closed meshes are drawn with only their faces towards the camera. A mirrored copy winds
// its faces the other way round: its near faces must still hide what lies inside it, and be lit as
// the plain mesh's are.
#include <cstdlib>
#include <memory>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "platform/Render.h"
#include "platform/Renderer.h"
#include "platform/World.h"
#include "window/InAWindow.h"
#include "window/VirtualDisplay.h"

namespace {

using namespace engine;

constexpr glm::ivec2 kSize{160, 120};

void AddMesh(World& world, MeshKind kind, glm::vec3 scale, glm::vec4 colour) {
  GameObject* thing = world.CreateObject("Thing");
  auto* mesh = thing->AddComponent<MeshRenderer>();
  mesh->mesh = kind;
  mesh->material().color = colour;
  thing->SetLocalScale(scale);
}

// A mesh at the origin, seen from above, the left and the front, with a blue plate through its
// middle that stands out around it (or alone).
Picture Drawn(MeshKind kind, glm::vec3 scale, bool withPlate = true) {
  World world;
  GameObject* eye = world.CreateObject("Camera");
  eye->AddComponent<Camera>()->clearColor = {0.1f, 0.1f, 0.1f, 1.0f};
  const glm::vec3 at{-1.6f, 2.0f, -2.8f};
  eye->SetLocalPosition(at);
  eye->SetLocalRotation(glm::quatLookAtLH(glm::normalize(-at), glm::vec3(0.0f, 1.0f, 0.0f)));
  AddMesh(world, kind, scale, {0.8f, 0.55f, 0.3f, 1.0f});
  if (withPlate) AddMesh(world, MeshKind::Quad, {2.2f, 2.2f, 1.0f}, {0.05f, 0.1f, 0.9f, 1.0f});
  std::string error;
  std::unique_ptr<Renderer> renderer = MakeGlRenderer(error);
  if (!renderer) return {};
  renderer->Draw(world, kSize);
  return renderer->ReadFrame();
}

int BluePixels(const Picture& picture) {
  int count = 0;
  for (size_t i = 0; i + 3 < picture.rgba.size(); i += 4)
    if (picture.rgba[i + 2] > picture.rgba[i] + 60) ++count;
  return count;
}

struct Mirror {
  const char* name;
  MeshKind kind;
  glm::vec3 scale;
};

const Mirror kMirrors[] = {
    {"a cube mirrored in x", MeshKind::Cube, {-1.0f, 1.0f, 1.0f}},
    {"a cube mirrored in every axis", MeshKind::Cube, {-1.0f, -1.0f, -1.0f}},
    {"a cube turned half round by two negative axes", MeshKind::Cube, {-1.0f, -1.0f, 1.0f}},
    {"a sphere mirrored in z", MeshKind::Sphere, {1.0f, 1.0f, -1.0f}},
};

// The plate shows as much around a mirrored mesh as around the plain one, and less than with no
// mesh at all.
std::string Faults() {
  std::string faults;
  const int plateAlone = BluePixels(Drawn(MeshKind::Cube, glm::vec3(0.0f)));
  for (const Mirror& mirror : kMirrors) {
    const int plain = BluePixels(Drawn(mirror.kind, glm::vec3(1.0f)));
    const int mirrored = BluePixels(Drawn(mirror.kind, mirror.scale));
    if (plain > plateAlone - kSize.x * kSize.y / 40) faults += std::string(mirror.name) + ": the mesh hides too little\n";
    if (std::abs(mirrored - plain) > 30)
      faults += std::string(mirror.name) + ": " + std::to_string(mirrored) + " blue pixels, not " + std::to_string(plain) + "\n";
  }
  return faults;
}

// Pixels whose colour differs by more than a rounding's worth.
int PixelsApart(const Picture& a, const Picture& b) {
  if (a.rgba.size() != b.rgba.size()) return -1;
  int apart = 0;
  for (size_t i = 0; i + 3 < a.rgba.size(); i += 4)
    for (size_t c = 0; c < 3; ++c)
      if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > 8) {
        ++apart;
        break;
      }
  return apart;
}

std::string ShadingFaults() {
  std::string faults;
  for (const Mirror& mirror : kMirrors) {
    const int apart = PixelsApart(Drawn(mirror.kind, glm::vec3(1.0f), false), Drawn(mirror.kind, mirror.scale, false));
    // A silhouette pixel or two may fall the other way with the triangles' order.
    if (apart < 0 || apart > 20) faults += std::string(mirror.name) + ": " + std::to_string(apart) + " pixels shaded otherwise\n";
  }
  return faults;
}

// Mean brightness of a grey plate lying flat at the origin, seen from above (where the light comes
// from) or from below.
double PlateBrightness(bool fromAbove) {
  World world;
  GameObject* eye = world.CreateObject("Camera");
  eye->AddComponent<Camera>()->clearColor = {0.0f, 0.0f, 0.0f, 1.0f};
  const glm::vec3 at{0.0f, fromAbove ? 3.0f : -3.0f, -0.5f};
  eye->SetLocalPosition(at);
  eye->SetLocalRotation(glm::quatLookAtLH(glm::normalize(-at), glm::vec3(0.0f, 0.0f, 1.0f)));
  GameObject* plate = world.CreateObject("Plate");
  auto* mesh = plate->AddComponent<MeshRenderer>();
  mesh->mesh = MeshKind::Quad;
  mesh->material().color = {0.6f, 0.6f, 0.6f, 1.0f};
  plate->SetLocalScale({2.0f, 2.0f, 1.0f});
  plate->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
  std::string error;
  std::unique_ptr<Renderer> renderer = MakeGlRenderer(error);
  if (!renderer) return -1.0;
  renderer->Draw(world, kSize);
  const Picture picture = renderer->ReadFrame();
  double sum = 0.0;
  int lit = 0;
  for (size_t i = 0; i + 3 < picture.rgba.size(); i += 4)
    if (int value = picture.rgba[i] + picture.rgba[i + 1] + picture.rgba[i + 2]; value > 0) {
      sum += value / 3.0;
      ++lit;
    }
  return lit > kSize.x * kSize.y / 10 ? sum / lit : -1.0;
}

std::string LightFaults() {
  const double above = PlateBrightness(true), below = PlateBrightness(false);
  if (above < 0.0 || below < 0.0) return "the plate did not fill the view\n";
  if (!(above > below + 30.0))
    return "seen from above the plate is " + std::to_string(above) + ", from below " + std::to_string(below) + "\n";
  return "";
}

TEST(MeshFaces, AMirroredMeshIsShadedAsThePlainOne) {
  const VirtualDisplay display;
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start or accept a client within 20 s";
  EXPECT_EQ(InAWindow(display.name(), kSize, ShadingFaults), "");
}

TEST(MeshFaces, TheSideTurnedToTheLightIsTheLitOne) {
  const VirtualDisplay display;
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start or accept a client within 20 s";
  EXPECT_EQ(InAWindow(display.name(), kSize, LightFaults), "");
}

TEST(MeshFaces, AMirroredMeshHidesWhatLiesInsideItAsThePlainOne) {
  const VirtualDisplay display;
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start or accept a client within 20 s";
  EXPECT_EQ(InAWindow(display.name(), kSize, Faults), "");
}

}  // namespace
