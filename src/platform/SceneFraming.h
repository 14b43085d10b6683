#pragma once
#include <array>
#include <optional>

#include <glm/glm.hpp>

#include "platform/UiLayout.h"

namespace engine {

class World;
class Camera;

inline constexpr float kNearPlane = 0.1f;
inline constexpr float kFarPlane = 300.0f;

// How the 3D scene is put on a screen: the camera's view and a projection whose centre may lie
// off the screen's middle.
struct SceneView {
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::mat4 ViewProjection() const { return projection * view; }
};

// The camera the scene is drawn with: the last enabled perspective camera under an active root.
const Camera* SceneCamera(const World& world);
// Where the 3D scene is fitted on the screen: the rectangle of the first visible SceneFrame of a UI
// root, or the whole screen without one.
ScreenRect FreeArea(const World& world, glm::vec2 screenSize);

// The camera's view (it looks along its +z; the view along -z) and a projection that shows its
// framed box whole and centred within `free`, never larger than the field of view over the
// screen's height gives.
SceneView FramedView(const Camera& camera, glm::vec2 screenSize, const ScreenRect& free);
// The scene's camera seen so on a screen of that size; none without a camera.
std::optional<SceneView> SceneViewOf(const World& world, glm::vec2 screenSize);

// The eight corners of a camera's framed box.
std::array<Vec3, 8> FramedCorners(const Camera& camera);
// A world point on the screen in pixels (from the bottom left), or none behind the eye.
std::optional<glm::vec2> OnScreen(const SceneView& view, glm::vec2 screenSize, Vec3 point);

}  // namespace engine
