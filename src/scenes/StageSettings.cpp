/*
 * Fits the outline, the walls and the camera to a cubic stage whose edge is N. StageInit first
 * makes sure of the size and of a wall template for it, and only then changes anything; each part
 * whose handle is empty is passed over. The sums place the stage's centre at (N - 1) / 2 on each
 * axis, the middle of cells that sit at 0 to N - 1.
 */
#include "scenes/StageSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "data/DataManager.h"
#include "platform/FollowCamera.h"
#include "platform/Log.h"
#include "platform/Render.h"
#include "platform/World.h"
#include "presentation/CameraPosition.h"

namespace {

// Nearest integer, ties to the even one (the default rounding mode).
float RoundHalfEven(float v) { return std::nearbyint(v); }

// The holder is emptied first, so running StageInit again replaces the wall instead of adding a
// second one. The copy gets the same local placement in every holder, and only the holder's
// position `at` differs between the six calls; its rotation is left as it is.
void PlaceWall(engine::World& world, engine::GameObject& holder, const engine::Template& wall, engine::Vec3 at) {
  for (engine::GameObject* child : holder.children()) world.Destroy(child);
  engine::GameObject* copy = world.Instantiate(wall, &holder);
  copy->SetLocalPosition({0.0f, 0.2f, 0.0f});
  copy->SetLocalRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
  copy->SetLocalScale({1.0f, 0.2f, 1.0f});
  for (engine::MeshRenderer* renderer : copy->GetComponentsInChildren<engine::MeshRenderer>(true))
    renderer->castShadows = false;
  holder.SetLocalPosition(at);
}

// The camera keeps the stage and its walls whole in view from the nearest of its orbits, on a
// screen of any shape.
void FrameStage(engine::FollowCamera& rig, float N) {
  auto* camera = rig.gameObject().GetComponent<engine::Camera>();
  if (!camera) return;
  // For N = 3 the centre is 1 and the reach 2, so the framed box runs from -1 to 3 on each axis.
  const engine::Vec3 centre((N - 1.0f) / 2.0f);
  const engine::Vec3 reach(N / 2.0f + 0.5f);  // the walls' outer faces
  camera->framed = true;
  camera->framedMin = centre - reach;
  camera->framedMax = centre + reach;
  float nearest = std::numeric_limits<float>::max();
  // An orbit is a height and a radius, so its distance from the middle is the hypotenuse of the
  // two. The smallest one is kept, as the view is tightest there.
  for (const engine::CameraOrbit& orbit : rig.orbits) nearest = std::min(nearest, std::hypot(orbit.height, orbit.radius));
  camera->framedDistance = nearest;
}

}  // namespace

bool StageSettings::StageInit() {
  if (!DataManager::instance) {
    engine::Log::Error("StageInit: there is no DataManager");
    return false;
  }
  const int32_t n = DataManager::instance->stageSize;
  const engine::Template* wall = nullptr;
  // n >= 3 is tested before the cast, or a smaller n would wrap round to a huge index. A size
  // without an entry and a template that doesn't load both leave `wall` null and end in the same
  // error.
  if (n >= 3 && static_cast<size_t>(n - 3) < walls.size()) wall = engine::Resources::LoadTemplate(walls[n - 3]);
  if (!wall) {
    engine::Log::Error(fmt::format("StageInit: no wall template for a stage of size {}", n));
    return false;
  }
  getNUM = n;
  const float N = static_cast<float>(n);

  if (Outline) {
    Outline->SetLocalScale({N, N, N});
    Outline->SetLocalPosition(engine::Vec3((N - 1.0f) / 2.0f));
  }

  if (CameraPosition* cam = cameraPosition.get()) {
    const float d = N / 2.0f + 0.2f;
    const std::pair<engine::Handle<engine::GameObject>, engine::Vec3> placements[] = {
        {cam->BottomWall, {0, -d, 0}}, {cam->TopWall, {0, d, 0}},  {cam->FrontWall, {0, 0, -d}},
        {cam->BackWall, {0, 0, d}},    {cam->RightWall, {d, 0, 0}}, {cam->LeftWall, {-d, 0, 0}},
    };
    for (const auto& [holder, at] : placements)
      if (holder) PlaceWall(world(), *holder, *wall, at);
    // This is how far the stage's centre lies from that of a stage of edge 3: 0 for N = 3, 0.5 for
    // 4 and 1 for 5.
    if (cam->Wall) cam->Wall->SetLocalPosition(engine::Vec3(N / 2.0f - 1.5f));
  }

  if (engine::FollowCamera* rig = cameraRig.get()) {
    // For N = 3, r is 3.6 rounded to 4. The top orbit's height is 4.5 rounded to the even 4, plus
    // 3.25, so 7.25; the middle radius is 6 + 4 = 10. The nearest orbit is then hypot(7.25, 4),
    // about 8.28.
    const float r = RoundHalfEven(N * 1.2f);
    for (auto& aim : rig->aims) aim.screenY = 0.5f;
    auto& top = rig->orbits[engine::FollowCamera::kTop];
    auto& middle = rig->orbits[engine::FollowCamera::kMiddle];
    auto& bottom = rig->orbits[engine::FollowCamera::kBottom];
    top = {RoundHalfEven(N * 1.5f) + 3.25f, r};
    middle = {0.0f, RoundHalfEven(r * 1.5f) + 4.0f};
    // Mirrors the top orbit, so `top` must be set before it. FrameStage comes last because it
    // reads all the orbits.
    bottom = {-top.height, r};
    FrameStage(*rig, N);
  }
  return true;
}
