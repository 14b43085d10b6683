#include <array>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "data/Enums.h"
#include "mechanics/Cube.h"
#include "platform/Animator.h"
#include "platform/Collider.h"
#include "platform/Render.h"
#include "platform/Resources.h"
#include "platform/World.h"
#include "presentation/MaskShaderOrder.h"
#include "scenes/CollisionLayers.h"
#include "scenes/CubeTemplateParts.h"
#include "scenes/GameTemplates.h"
#include "scenes/ModelParts.h"

// Every kind differs from the others by its colour and by its shape, so that the board reads the same
// to players who cannot tell the colours apart.

namespace {

using engine::GameObject;
using engine::MeshKind;
using MaterialRef = std::shared_ptr<engine::Material>;
using glm::vec3;
using glm::vec4;

constexpr float kBody = 0.9f;  // a cube's visible size; a little gap shows between neighbours

struct Paint {
  MaterialRef main;
  MaterialRef accent;
};

// The states the rules play on a kind's look.
void AddLookAnimations(GameObject& look) {
  // Static, so that the looks share one table of state lengths instead of holding a copy apiece.
  static const auto states = std::make_shared<const engine::Animator::StateLengths>(engine::Animator::StateLengths{
      {"Idle", 0.0f},
      {"TransferGold", 0.5f},
      {"TransferRed", 0.5f},
      {"TransferBlue", 0.5f},
      {"ObastacleDissolve", 4.0f},
      {"GrimyDissolve", 3.75f},
  });
  look.AddComponent<engine::Animator>()->ShareStates(states, "Idle");
}

GameObject& Body(GameObject& look, const MaterialRef& material, float size = kBody) {
  return AddPart(look, "Body", MeshKind::Cube, material, vec3(0.0f), vec3(size));
}

// For each face, an angle that turns a flat part (lying in the x-z plane) onto that face.
constexpr std::array<vec3, 6> kFaceTurns = {vec3(0, 0, -90), vec3(0, 0, 90), vec3(0, 0, 0),
                                            vec3(180, 0, 0), vec3(90, 0, 0), vec3(-90, 0, 0)};

void Gold(GameObject& look, const Paint& p) {
  Body(look, p.main);
  // A stud 0.06 thick centred at 0.46 spans 0.43 to 0.49: its base is sunk into the body, which
  // ends at 0.45, and 0.04 stands out.
  for (size_t f = 0; f < 6; ++f)
    AddPart(look, "Stud", MeshKind::Cube, p.accent, kFaces[f] * 0.46f, {0.3f, 0.06f, 0.3f}, kFaceTurns[f]);
}

void LimitGoldM(GameObject& look, const Paint& p) {
  Body(look, p.main);
  // At 0.94 wide the bands end at 0.47, just outside the body's 0.45, so their faces do not
  // coincide with it and flicker.
  for (float y : {-0.22f, 0.22f}) AddPart(look, "Band", MeshKind::Cube, p.accent, {0, y, 0}, {0.94f, 0.1f, 0.94f});
}

void LimitGoldCM(GameObject& look, const Paint& p) {
  Body(look, p.main, 0.7f);
  AddEdgeFrame(look, kBody - 0.08f, 0.08f, p.accent);
}

void FinishingPoint(GameObject& look, const Paint& p) {
  AddEdgeFrame(look, 0.96f, 0.05f, p.main);
  // Seen through the cubes in front of it and through the one resting on it.
  auto* outline = look.AddComponent<engine::Outline>();
  outline->light = {0.45f, 1.0f, 0.55f, 1.0f};
  outline->width = 0.03f;
  outline->border = 0.02f;
  outline->grow = 1.0f;
  AddPart(look, "Pad", MeshKind::Cube, p.accent, {0, -0.48f, 0}, {0.9f, 0.04f, 0.9f});
}

void Fire(GameObject& look, const Paint& p) {
  AddPart(look, "Body", MeshKind::Cube, p.main, vec3(0.0f), vec3(0.6f), {45, 45, 0});
  AddPart(look, "Core", MeshKind::Sphere, p.accent, vec3(0.0f), vec3(0.5f));
}

void FireNew(GameObject& look, const Paint& p) {
  const float sizes[] = {0.9f, 0.62f, 0.34f};
  // Three layers 0.3 high centred at -0.3, 0 and 0.3 fill the height from -0.45 to 0.45, the same
  // as a full body; the middle one takes the accent colour.
  for (int i = 0; i < 3; ++i)
    AddPart(look, "Step", MeshKind::Cube, i % 2 ? p.accent : p.main, {0, -0.3f + 0.3f * i, 0},
            {sizes[i], 0.3f, sizes[i]});
}

void Water(GameObject& look, const Paint& p) {
  AddPart(look, "Body", MeshKind::Sphere, p.main, vec3(0.0f), vec3(kBody));
  AddPart(look, "Shine", MeshKind::Sphere, p.accent, {0.2f, 0.25f, -0.3f}, vec3(0.25f));
}

// The body's main colour in kLooks has an alpha of 0.55, which is what lets the drop inside show
// through; an opaque colour would hide it.
void WaterNew(GameObject& look, const Paint& p) {
  AddPart(look, "Drop", MeshKind::Sphere, p.accent, vec3(0.0f), vec3(0.6f));
  Body(look, p.main);
}

// `axis` is 0, 1 or 2 and picks the direction the boards are stacked in. Boards 0.26 thick centred
// at -0.31, 0 and 0.31 leave gaps of 0.05, for example from 0.13 to 0.18, and the slightly smaller
// core shows through them in the accent colour.
void Planks(GameObject& look, const Paint& p, int axis) {
  AddPart(look, "Core", MeshKind::Cube, p.accent, vec3(0.0f), vec3(0.8f));
  for (float at : {-0.31f, 0.0f, 0.31f}) {
    vec3 position(0.0f), scale(kBody);
    position[axis] = at;
    scale[axis] = 0.26f;
    AddPart(look, "Plank", MeshKind::Cube, p.main, position, scale);
  }
}

void Wood(GameObject& look, const Paint& p) { Planks(look, p, 1); }

void WoodNew(GameObject& look, const Paint& p) { Planks(look, p, 0); }

void Blockwood(GameObject& look, const Paint& p) {
  // The main colour is passed for the core too, so the gaps do not stand out and the accent is
  // left to the two bands.
  Planks(look, {p.main, p.main}, 1);
  for (float x : {-0.25f, 0.25f}) AddPart(look, "Band", MeshKind::Cube, p.accent, {x, 0, 0}, {0.08f, 0.94f, 0.94f});
}

void Soil(GameObject& look, const Paint& p) {
  Body(look, p.main);
  // One bump per face, at fixed places, so that all soil cubes look alike.
  const vec3 bumps[] = {{0.45f, 0.15f, -0.2f}, {-0.45f, -0.2f, 0.1f}, {0.1f, 0.45f, 0.2f},
                        {-0.2f, -0.45f, -0.15f}, {0.2f, -0.1f, 0.45f}, {-0.15f, 0.2f, -0.45f}};
  for (vec3 at : bumps) AddPart(look, "Clod", MeshKind::Sphere, p.accent, at, vec3(0.22f));
}

void Obastacle(GameObject& look, const Paint& p) {
  Body(look, p.main);
  for (size_t f = 0; f < 6; ++f)
    for (float turn : {45.0f, -45.0f}) {
      // A bar 1.1 long and 0.1 wide turned by 45 degrees reaches (1.1 + 0.1) / 2 * 0.707, about
      // 0.42, to either side, so the cross stays within the face's 0.45.
      GameObject& bar = AddPart(look, "Cross", MeshKind::Cube, p.accent, kFaces[f] * 0.46f, {1.1f, 0.04f, 0.1f});
      // The right-hand rotation applies first: the bar is turned while still flat, then tipped
      // onto its face. Swapped, the 45 degrees would be about the cube's up axis instead of the
      // face's own.
      bar.SetLocalRotation(engine::EulerToQuat(kFaceTurns[f]) * engine::EulerToQuat({0, turn, 0}));
    }
}

void Grimy(GameObject& look, const Paint& p) {
  Body(look, p.main);
  for (float x : {-0.4f, 0.4f})
    for (float y : {-0.4f, 0.4f})
      for (float z : {-0.4f, 0.4f}) AddPart(look, "Blob", MeshKind::Sphere, p.accent, {x, y, z}, vec3(0.32f));
}

void LaserTrap(GameObject& look, const Paint& p) {
  Body(look, p.main);
  AddPart(look, "Plate", MeshKind::Cube, p.accent, {0, 0.46f, 0}, {0.5f, 0.04f, 0.5f});
  // The sphere's centre lies on the top surface, so half of it shows as a dome.
  AddPart(look, "Emitter", MeshKind::Sphere, p.accent, {0, 0.45f, 0}, vec3(0.34f));
}

void TestCube(GameObject& look, const Paint& p) {
  Body(look, p.main);
  // These are four corners of which no two share an edge, so each face shows two checks placed
  // diagonally. They reach 0.46, just past the body.
  for (vec3 at : {vec3(0.3f, 0.3f, 0.3f), vec3(-0.3f, -0.3f, 0.3f), vec3(-0.3f, 0.3f, -0.3f), vec3(0.3f, -0.3f, -0.3f)})
    AddPart(look, "Check", MeshKind::Cube, p.accent, at, vec3(0.32f));
}

// A gate on the face the portal looks out of (its up axis), and the pair's number as pips on the
// four sides.
void Portal(GameObject& look, const Paint& p, int pair) {
  static const MaterialRef frame = MakeMaterial({0.18f, 0.12f, 0.25f, 1.0f});
  Body(look, frame);
  for (int side = 0; side < 4; ++side) {
    vec3 at = side < 2 ? vec3(side ? 0.4f : -0.4f, 0.47f, 0) : vec3(0, 0.47f, side == 3 ? 0.4f : -0.4f);
    vec3 size = side < 2 ? vec3(0.1f, 0.06f, 0.9f) : vec3(0.9f, 0.06f, 0.1f);
    AddPart(look, "Gate", MeshKind::Cube, p.main, at, size);
  }
  GameObject& disc = AddPart(look, "Disc", MeshKind::Sphere, p.accent, {0, 0.46f, 0}, {0.7f, 0.04f, 0.7f});
  disc.AddComponent<MaskShaderOrder>();
  for (size_t f : {0, 1, 4, 5})
    for (int i = 0; i < pair; ++i) {
      float along = (i - (pair - 1) / 2.0f) * 0.18f;
      vec3 at = kFaces[f] * 0.46f + vec3(0, 0.2f, 0) + (f < 2 ? vec3(0, 0, along) : vec3(along, 0, 0));
      AddPart(look, "Pip", MeshKind::Sphere, p.main, at, vec3(0.15f));
    }
}

// A pair of colours: the usual one, and the one of the colour-blind look, drawn from a palette
// that stays apart under the common colour-vision deficiencies, with the body and its marks far
// apart in lightness so the marks read in grey too.
struct Colours {
  vec4 usual;
  vec4 colourBlind;
};

struct KindLook {
  CubeType kind;
  Colours main;
  Colours accent;
  void (*build)(GameObject&, const Paint&);
};

const KindLook kLooks[] = {
    {CubeType::Gold, {{0.98f, 0.78f, 0.15f, 1}, {0.94f, 0.89f, 0.26f, 1}}, {{1.0f, 0.95f, 0.6f, 1}, {0.2f, 0.18f, 0.05f, 1}}, Gold},
    {CubeType::LimitGoldM, {{0.95f, 0.6f, 0.1f, 1}, {0.9f, 0.62f, 0.0f, 1}}, {{0.35f, 0.2f, 0.05f, 1}, {1.0f, 1.0f, 1.0f, 1}}, LimitGoldM},
    {CubeType::LimitGoldCM, {{0.55f, 0.5f, 0.4f, 1}, {0.45f, 0.45f, 0.45f, 1}}, {{0.8f, 0.7f, 0.3f, 1}, {0.95f, 0.95f, 0.95f, 1}}, LimitGoldCM},
    {CubeType::FinishingPoint, {{0.2f, 0.85f, 0.35f, 1}, {0.0f, 0.62f, 0.45f, 1}}, {{0.6f, 1.0f, 0.7f, 0.6f}, {0.9f, 1.0f, 0.95f, 0.7f}}, FinishingPoint},
    {CubeType::Fire, {{0.95f, 0.25f, 0.1f, 1}, {0.84f, 0.37f, 0.0f, 1}}, {{1.0f, 0.85f, 0.2f, 1}, {1.0f, 1.0f, 0.7f, 1}}, Fire},
    {CubeType::Water, {{0.15f, 0.45f, 0.95f, 1}, {0.0f, 0.45f, 0.7f, 1}}, {{0.6f, 0.85f, 1.0f, 1}, {1.0f, 1.0f, 1.0f, 1}}, Water},
    {CubeType::Wood, {{0.55f, 0.35f, 0.17f, 1}, {0.6f, 0.42f, 0.25f, 1}}, {{0.3f, 0.18f, 0.07f, 1}, {0.1f, 0.06f, 0.02f, 1}}, Wood},
    {CubeType::Soil, {{0.45f, 0.32f, 0.2f, 1}, {0.36f, 0.3f, 0.24f, 1}}, {{0.28f, 0.2f, 0.11f, 1}, {0.8f, 0.75f, 0.7f, 1}}, Soil},
    {CubeType::Obastacle, {{0.32f, 0.33f, 0.38f, 1}, {0.3f, 0.3f, 0.3f, 1}}, {{0.12f, 0.12f, 0.14f, 1}, {0.95f, 0.95f, 0.95f, 1}}, Obastacle},
    {CubeType::Blockwood, {{0.5f, 0.3f, 0.12f, 1}, {0.85f, 0.8f, 0.7f, 1}}, {{0.2f, 0.2f, 0.22f, 1}, {0.05f, 0.05f, 0.05f, 1}}, Blockwood},
    {CubeType::Grimy, {{0.45f, 0.5f, 0.18f, 1}, {0.8f, 0.47f, 0.65f, 1}}, {{0.3f, 0.35f, 0.1f, 1}, {0.25f, 0.1f, 0.2f, 1}}, Grimy},
    {CubeType::LaserTrap, {{0.15f, 0.15f, 0.17f, 1}, {0.6f, 0.6f, 0.6f, 1}}, {{0.95f, 0.1f, 0.1f, 1}, {0.05f, 0.05f, 0.05f, 1}}, LaserTrap},
    {CubeType::TestCube, {{0.95f, 0.95f, 0.95f, 1}, {0.95f, 0.95f, 0.95f, 1}}, {{0.9f, 0.1f, 0.8f, 1}, {0.1f, 0.1f, 0.1f, 1}}, TestCube},
    {CubeType::FireNew, {{1.0f, 0.45f, 0.05f, 1}, {0.84f, 0.37f, 0.0f, 1}}, {{1.0f, 0.9f, 0.3f, 1}, {1.0f, 1.0f, 0.7f, 1}}, FireNew},
    {CubeType::WaterNew, {{0.3f, 0.75f, 0.95f, 0.55f}, {0.34f, 0.71f, 0.91f, 0.55f}}, {{0.05f, 0.3f, 0.7f, 1}, {0.0f, 0.2f, 0.4f, 1}}, WaterNew},
    {CubeType::WoodNew, {{0.8f, 0.6f, 0.35f, 1}, {0.85f, 0.72f, 0.5f, 1}}, {{0.5f, 0.32f, 0.15f, 1}, {0.2f, 0.12f, 0.05f, 1}}, WoodNew},
};

struct PortalLook {
  Colours main;
  Colours accent;
};

// The pairs differ by their number of pips as well as by their colour; in the colour-blind look
// their gates also step in lightness (all well above the dark frame, so the pips show), and
// their discs with them the other way round.
const PortalLook kPortalLooks[] = {
    {{{0.65f, 0.3f, 0.95f, 1}, {0.55f, 0.25f, 0.5f, 1}}, {{0.85f, 0.7f, 1.0f, 1}, {1.0f, 1.0f, 1.0f, 1}}},
    {{{0.1f, 0.8f, 0.75f, 1}, {0.3f, 0.62f, 0.85f, 1}}, {{0.6f, 1.0f, 0.95f, 1}, {0.55f, 0.6f, 0.65f, 1}}},
    {{{1.0f, 0.55f, 0.1f, 1}, {0.95f, 0.75f, 0.2f, 1}}, {{1.0f, 0.85f, 0.6f, 1}, {0.15f, 0.1f, 0.0f, 1}}},
    {{{1.0f, 0.4f, 0.7f, 1}, {0.94f, 0.89f, 0.26f, 1}}, {{1.0f, 0.8f, 0.9f, 1}, {0.5f, 0.45f, 0.3f, 1}}},
    {{{0.6f, 0.95f, 0.2f, 1}, {1.0f, 1.0f, 1.0f, 1}}, {{0.9f, 1.0f, 0.7f, 1}, {0.0f, 0.0f, 0.0f, 1}}},
};

// Every material of the kinds' looks, with its two colours; looks share their materials with every
// copy, so recolouring them recolours the board.
struct Recolourable {
  MaterialRef material;
  Colours colours;
};

std::vector<Recolourable>& KindMaterials() {
  static std::vector<Recolourable> materials;
  return materials;
}

// The look chosen last; the templates are made afresh with every board and keep it.
bool colourBlindShown = false;

vec4 Shown(const Colours& colours) { return colourBlindShown ? colours.colourBlind : colours.usual; }

MaterialRef KindMaterial(const Colours& colours) {
  MaterialRef material = MakeMaterial(Shown(colours));
  KindMaterials().push_back({material, colours});
  return material;
}

// The lambda outlives this call, so it captures the paint and the builder by value. The paint
// holds shared pointers, so copies made from one template use the same two materials.
void RegisterLook(std::string path, Paint paint, std::function<void(GameObject&, const Paint&)> build) {
  engine::Resources::RegisterTemplate(std::move(path), [paint, build](GameObject& root) {
    AddLookAnimations(root);
    build(root, paint);
  });
}

// The portal's exit volume, the laser trap's beam and the limited gold count come from
// CubeTemplateParts when a cube first needs them.
void BuildCube(GameObject& root) {
  // Cubes keep a plain pointer to this object, so it must outlive them; it has no fields and can
  // therefore serve all of them.
  static const CubeTemplateParts parts;
  root.tag = "Cube";
  root.layer = kCubeLayer;
  root.AddComponent<engine::Collider>(engine::ColliderShape::Box(vec3(kBody)));
  auto* cube = root.AddComponent<Cube>();
  // ShowUI is the state the counter's watcher follows, and its 2.5 seconds is the length of that
  // state.
  static const auto states = std::make_shared<const engine::Animator::StateLengths>(
      engine::Animator::StateLengths{{"Idle", 0.0f}, {"ShowUI", 2.5f}});
  root.AddComponent<engine::Animator>()->ShareStates(states, "Idle");
  cube->parts = &parts;
  cube->prototypeMoveCube = root.world().CreateObject("MoveSpot", &root);
}

void BuildWall(GameObject& root, int edge) {
  // The copy's own scale is set by the stage; the panel's size comes from here.
  GameObject& panel = *root.world().CreateObject("Panel", &root);
  // An edge of 5 gives a panel 6 by 1 by 6. The unit collider box below is sized by the same
  // scale.
  const float size = static_cast<float>(edge) + 1.0f;
  panel.SetLocalScale({size, 1.0f, size});
  panel.layer = kWallLayer;
  auto* renderer = panel.AddComponent<engine::MeshRenderer>();
  renderer->materials = {WallBaseMaterials().outside, WallBaseMaterials().inside};
  panel.AddComponent<engine::Collider>(engine::ColliderShape::Box(vec3(1.0f)));
}

}  // namespace

const WallMaterials& WallBaseMaterials() {
  // Made on the first call and shared from then on, so the panels hold the same two materials and
  // a change to one of them shows on all.
  static const WallMaterials pair{MakeMaterial({0.72f, 0.76f, 0.84f, 1.0f}), MakeMaterial({0.9f, 0.92f, 0.96f, 0.13f})};
  return pair;
}

void ShowColourBlindLook(bool shown) {
  colourBlindShown = shown;
  for (const Recolourable& entry : KindMaterials()) entry.material->color = Shown(entry.colours);
}

// Registration and look-up have to agree on this path: edge 5 gives "Board/Wall_5".
std::string WallTemplatePath(int edge) { return fmt::format("Board/Wall_{}", edge); }

void RegisterGameTemplates() {
  KindMaterials().clear();
  for (const KindLook& look : kLooks)
    RegisterLook("PrototypeCubes/" + std::string(ToString(look.kind)),
                 {KindMaterial(look.main), KindMaterial(look.accent)}, look.build);
  for (int pair = 1; pair <= 5; ++pair) {
    const PortalLook& look = kPortalLooks[pair - 1];
    RegisterLook(fmt::format("PrototypeCubes/Portal_{}", pair), {KindMaterial(look.main), KindMaterial(look.accent)},
                 [pair](GameObject& root, const Paint& paint) { Portal(root, paint, pair); });
  }
  engine::Resources::RegisterTemplate(kCubeTemplatePath, BuildCube);
  for (int edge = kSmallestWallEdge; edge <= kLargestWallEdge; ++edge)
    engine::Resources::RegisterTemplate(WallTemplatePath(edge), [edge](GameObject& root) { BuildWall(root, edge); });
}
