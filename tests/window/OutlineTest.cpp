// Outlines mark a cell on any ground, and through what stands in front of it; a lift raises what
// is drawn and nothing else.
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "platform/Render.h"
#include "platform/Renderer.h"
#include "platform/World.h"
#include "window/InAWindow.h"
#include "window/VirtualDisplay.h"

namespace {

using namespace engine;

constexpr glm::ivec2 kSize{160, 120};

// A camera five units in front of the origin, looking at it.
struct Stage {
  // Owns the camera and every object added later, so the pointers and references handed out last
  // only as long as the stage.
  World world;
  Camera* camera = nullptr;

  explicit Stage(glm::vec4 ground) {
    GameObject* eye = world.CreateObject("Camera");
    eye->SetPosition({0.0f, 0.0f, -5.0f});
    camera = eye->AddComponent<Camera>();
    camera->clearColor = ground;
  }

  // Smaller z is nearer the camera, which stands at z = -5. The reference returned lets a caller
  // go on to scale the cube or add components.
  GameObject& Cube(const char* name, glm::vec3 at, glm::vec4 colour) {
    GameObject& cube = *world.CreateObject(name);
    cube.SetPosition(at);
    cube.AddComponent<MeshRenderer>()->material().color = colour;
    return cube;
  }
};

struct Count {
  int dark = 0;
  int light = 0;
};

// Greys from 60 to 200 count as neither tone. The ground is counted too: white has luma 255 and
// lands in light, so only the tone opposite to the ground tells of a stroke.
Count Tones(const Picture& picture) {
  Count count;
  for (size_t i = 0; i < picture.rgba.size(); i += 4) {
    const int luma = (picture.rgba[i] * 3 + picture.rgba[i + 1] * 6 + picture.rgba[i + 2]) / 10;
    count.dark += luma < 60;
    count.light += luma > 200;
  }
  return count;
}

// The mean row (from the top) of the pixels that differ from the ground's colour.
double MeanRowOfDrawn(const Picture& picture) {
  double sum = 0.0, n = 0.0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const uint8_t* p = &picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4];
      // Works only on a black ground, as anything whose channels add up to more than 30 is taken
      // as drawn.
      if (p[0] + p[1] + p[2] > 30) {
        sum += y;
        n += 1.0;
      }
    }
  // With nothing drawn there is no mean, and -1 stands for that, as no real row is negative.
  return n > 0.0 ? sum / n : -1.0;
}

// Builds a new renderer for each picture, so nothing is carried over between the stages compared.
// Without a renderer the picture is empty.
Picture Drawn(Stage& stage) {
  std::string error;
  std::unique_ptr<Renderer> renderer = MakeGlRenderer(error);
  if (!renderer) return {};
  renderer->Draw(stage.world, kSize);
  return renderer->ReadFrame();
}

std::string OnEitherGround() {
  std::ostringstream faults;
  // Each ground is judged by the opposite tone alone; an empty picture counts 0 of both and so
  // fails on both.
  for (const glm::vec4 ground : {glm::vec4(1.0f), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)}) {
    Stage stage(ground);
    stage.world.CreateObject("Cell")->AddComponent<Outline>();
    const Count tones = Tones(Drawn(stage));
    // On white the dark stroke shows, on black the light one, along the edges seen.
    if (ground.r > 0.5f && tones.dark < 50) faults << "on white, only " << tones.dark << " dark pixels\n";
    if (ground.r < 0.5f && tones.light < 50) faults << "on black, only " << tones.light << " light pixels\n";
  }
  return faults.str();
}

std::string ThroughACubeInFront() {
  auto frame = [](bool outlined, float hiddenAlpha) {
    Stage stage({0.0f, 0.0f, 0.0f, 1.0f});
    // At z = -2 the wall stands between the camera and the cell at the origin. It has to cover the
    // whole cell: an edge showing beside it would change the picture even with hiddenAlpha at 0.
    stage.Cube("Wall", {0.0f, 0.0f, -2.0f}, {0.5f, 0.5f, 0.55f, 1.0f}).SetLocalScale(glm::vec3(2.0f));
    if (outlined) stage.world.CreateObject("Cell")->AddComponent<Outline>()->hiddenAlpha = hiddenAlpha;
    return Drawn(stage).rgba;
  };
  // The picture of the wall alone is the reference. The comparisons are byte for byte with no
  // tolerance, so a single changed channel is enough to tell the pictures apart.
  const auto plain = frame(false, 0.0f);
  std::string faults;
  if (frame(true, 0.35f) == plain) faults += "a hidden outline is not seen through the cube in front of it\n";
  if (frame(true, 0.0f) != plain) faults += "an outline with no hidden strength still shows through\n";
  return faults;
}

std::string RaisedByALift() {
  auto row = [](float height) {
    Stage stage({0.0f, 0.0f, 0.0f, 1.0f});
    stage.Cube("Held", glm::vec3(0.0f), {0.9f, 0.7f, 0.1f, 1.0f}).AddComponent<RenderLift>()->height = height;
    return MeanRowOfDrawn(Drawn(stage));
  };
  const double resting = row(0.0f), lifted = row(0.5f);
  std::ostringstream faults;
  // Rows count downwards, so a raised cube has the smaller mean row, and it must be more than 3
  // rows up. If neither picture shows a cube, both are -1 and the fault is reported.
  if (!(lifted < resting - 3.0)) faults << "lifted half a unit, the cube is drawn at row " << lifted << ", resting at " << resting << "\n";
  return faults.str();
}

TEST(Outlines, ReadOnLightAndDarkGroundShowFaintlyThroughWhatHidesThemAndALiftRaisesWhatIsDrawn) {
  const VirtualDisplay display;
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start or accept a client within 20 s";
  // Each check runs in a child process and window of its own, so a failure in one still leaves the
  // others to run on the same display.
  EXPECT_EQ(InAWindow(display.name(), kSize, OnEitherGround), "");
  EXPECT_EQ(InAWindow(display.name(), kSize, ThroughACubeInFront), "");
  EXPECT_EQ(InAWindow(display.name(), kSize, RaisedByALift), "");
}

}  // namespace
