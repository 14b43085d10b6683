#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/Object.h"
#include "platform/Resources.h"

// Holds the particle-effect templates under their names and makes copies of them in the scene.
// The latest one created is the instance.
class ParticleManager : public engine::Component {
 public:
  static engine::Handle<ParticleManager> instance;

  using TemplateField = const engine::Template* ParticleManager::*;

  const engine::Template* explosion = nullptr;
  const engine::Template* explosionToFire = nullptr;
  const engine::Template* magicrunes = nullptr;
  // Names in the order they are entered. Entries read their field when used, so a template
  // assigned after creation still counts.
  std::vector<std::pair<std::string, TemplateField>> particleDict;

  void Awake() override;

  // The template of a name; null when the name is not in the table or its field is empty.
  const engine::Template* Effect(std::string_view name) const;

  // A copy of the named effect at `xyz`, unrotated and without parent. An empty name means none
  // and makes nothing; a name not in the table is logged and makes nothing. Returns the copy.
  engine::GameObject* CreateParticle(glm::vec3 xyz, std::string_view name);

  // Registers the three effects of the game as templates under "Particles/<name>" and points
  // the fields at them: what the scene set-up assigns.
  static void RegisterEffectTemplates();
  void AssignEffectTemplates();
};
