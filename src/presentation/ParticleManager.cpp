/*
 * Keeps one table of effects that drives the name lookup, the template registration and the
 * filling of the fields. RegisterEffectTemplates has to run before AssignEffectTemplates, which
 * loads the same paths; CreateParticle then finds a template by name and instantiates it.
 */
#include "presentation/ParticleManager.h"

#include "platform/Log.h"
#include "platform/ParticleEffect.h"
#include "platform/World.h"
#include "presentation/ParticleUtility.h"

engine::Handle<ParticleManager> ParticleManager::instance;

namespace {

struct EffectEntry {
  std::string_view name;
  ParticleManager::TemplateField field;
  float duration;  // seconds the effect plays before its copy removes itself
};

// A new effect needs a field in the class and a row here; the other steps loop over the table.
constexpr EffectEntry kEffects[] = {
    {"Explosion", &ParticleManager::explosion, 0.8f},
    {"ExplosionToFire", &ParticleManager::explosionToFire, 1.2f},
    {"MagicRune", &ParticleManager::magicrunes, 1.5f},
};

std::string TemplatePath(std::string_view name) { return "Particles/" + std::string(name); }

}  // namespace

void ParticleManager::Awake() {
  instance = this;
  // Emptied first so that a repeated Awake doesn't enter names twice.
  particleDict.clear();
  for (const EffectEntry& e : kEffects) particleDict.emplace_back(std::string(e.name), e.field);
}

const engine::Template* ParticleManager::Effect(std::string_view name) const {
  for (const auto& [key, field] : particleDict)
    if (key == name) return this->*field;
  return nullptr;
}

engine::GameObject* ParticleManager::CreateParticle(glm::vec3 xyz, std::string_view name) {
  if (name.empty()) return nullptr;
  const engine::Template* effect = Effect(name);
  // A listed name whose field is still null also ends up here and is logged.
  if (!effect) {
    engine::Log::Error("no particle effect \"" + std::string(name) + "\"");
    return nullptr;
  }
  return world().Instantiate(*effect, xyz, engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void ParticleManager::RegisterEffectTemplates() {
  for (const EffectEntry& e : kEffects) {
    float duration = e.duration;
    // The duration is captured by value, so the builder doesn't depend on the loop's variables.
    engine::Resources::RegisterTemplate(TemplatePath(e.name), [duration](engine::GameObject& root) {
      root.AddComponent<engine::ParticleEffect>()->duration = duration;
      root.AddComponent<ParticleUtility>();
    });
  }
}

void ParticleManager::AssignEffectTemplates() {
  for (const EffectEntry& e : kEffects) this->*e.field = engine::Resources::LoadTemplate(TemplatePath(e.name));
}
