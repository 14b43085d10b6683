#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Object.h"

namespace engine {

// What is drawn, as plain data on components; the renderer reads it, headless runs never do.

// Materials are shared: templates hand one material to many renderers, and changing it changes
// all of them.
struct Material {
  glm::vec4 color{1.0f};  // RGBA; alpha is the opacity
  std::string texture;    // resource path, empty for none
  int renderQueue = 2000;  // draw order, lower first: opaque geometry 2000, transparent 3000
  std::map<std::string, glm::vec2, std::less<>> textureScales;  // by texture slot ("_MainTex")

  glm::vec2 TextureScale(std::string_view slot) const;  // (1, 1) for a slot never scaled
  void SetTextureScale(std::string_view slot, glm::vec2 scale);
};

enum class MeshKind { Cube, Sphere, Quad };

class MeshFracture;

class MeshRenderer : public Component {
 public:
  MeshKind mesh = MeshKind::Cube;
  std::string shape;  // pattern or shape id within the kind; empty for the plain mesh
  // One per part of the mesh; the first serves the whole mesh when it has one part.
  std::vector<std::shared_ptr<Material>> materials{std::make_shared<Material>()};
  bool castShadows = true;
  // How the mesh breaks apart when its object is shattered; null for one that does not. Shared by
  // many renderers, it outlives them.
  const MeshFracture* fracture = nullptr;

  // The first material (made afresh if the list was emptied).
  Material& material();
};

// The edges of the object's unit cube drawn over the scene in two strokes, a wide dark one under
// a narrow light one, so they read on light and dark ground alike. Edges hidden behind other
// geometry are still drawn, faintly.
class Outline : public Component {
 public:
  glm::vec4 light{1.0f};
  glm::vec4 dark{0.14f, 0.11f, 0.2f, 1.0f};
  float width = 0.035f;  // of the light stroke, in units; the dark one is wider by `border` on each side
  float border = 0.025f;
  float hiddenAlpha = 0.35f;
  float grow = 1.03f;  // the box's size against the unit cube, so the strokes stand clear of a cube's faces
};

// Draws the object and everything under it raised by `height` units without moving it: a look,
// not a place, which rules and physics never see.
class RenderLift : public Component {
 public:
  float height = 0.0f;
};

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  glm::vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view's height in units when orthographic
  // A box the picture keeps whole, and centred, inside the area the UI leaves free (a SceneFrame
  // widget's rectangle), as it would be seen from `framedDistance` along the line the camera looks
  // from: coming nearer than that enlarges the picture, as a zoom should. Without one the view is
  // centred on the screen; the field of view spans the screen's height unless the box needs more.
  bool framed = false;
  Vec3 framedMin{0.0f};
  Vec3 framedMax{0.0f};
  float framedDistance = 0.0f;  // 0: from where the camera stands
};

enum class LightKind { Directional, Point };

class Light : public Component {
 public:
  LightKind kind = LightKind::Directional;  // directional lights shine along the object's forward
  glm::vec3 color{1.0f};
  float intensity = 1.0f;
  float range = 10.0f;  // point lights only
};

// How the finished picture is treated: the glow of bright parts (bloom) over the 3D scene and the
// bloom roots of the UI, exposure, colour and the darkening of the corners.
struct ScreenLook {
  float bloomIntensity = 0.0f;
  float bloomThreshold = 1.0f;  // brightness above which a pixel glows
  float exposure = 1.0f;
  float saturation = 1.0f;
  float vignette = 0.0f;  // 0 none, 1 black corners
  glm::vec3 tint{1.0f};
};

// The screen looks placed along the object's local x axis; the look at its current local x is used
// (blended between neighbours). Inactive, the picture is shown plain.
class ScreenEffects : public Component {
 public:
  struct Placed {
    float x;
    ScreenLook look;
  };
  // Off, nothing glows, whatever the looks say.
  static inline bool glowShown = true;

  std::vector<Placed> looks;  // by increasing x

  ScreenLook Current() const;

 private:
  ScreenLook Placing() const;  // the look at the object's place
};

class LineRenderer : public Component {
 public:
  std::vector<Vec3> points;  // world positions
  float width = 0.1f;
  glm::vec4 color{1.0f};  // tint, times the material's colour
  std::shared_ptr<Material> sharedMaterial = std::make_shared<Material>();

  Material& material();  // made afresh if it was cleared
  // Point `index`, adding points at the origin up to it when the line is shorter.
  void SetPosition(size_t index, Vec3 point);
  void SetTextureScale(std::string_view slot, glm::vec2 scale) { material().SetTextureScale(slot, scale); }
};

}  // namespace engine
