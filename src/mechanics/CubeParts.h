#pragma once

class Cube;

// Builds the parts of a cube that only some kinds use, the first time the cube needs them: most
// cubes never become portals or laser traps, nor show a count, and should not carry those parts.
// Each part is built switched off, as a child of the cube, and recorded on it.
class CubeParts {
 public:
  virtual void BuildPortalExit(Cube& cube) const = 0;  // portalCollider
  virtual void BuildLaserBeam(Cube& cube) const = 0;   // LaserBeam
  // selfUI and its six selfUItext labels, shown while the cube's "ShowUI" state plays
  virtual void BuildCounter(Cube& cube) const = 0;

 protected:
  ~CubeParts() = default;
};
