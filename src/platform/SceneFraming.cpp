/*
 * Works out the view and projection that show the 3D scene, and where a world point then lands on
 * the screen. SceneViewOf picks the camera and the area the UI leaves free, and FramedView turns
 * the two into matrices. A framed box is measured in slopes, offsets divided by depth, because a
 * slope times the focal length in pixels is a distance on the screen. That makes fitting the box a
 * matter of simple division.
 */
#include "platform/SceneFraming.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/Render.h"
#include "platform/Widgets.h"
#include "platform/World.h"

namespace engine {
namespace {

glm::mat4 ViewFrom(Vec3 eye, Quat rotation) {
  const glm::mat4 cameraMatrix = glm::translate(glm::mat4(1.0f), eye) * glm::mat4_cast(rotation);
  // The camera looks along its own +z while the projection expects -z in front, so z is mirrored
  // after the inverse: a point 5 units ahead ends up at -5.
  return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(cameraMatrix);
}

// A perspective projection with `focal` pixels for a slope of 1 and its centre at `centre` pixels.
glm::mat4 Projection(float focal, glm::vec2 centre, glm::vec2 screen) {
  glm::mat4 p(0.0f);
  p[0][0] = 2.0f * focal / screen.x;
  p[1][1] = 2.0f * focal / screen.y;
  // Depth ends up in w, so after the division a slope s lands at pixel focal * s + centre. On a
  // screen 800 wide with focal 400 and centre 500, slope 0.5 gives 0.75 after the division, which
  // is pixel 700.
  p[2][0] = 1.0f - 2.0f * centre.x / screen.x;
  p[2][1] = 1.0f - 2.0f * centre.y / screen.y;
  p[2][2] = -(kFarPlane + kNearPlane) / (kFarPlane - kNearPlane);
  p[2][3] = -1.0f;
  p[3][2] = -2.0f * kFarPlane * kNearPlane / (kFarPlane - kNearPlane);
  return p;
}

// The box's extent in slopes (x / depth, y / depth) as seen through `view`; none when part of it
// lies at or behind the eye.
struct Slopes {
  // The limits start inside out so that the first corner sets both.
  glm::vec2 min{std::numeric_limits<float>::max()};
  glm::vec2 max{std::numeric_limits<float>::lowest()};
};
std::optional<Slopes> SlopesOf(const std::array<Vec3, 8>& corners, const glm::mat4& view) {
  Slopes slopes;
  for (const Vec3& corner : corners) {
    const glm::vec4 p = view * glm::vec4(corner, 1.0f);
    const float depth = -p.z;
    if (depth <= kNearPlane) return std::nullopt;
    const glm::vec2 slope{p.x / depth, p.y / depth};
    slopes.min = glm::min(slopes.min, slope);
    slopes.max = glm::max(slopes.max, slope);
  }
  return slopes;
}

}  // namespace

const Camera* SceneCamera(const World& world) {
  const Camera* found = nullptr;
  for (const GameObject* root : world.Roots()) {
    if (!root->activeSelf()) continue;
    // No early exit: when several cameras qualify, the last one found is used.
    for (const Camera* camera : root->GetComponentsInChildren<Camera>())
      if (!camera->orthographic && camera->enabled()) found = camera;
  }
  return found;
}

ScreenRect FreeArea(const World& world, glm::vec2 screenSize) {
  for (const GameObject* root : world.Roots()) {
    if (!root->activeSelf() || !IsUiRoot(*root)) continue;
    // Unlike the camera search, the first visible frame wins; without one the whole screen counts
    // as free.
    for (const SceneFrame* frame : root->GetComponentsInChildren<SceneFrame>())
      if (frame->enabled() && IsUiVisible(frame->gameObject())) return UiRect(frame->gameObject(), screenSize);
  }
  return ScreenBounds(screenSize);
}

std::array<Vec3, 8> FramedCorners(const Camera& camera) {
  std::array<Vec3, 8> corners;
  for (int i = 0; i < 8; ++i)
    corners[i] = {i & 1 ? camera.framedMax.x : camera.framedMin.x, i & 2 ? camera.framedMax.y : camera.framedMin.y,
                  i & 4 ? camera.framedMax.z : camera.framedMin.z};
  return corners;
}

SceneView FramedView(const Camera& camera, glm::vec2 screenSize, const ScreenRect& free) {
  const GameObject& eye = camera.gameObject();
  // Keeps the divisions by the screen size valid for a window with no area.
  const glm::vec2 screen = glm::max(screenSize, glm::vec2(1.0f));
  // The view keeps the real eye position; only the fit below is measured from the framing
  // distance, which is why moving closer enlarges the box.
  SceneView shown{ViewFrom(eye.position(), eye.rotation()), {}};
  // The focal length that makes the field of view span the height: 60 degrees on 1080 pixels gives
  // 540 / tan(30°), about 935.
  const float widest = screen.y * 0.5f / std::tan(glm::radians(camera.fieldOfView) * 0.5f);
  if (!camera.framed) {
    shown.projection = Projection(widest, screen * 0.5f, screen);
    return shown;
  }
  // Fitted as seen from the framing distance: where the player zooms from, the box fits.
  const Vec3 centre = (camera.framedMin + camera.framedMax) * 0.5f;
  Vec3 from = eye.position();
  const Vec3 away = from - centre;
  // An eye at the box's centre has no direction to step back along, and normalising a zero vector
  // would give no usable position.
  if (camera.framedDistance > 0.0f && glm::length(away) > 1e-4f)
    from = centre + glm::normalize(away) * camera.framedDistance;
  const std::optional<Slopes> slopes = SlopesOf(FramedCorners(camera), ViewFrom(from, eye.rotation()));
  if (!slopes) {
    shown.projection = Projection(widest, free.Center(), screen);
    return shown;
  }
  const glm::vec2 span = glm::max(slopes->max - slopes->min, glm::vec2(1e-4f));
  // The smallest focal length satisfies every limit. With 935 from the field of view, a free area
  // of 1200 by 600 and spans of 1.5 and 1, the choices are 935, 800 and 600, so 600 is used and
  // the box covers 900 by 600 pixels.
  const float focal = std::min({widest, free.Size().x / span.x, free.Size().y / span.y});
  // The box's middle slope need not be 0, so the centre moves the other way: at 0.1 and focal 600
  // it shifts by 60 pixels, which puts the middle on the free area's centre.
  shown.projection = Projection(focal, free.Center() - focal * (slopes->min + slopes->max) * 0.5f, screen);
  return shown;
}

std::optional<SceneView> SceneViewOf(const World& world, glm::vec2 screenSize) {
  const Camera* camera = SceneCamera(world);
  if (!camera) return std::nullopt;
  return FramedView(*camera, screenSize, FreeArea(world, screenSize));
}

std::optional<glm::vec2> OnScreen(const SceneView& view, glm::vec2 screenSize, Vec3 point) {
  const glm::vec4 clip = view.ViewProjection() * glm::vec4(point, 1.0f);
  // A point level with or behind the eye has no place on the screen, and dividing by a negative w
  // would mirror it into view. Points in front but off the screen still get coordinates, outside 0
  // to the screen size; y counts upward from the bottom.
  if (clip.w <= 0.0f) return std::nullopt;
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  return (ndc * 0.5f + 0.5f) * screenSize;
}

}  // namespace engine
