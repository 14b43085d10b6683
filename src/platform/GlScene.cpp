/*
 * Draws the world's objects in two steps that share lists filled by the first. DrawOpaque clears
 * the lists, works out the camera, walks the object tree to sort what it finds into them, and
 * draws the solid meshes. DrawSeeThrough then draws the rest against the depth those left:
 * transparent meshes, labels, beams, particles and outlines. It must follow DrawOpaque in the same
 * frame, while the world is unchanged, because the labels hold pointers to the world's texts.
 * Without a camera the lists stay empty and nothing is drawn.
 */
#include "platform/GlScene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/ParticleEffect.h"
#include "platform/Render.h"
#include "platform/RichText.h"
#include "platform/SceneFraming.h"
#include "platform/UiLayout.h"
#include "platform/Widgets.h"
#include "platform/World.h"

namespace engine {
namespace {

// The attribute locations must match those set up in the GlMeshes constructor; the matrix at 3
// takes up 3 to 6.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 10) in vec4 iColour;
layout(location = 11) in vec4 iParams;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
flat out vec4 vColour;  // one per instance: nothing to interpolate
flat out vec4 vParams;
void main() {
  vec4 world = iModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
  vUv = aUv;
  vColour = iColour;
  vParams = iParams;
  gl_Position = uViewProj * world;
})";

// Adds ambient, sun, fill, highlight, rim and glow. The highlight is the 40th power of s (32 + 8)
// and is not tinted by the colour. Where vParams.x is 1, the colour darkens to 0.72 at a face's
// border and is back to full a tenth of the way in.
const char* kMeshFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
flat in vec4 vColour;
flat in vec4 vParams;
uniform vec3 uLight;
uniform vec3 uEye;
uniform bool uMirrored;
out vec4 fragColour;
void main() {
  vec3 n = normalize(vNormal);
  // The view turns z around, so a face seen from its outside winds clockwise on the screen, and a
  // mirrored copy's the other way; a face seen from behind (a plate) is lit on the side shown.
  if (gl_FrontFacing != uMirrored) n = -n;
  vec3 v = normalize(uEye - vWorld);
  float diffuse = max(dot(n, uLight), 0.0);
  float fill = max(dot(n, normalize(vec3(-0.6, 0.3, 0.7))), 0.0) * 0.25;
  vec3 ambient = mix(vec3(0.28, 0.26, 0.3), vec3(0.45, 0.48, 0.55), n.y * 0.5 + 0.5);
  // Whole powers by multiplying: a software renderer pays dearly for pow().
  float s = max(dot(n, normalize(uLight + v)), 0.0);
  float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8, s32 = s16 * s16;
  float specular = s32 * s8 * 0.35;
  float r = 1.0 - max(dot(n, v), 0.0);
  float rim = r * r * r * 0.2;
  vec2 e = min(vUv, 1.0 - vUv);
  float edge = mix(1.0, 0.72 + 0.28 * smoothstep(0.0, 0.1, min(e.x, e.y)), vParams.x);
  vec3 lit = vColour.rgb * (ambient + diffuse * vec3(1.0, 0.96, 0.88) + fill) * edge;
  fragColour = vec4(lit + specular + rim * vColour.rgb + vColour.rgb * vParams.y, vColour.a);
})";

constexpr float kLabelFontPixels = 64.0f;
// Points from a surface towards the light. The shader uses it in dot products as it is, so it has
// to be of unit length.
const glm::vec3 kLight = glm::normalize(glm::vec3(0.45f, 1.0f, -0.6f));

// A point is scaled first, then rotated, then moved; another order would skew or shift the
// children.
glm::mat4 LocalMatrix(const GameObject& object) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), object.localPosition());
  m *= glm::mat4_cast(object.localRotation());
  return glm::scale(m, object.localScale());
}

// A steady pseudo-random number in [0, 1) for particle `i` of an effect.
float Hash(uint32_t seed, int i, int salt) {
  // The salt gives one particle several unrelated numbers from the same seed, one per property.
  uint32_t x = seed * 2654435761u ^ static_cast<uint32_t>(i * 40503 + salt * 9973);
  x ^= x >> 16;
  x *= 0x7feb352d;
  x ^= x >> 15;
  x *= 0x846ca68b;
  x ^= x >> 16;
  // 24 bits fit a float exactly, so the largest result is 16777215 / 16777216 and never rounds up
  // to 1.
  return static_cast<float>(x & 0xFFFFFF) / 16777216.0f;
}

struct ParticleStyle {
  int count;
  float speed;
  float gravity;  // negative rises
  float size;
  glm::vec4 from;
  glm::vec4 to;
};

// The first matching prefix wins, so "ExplosionToFire" must stand before "Explosion", which would
// match it too. Names with no match get a small white burst.
ParticleStyle StyleOf(const std::string& name) {
  if (name.starts_with("ExplosionToFire")) return {30, 1.2f, -1.5f, 0.35f, {1.0f, 0.8f, 0.2f, 1}, {0.9f, 0.15f, 0.05f, 0}};
  if (name.starts_with("Explosion")) return {26, 2.8f, 4.0f, 0.22f, {1.0f, 0.95f, 0.7f, 1}, {1.0f, 0.45f, 0.1f, 0}};
  if (name.starts_with("MagicRune")) return {22, 0.7f, -1.2f, 0.25f, {0.85f, 0.6f, 1.0f, 1}, {0.4f, 0.2f, 0.9f, 0}};
  if (name.starts_with("Glow")) return {6, 0.15f, 0.0f, 0.3f, {1.0f, 0.3f, 0.2f, 0.9f}, {1.0f, 0.1f, 0.1f, 0.4f}};
  if (name.starts_with("Sparks")) return {14, 1.6f, 3.0f, 0.15f, {1.0f, 1.0f, 0.6f, 1}, {1.0f, 0.5f, 0.1f, 0}};
  return {12, 1.0f, 1.0f, 0.2f, {1, 1, 1, 1}, {1, 1, 1, 0}};
}

// Corners go round the quad, and uv.x runs from corner 0 to corner 1. AddLine relies on that to
// stretch the pattern along a beam.
void PushQuad(std::vector<GlSprites::EffectVertex>& out, const glm::vec3 corners[4], glm::vec4 colour) {
  const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i : {0, 1, 2, 0, 2, 3}) out.push_back({corners[i], uvs[i], colour});
}

// A quad or one part of a two-material cube is open, so its back faces can come into view and must
// not be culled.
bool Closed(MeshKind kind, MeshPart part) { return kind != MeshKind::Quad && part == MeshPart::Whole; }

// An opaque closed mesh shows only its faces towards the camera: the far ones cost a software
// renderer their setup and often their pixels. The view turns the scene's z around, so the near
// faces wind clockwise on the screen; a mirrored copy's wind the other way.
void CullFarFaces(bool cull, bool mirrored) {
  if (!cull) return glDisable(GL_CULL_FACE);
  glEnable(GL_CULL_FACE);
  // The meshes wind counter-clockwise from outside, which GL calls front by default. With the
  // view's flip it is the far faces that count as front.
  glCullFace(mirrored ? GL_BACK : GL_FRONT);
}

// The inverse transpose keeps normals at right angles to surfaces under uneven scale: stretching x
// by 2 turns the normal (1, 1, 0) into (0.5, 1, 0). The shader restores its length. The model must
// be invertible, which AddMesh checks first.
MeshInstance Instance(const glm::mat4& model, glm::vec4 colour, bool edged) {
  const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
  return {model, normal[0], normal[1], normal[2], colour, {edged ? 1.0f : 0.0f, 0, 0, 0}};
}

}  // namespace

GlScene::GlScene(GlSprites& sprites, GlText& text, std::string& error)
    : sprites_(sprites), text_(text), meshProgram_(kMeshVertex, kMeshFragment, error) {}

glm::vec3 GlScene::BackgroundColour(const World& world) {
  const Camera* camera = SceneCamera(world);
  return camera ? glm::vec3(camera->clearColor) : glm::vec3(0.05f, 0.05f, 0.08f);
}

void GlScene::DrawOpaque(const World& world, glm::ivec2 size) {
  // Cleared before the camera check, so that a frame without a camera does not show the last one's
  // leftovers.
  opaque_.clear();
  transparent_.clear();
  labels_.clear();
  dots_.clear();
  beams_.clear();
  outlineSeen_.clear();
  outlineHidden_.clear();
  time_ = static_cast<float>(world.time.time);
  const Camera* camera = SceneCamera(world);
  if (!camera) return;

  const GameObject& eye = camera->gameObject();
  const glm::vec2 screen(size);
  viewProj_ = FramedView(*camera, screen, FreeArea(world, screen)).ViewProjection();
  // The eye and camera axes must be set before Collect, which measures distances and turns strips
  // and particles to face them.
  eye_ = eye.position();
  cameraRight_ = eye.rotation() * glm::vec3(1, 0, 0);
  cameraUp_ = eye.rotation() * glm::vec3(0, 1, 0);

  // Skipping an inactive or UI root skips its whole subtree.
  for (const GameObject* root : world.Roots())
    if (root->activeSelf() && !IsUiRoot(*root)) Collect(*root, glm::mat4(1.0f));

  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  DrawItems(opaque_, false);
  glDisable(GL_DEPTH_TEST);
}

void GlScene::DrawSeeThrough() {
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 gives 0.75, where the
  // colour factors would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Solid meshes still hide these, but they do not hide one another through the depth buffer.
  glDepthMask(GL_FALSE);
  DrawItems(transparent_, true);
  DrawLabels();
  // From here light is added up. The sum does not depend on order, so beams and particles need no
  // sorting.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE);
  sprites_.DrawEffects(beams_, viewProj_, 1, time_);
  sprites_.DrawEffects(dots_, viewProj_, 0, time_);
  DrawOutlines();
  // Turned back on because clearing the depth buffer obeys this mask too.
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
}

void GlScene::DrawOutlines() {
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_DEPTH_TEST);
  // The faint strokes are drawn everywhere, with no depth test; the full ones then go over them
  // where nothing is in front.
  sprites_.DrawEffects(outlineHidden_, viewProj_, 2, time_);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  sprites_.DrawEffects(outlineSeen_, viewProj_, 2, time_);
  // Back to GL's default comparison, which the mesh passes run with.
  glDepthFunc(GL_LESS);
}

void GlScene::Collect(const GameObject& object, const glm::mat4& parent) {
  glm::mat4 model = parent * LocalMatrix(object);
  // Multiplied from the left, the lift is along the world's y whatever the object's rotation or
  // scale. Children inherit it through the model passed on, and their own lifts add to it.
  if (const auto* lift = object.GetComponent<RenderLift>(); lift && lift->enabled())
    model = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, lift->height, 0.0f)) * model;
  for (const auto& component : object.components()) {
    const Component* c = component.get();
    if (!c->IsAlive() || !c->enabled()) continue;
    if (dynamic_cast<const MeshRenderer*>(c)) {
      AddMesh(object, model);
    } else if (const auto* outline = dynamic_cast<const Outline*>(c)) {
      AddOutline(*outline, model);
    } else if (const auto* line = dynamic_cast<const LineRenderer*>(c)) {
      AddLine(*line);
    } else if (const auto* effect = dynamic_cast<const ParticleEffect*>(c)) {
      if (!effect->IsStopped()) AddParticles(object, *effect, model);
    } else if (const auto* text = dynamic_cast<const Text*>(c)) {
      if (!text->text.empty()) labels_.push_back({text, model});
    }
  }
  for (const GameObject* child : object.children())
    if (child->activeSelf()) Collect(*child, model);
}

void GlScene::AddMesh(const GameObject& object, const glm::mat4& model) {
  const MeshRenderer& renderer = *object.GetComponent<MeshRenderer>();
  // Zero means the object is squashed flat and has no inverse for its normals; below zero means it
  // is mirrored and its faces wind the other way.
  const float determinant = glm::determinant(glm::mat3(model));
  if (std::fabs(determinant) < 1e-12f) return;
  // A cube with a single material is drawn whole, so it can be culled as a closed mesh. Materials
  // past the second are ignored.
  const bool twoParts = renderer.mesh == MeshKind::Cube && renderer.materials.size() >= 2;
  const float distance = glm::length(glm::vec3(model[3]) - eye_);
  for (size_t m = 0; m < (twoParts ? 2u : 1u); ++m) {
    const Material* material = m < renderer.materials.size() ? renderer.materials[m].get() : nullptr;
    // A missing or fully clear material drops that part alone, so a cube may be drawn without its
    // inner face.
    if (!material || material->color.a <= 0.0f) continue;
    const MeshPart part = twoParts ? (m == 0 ? MeshPart::Outer : MeshPart::Inner) : MeshPart::Whole;
    Item item{renderer.mesh, part, Instance(model, material->color, renderer.mesh == MeshKind::Cube),
              material->renderQueue, distance, determinant < 0.0f};
    // Either sign is enough: queue 2000 with alpha 1 is opaque, while queue 3000 or alpha 0.9 goes
    // to the sorted list.
    const bool seeThrough = material->renderQueue >= 2500 || material->color.a < 1.0f;
    (seeThrough ? transparent_ : opaque_).push_back(item);
  }
}

// Turns each pair of neighbouring points into a flat strip facing the eye. Points are used as
// world positions, without the object's matrix; fewer than two give nothing.
void GlScene::AddLine(const LineRenderer& line) {
  const glm::vec4 colour = line.color * (line.sharedMaterial ? line.sharedMaterial->color : glm::vec4(1.0f));
  for (size_t i = 1; i < line.points.size(); ++i) {
    const glm::vec3 a = line.points[i - 1], b = line.points[i];
    const glm::vec3 along = b - a;
    glm::vec3 side = glm::cross(along, (a + b) * 0.5f - eye_);
    // The cross product vanishes for a segment with no length or one pointing straight at the eye,
    // and cannot be normalised.
    if (glm::length(side) < 1e-6f) continue;
    // This is half the strip, so a width of 0.1 gives a strip 0.3 across.
    side = glm::normalize(side) * (line.width * 1.5f);
    const float length = glm::length(along);
    const glm::vec3 corners[4] = {a - side, b - side, b + side, a + side};
    const size_t first = beams_.size();
    PushQuad(beams_, corners, colour);
    // Makes u run in world units, 0 to 4 on a segment 4 long, so the pattern keeps its scale.
    // Starting at first leaves earlier segments alone.
    for (size_t v = first; v < beams_.size(); ++v) beams_[v].uv.x *= length;
  }
}

void GlScene::AddOutline(const Outline& outline, const glm::mat4& model) {
  // Half the side of the unit cube after growing: grow 1.1 gives 0.55.
  const float h = 0.5f * outline.grow;
  // The bits of i choose the side on x, y and z: corner 5 (1 + 4) is (h, -h, h).
  auto corner = [&](int i) {
    return glm::vec3(model * glm::vec4(i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h, 1.0f));
  };
  // Drawn a little towards the eye, so the strokes are not lost in the faces they run along.
  auto towardEye = [&](glm::vec3 p) { return p + glm::normalize(eye_ - p) * 0.06f; };
  // Half widths: width 0.04 with border 0.02 gives 0.04 dark and 0.02 light, leaving 0.02 of dark
  // showing on either side.
  const float dark = outline.width * 0.5f + outline.border;
  const float light = outline.width * 0.5f;
  // All the dark strokes come before the light ones, so no dark edge covers a light one where they
  // meet at a corner.
  for (int stroke = 0; stroke < 2; ++stroke) {
    const float half = stroke == 0 ? dark : light;
    const glm::vec4 colour = stroke == 0 ? outline.dark : outline.light;
    for (int a = 0; a < 8; ++a)
      for (int axis : {1, 2, 4}) {
        // An edge joins two corners that differ in one bit. Taking it from the end where the bit
        // is clear gives each of the 12 edges once.
        if (a & axis) continue;
        const glm::vec3 from = towardEye(corner(a)), to = towardEye(corner(a | axis));
        const glm::vec3 along = glm::normalize(to - from);
        glm::vec3 side = glm::cross(along, (from + to) * 0.5f - eye_);
        if (glm::length(side) < 1e-6f) continue;
        side = glm::normalize(side) * half;
        // Each stroke runs on past the corners by its half width, so the corners close.
        const glm::vec3 start = from - along * half, end = to + along * half;
        const glm::vec3 corners[4] = {start - side, end - side, end + side, start + side};
        PushQuad(outlineSeen_, corners, colour);
        PushQuad(outlineHidden_, corners, {colour.r, colour.g, colour.b, colour.a * outline.hiddenAlpha});
      }
  }
}

// Keeps no state per particle: each position follows from the seed and the elapsed time, so the
// same moment gives the same picture. Only the object's position counts, not its rotation or
// scale.
void GlScene::AddParticles(const GameObject& object, const ParticleEffect& effect, const glm::mat4& model) {
  const ParticleStyle style = StyleOf(object.name);
  const float t = effect.elapsed();
  // The lower limit avoids dividing by zero for an effect with no duration.
  const float life = std::max(effect.duration, 0.01f);
  const glm::vec3 origin(model[3]);
  const uint32_t seed = effect.seed();
  for (int i = 0; i < style.count; ++i) {
    // Particles appear during the first 30% of the life, so life - start below stays positive.
    const float start = Hash(seed, i, 1) * life * 0.3f;
    const float age = t - start;
    if (age < 0.0f) continue;
    // Late starters age faster, so all reach 1 together at the end: with life 2 and start 0.3, k
    // at t = 2 is 1.7 / 1.7.
    const float k = std::clamp(age / (life - start), 0.0f, 1.0f);
    // An even height and an even angle spread directions evenly over a sphere; two even angles
    // would crowd the poles. The height z is used as y.
    const float theta = Hash(seed, i, 2) * 6.2831853f, z = Hash(seed, i, 3) * 2.0f - 1.0f;
    const float r = std::sqrt(1.0f - z * z);
    const glm::vec3 direction{r * std::cos(theta), z, r * std::sin(theta)};
    const float speed = style.speed * (0.5f + Hash(seed, i, 4));
    const glm::vec3 at = origin + direction * speed * age - glm::vec3(0, 0.5f * style.gravity * age * age, 0);
    // Shrinks to 40% by the end: size 0.35 goes from a half width of 0.175 to 0.07.
    const float half = style.size * (1.0f - 0.6f * k) * 0.5f;
    const glm::vec3 corners[4] = {at - (cameraRight_ + cameraUp_) * half, at + (cameraRight_ - cameraUp_) * half,
                                  at + (cameraRight_ + cameraUp_) * half, at - (cameraRight_ - cameraUp_) * half};
    PushQuad(dots_, corners, glm::mix(style.from, style.to, k));
  }
}

// Sorts the list in place and draws neighbours of the same kind, part and mirroring in one
// instanced call.
void GlScene::DrawItems(std::vector<Item>& items, bool transparent) {
  if (items.empty()) return;
  if (transparent)
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
      // Blending needs the far ones first within a queue; equal ones keep the order they were
      // collected in.
      return a.queue != b.queue ? a.queue < b.queue : a.distance > b.distance;
    });
  else
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
      // Colour and distance do not matter here, since depth settles what is seen, so grouping like
      // with like gives the fewest calls.
      return std::tie(a.kind, a.part, a.mirrored) < std::tie(b.kind, b.part, b.mirrored);
    });
  meshProgram_.Use();
  meshProgram_.Set("uViewProj", viewProj_);
  meshProgram_.Set("uLight", kLight);
  meshProgram_.Set("uEye", eye_);
  std::vector<MeshInstance> run;
  for (size_t i = 0; i < items.size();) {
    size_t j = i;
    run.clear();
    // Only adjacent items join a run, which keeps the far-to-near order: cube, cube, sphere, cube
    // takes three calls. Mirroring splits runs because culling and uMirrored are set per call.
    while (j < items.size() && items[j].kind == items[i].kind && items[j].part == items[i].part &&
           items[j].mirrored == items[i].mirrored)
      run.push_back(items[j++].instance);
    // See-through meshes keep their far faces, which show through the near ones.
    CullFarFaces(!transparent && Closed(items[i].kind, items[i].part), items[i].mirrored);
    meshProgram_.Set("uMirrored", items[i].mirrored ? 1 : 0);
    meshes_.Draw(items[i].kind, items[i].part, run.data(), static_cast<int>(run.size()));
    i = j;
  }
  // Labels, beams and particles drawn later may wind either way, so culling must not stay on.
  glDisable(GL_CULL_FACE);
}

// Labels lie in their object's x-y plane, readable from -z, fontSize / 48 units high.
void GlScene::DrawLabels() {
  for (const Label& label : labels_) {
    const bool cjk = HasCjk(label.text->text);
    const GlTexture* texture = text_.Get(label.text->text, static_cast<int>(kLabelFontPixels), cjk);
    // A label with no texture is left out for this frame.
    if (!texture) continue;
    const float height = label.text->fontSize / 48.0f;
    // Width follows the texture's shape: fontSize 48 with a 200 x 50 texture gives a label 4 wide
    // and 1 high.
    const float width = height * static_cast<float>(texture->size.x) / static_cast<float>(texture->size.y);
    // The shift by half the size centres the text on the object, and the small step in -z lifts it
    // towards the reader, off a surface in the same plane.
    glm::mat4 placed = glm::translate(label.model, glm::vec3(-width * 0.5f, -height * 0.5f, -0.01f));
    placed = glm::scale(placed, glm::vec3(width, height, 1.0f));
    sprites_.DrawTextured(texture->id, viewProj_ * placed, label.text->colour);
  }
}

}  // namespace engine
