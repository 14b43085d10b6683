#pragma once
#include "mechanics/CubeParts.h"

// The cube template's portal exit volume, laser beam and count labels.
class CubeTemplateParts final : public CubeParts {
 public:
  // The portal's exit volume, which is also the exit marker its twin reads.
  void BuildPortalExit(Cube& cube) const override;
  // The beam of a laser trap: the detector switches the drawn line on.
  void BuildLaserBeam(Cube& cube) const override;
  // The limited gold counter: one label on each face, looking outwards.
  void BuildCounter(Cube& cube) const override;
};
