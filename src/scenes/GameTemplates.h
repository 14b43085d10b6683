#pragma once
#include <memory>
#include <string>

// Template paths of the board.
inline constexpr const char* kCubeTemplatePath = "Board/Cube";
inline constexpr int kSmallestWallEdge = 3;
inline constexpr int kLargestWallEdge = 10;
std::string WallTemplatePath(int edge);  // "Board/Wall_<edge>"

namespace engine {
struct Material;
}
struct WallMaterials {
  std::shared_ptr<engine::Material> outside;
  std::shared_ptr<engine::Material> inside;
};
// The pair every wall is drawn with; the same objects on every call.
const WallMaterials& WallBaseMaterials();

// Registers every template of the game: the cube, the look of each cube kind ("PrototypeCubes/<kind>",
// portals "PrototypeCubes/Portal_1" to "_5") and the walls. Calling it again changes nothing.
void RegisterGameTemplates();
// Recolours every kind's look, on the board and in the templates, for the colour-blind look (true)
// or the usual one.
void ShowColourBlindLook(bool shown);
