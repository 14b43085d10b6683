#include "presentation/CameraPosition.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "data/DataManager.h"
#include "platform/FollowCamera.h"
#include "platform/Render.h"
#include "platform/World.h"

std::optional<glm::ivec3> CameraPosition::KeyStep(engine::KeyCode letter, Dir side) {
  using engine::KeyCode;
  if (letter == KeyCode::W) return glm::ivec3(0, 1, 0);
  if (letter == KeyCode::S) return glm::ivec3(0, -1, 0);
  // The four horizontal keys follow the side the viewer looks from; columns: right, left, up, down.
  struct Row {
    KeyCode key;
    std::array<glm::ivec3, 4> bySide;
  };
  static const std::array<Row, 4> kSideKeys{{
      {KeyCode::A, {glm::ivec3(0, 0, -1), glm::ivec3(0, 0, 1), glm::ivec3(1, 0, 0), glm::ivec3(-1, 0, 0)}},
      {KeyCode::D, {glm::ivec3(0, 0, 1), glm::ivec3(0, 0, -1), glm::ivec3(-1, 0, 0), glm::ivec3(1, 0, 0)}},
      {KeyCode::Q, {glm::ivec3(-1, 0, 0), glm::ivec3(1, 0, 0), glm::ivec3(0, 0, -1), glm::ivec3(0, 0, 1)}},
      {KeyCode::E, {glm::ivec3(1, 0, 0), glm::ivec3(-1, 0, 0), glm::ivec3(0, 0, 1), glm::ivec3(0, 0, -1)}},
  }};
  static_assert(static_cast<int>(Dir::right) == 0 && static_cast<int>(Dir::down) == 3);
  const auto row = std::find_if(kSideKeys.begin(), kSideKeys.end(), [letter](const Row& r) { return r.key == letter; });
  const auto column = static_cast<size_t>(side);
  if (row == kSideKeys.end() || column >= 4) return std::nullopt;
  return row->bySide[column];
}

namespace {

void SetOpacity(engine::Material& material, float alpha) { material.color.a = alpha; }

}  // namespace

void CameraPosition::Update() {
  CameraPosReset();
  VectorCalculate();
  if (!Wall || !Wall->activeInHierarchy()) return;
  WallInputs now = WallInputsNow();
  if (now == wallsFrom_) return;
  WallCalculate();
  // Read again because WallCalculate may switch walls on or off and so change the activity itself;
  // keeping the earlier value would force another pass next frame.
  now.activity = world().ActivityVersion();
  wallsFrom_ = now;
}

// Walls and materials are compared by address, so replacing one triggers a new pass, while editing
// a material's colour in place does not.
CameraPosition::WallInputs CameraPosition::WallInputsNow() const {
  return {vec,
          camPosition.y,
          dotValue,
          world().ActivityVersion(),
          {FrontWall.get(), BackWall.get(), LeftWall.get(), RightWall.get(), TopWall.get(), BottomWall.get()},
          {BaseOutMaterial.get(), BaseInMaterial.get(), FrontOutMaterial.get(), FrontInMaterial.get(),
           BackOutMaterial.get(), BackInMaterial.get(), LeftOutMaterial.get(), LeftInMaterial.get(),
           RightOutMaterial.get(), RightInMaterial.get(), TopOutMaterial.get(), TopInMaterial.get(),
           BottomOutMaterial.get(), BottomInMaterial.get()}};
}

void CameraPosition::LateUpdate() {
  if (!objectFollowed || RigPlacesNext()) return;
  // Reduced motion: the viewer keeps its place by the followed object instead of swinging after it.
  const float s = DataManager::CurrentAccess().reducedMotion ? 1.0f : std::clamp(smoothSpeed, 0.0f, 1.0f);
  const engine::Vec3 current = gameObject().position();
  const engine::Vec3 target = objectFollowed->position() + offset;
  gameObject().SetPosition(current + (target - current) * s);
}

// A rig added right after this component places the camera next in the late updates (components of
// one object are made together), over the follow step. Components are only ever added after the
// others, so once found the rig stays next for as long as it lives; it is looked for again only when
// the scene's activity has changed, as it does with every new component.
bool CameraPosition::RigPlacesNext() {
  if (!nextRig_ && rigSoughtAt_ != world().ActivityVersion()) {
    // Noted before the search, so a failed search is not repeated until the activity changes.
    rigSoughtAt_ = world().ActivityVersion();
    nextRig_ = NextRig();
  }
  return nextRig_ && nextRig_->PlacesThisFrame();
}

engine::FollowCamera* CameraPosition::NextRig() const {
  const auto& parts = gameObject().components();
  auto self = std::find_if(parts.begin(), parts.end(), [this](const auto& part) { return part.get() == this; });
  if (self == parts.end() || std::next(self) == parts.end()) return nullptr;
  engine::FollowCamera* rig = gameObject().GetComponent<engine::FollowCamera>();
  return rig == std::next(self)->get() ? rig : nullptr;
}

void CameraPosition::CameraPosReset() {
  camStaticPostion = gameObject().position();
  // With nothing followed the offset is zero, which leaves vec zero and every wall's alignment at
  // 0.
  camPosition = objectFollowed ? camStaticPostion - objectFollowed->position() : engine::Vec3(0.0f);
}

CameraPosition::Dir CameraPosition::SideOf(glm::vec2 direction, float& slope) {
  const float x = direction.x;
  const float z = direction.y;
  if (x == 0.0f) return z > 0.0f ? Dir::up : Dir::down;
  slope = z / x;
  if (slope >= -1.0f && slope <= 1.0f) return x > 0.0f ? Dir::right : Dir::left;
  // Here |slope| > 1, so x and slope having the same sign means z is positive: (-0.5, 0.87) has
  // slope -1.74 and gives up, (0.5, -0.87) gives down.
  if ((x > 0.0f) == (slope > 1.0f)) return Dir::up;
  return Dir::down;
}

void CameraPosition::VectorCalculate() {
  const glm::vec2 flat(camPosition.x, camPosition.z);
  const float length = glm::length(flat);
  // Directly above or below the object there is no flat direction; zero avoids dividing by almost
  // nothing, and SideOf then answers down and leaves slope as it was.
  vec = length > 0.00001f ? flat / length : glm::vec2(0.0f);
  camDir = SideOf(vec, slope);
}

// Alignment is the cosine between the viewer's direction and the wall's. A viewer at offset (3, 0,
// 4) has vec (0.6, 0.8), so the back (0.8) and right (0.6) walls are hidden while front and left
// stay.
void CameraPosition::WallCalculate() {
  SideWall(FrontWall, glm::dot(vec, vectorFront), FrontOutMaterial, FrontInMaterial);
  SideWall(BackWall, glm::dot(vec, vectorBack), BackOutMaterial, BackInMaterial);
  SideWall(LeftWall, glm::dot(vec, vectorLeft), LeftOutMaterial, LeftInMaterial);
  SideWall(RightWall, glm::dot(vec, vectorRight), RightOutMaterial, RightInMaterial);
  const float h = camPosition.y;
  SideWall(TopWall, h / 10.0f, TopOutMaterial, TopInMaterial);
  SideWall(BottomWall, h / -10.0f, BottomOutMaterial, BottomInMaterial);
}

// Top and bottom compare h against 10 × dotValue, which is the same test on h / 10.
void CameraPosition::SideWall(const engine::Handle<engine::GameObject>& holder, float alignment,
                              const MaterialRef& out, const MaterialRef& in) {
  if (!holder) return;
  if (alignment >= dotValue) {
    holder->SetActive(false);
    return;
  }
  holder->SetActive(true);
  WallFadeIO(holder->FirstChild(), alignment, out, in);
}

void CameraPosition::WallFadeIO(engine::GameObject* Obj, float value, const MaterialRef& materialOut,
                                const MaterialRef& materialIn) {
  if (!Obj) return;
  // Runs from 0 at the hiding threshold to 1 at a right angle and beyond 1 behind: with dotValue
  // 0.15, alignment 0.09 gives 0.4, so the outside fades to 0.4 and the inside to 0.052.
  const float t = (dotValue - value) / dotValue;
  const bool normal = t >= 0.8f;
  const MaterialRef& out = normal ? BaseOutMaterial : materialOut;
  const MaterialRef& in = normal ? BaseInMaterial : materialIn;
  if (!normal) {
    if (materialOut) SetOpacity(*materialOut, t * OutAlpha);
    if (materialIn) SetOpacity(*materialIn, t * InAlpha);
  }
  if (!out || !in) return;
  // Runs every frame for six walls: a body is walked only when its choice changes.
  auto known = std::find_if(shown_.begin(), shown_.end(), [Obj](const ShownPair& s) { return s.body == Obj; });
  if (known != shown_.end() && known->out == out.get() && known->in == in.get()) return;
  for (engine::MeshRenderer* body : Obj->GetComponentsInChildren<engine::MeshRenderer>(true)) {
    auto& shown = body->materials;
    if (shown.size() != 2 || shown[0] != out || shown[1] != in) shown = {out, in};
  }
  if (known == shown_.end()) {
    // Erasing invalidates known, which is why it is set again from the insertion before its pair
    // is written.
    std::erase_if(shown_, [](const ShownPair& s) { return !s.body; });
    known = shown_.insert(shown_.end(), ShownPair{Obj});
  }
  known->out = out.get();
  known->in = in.get();
}
