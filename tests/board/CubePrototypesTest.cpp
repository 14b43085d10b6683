/*
 * Feeds small kind definitions to ParseCubePrototype and checks either the kind and its move
 * permission or the exact reason for the refusal.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/CubePrototypes.h"

TEST(CubePrototypes, DefinitionsAreReadOrRefusedWithAReason) {
  struct Case {
    const char* text;
    std::optional<CubeType> kind;  // none: refused
    // The defaults serve the row that gives nothing but a kind: it may not move, and no error is
    // written.
    bool canMove = false;
    const char* error = "";
  };
  const Case cases[] = {
      {R"({"cubeType": 4, "canMove": true, "canRemoved": false, "canSpin": false, "description": "d"})", CubeType::Fire,
       true},
      {R"({"cubeType": "WaterNew"})", CubeType::WaterNew},
      {R"({"cubeType": "Diamond"})", std::nullopt, false, "\"cubeType\" \"Diamond\" names no cube kind"},
      {R"({"cubeType": 17})", std::nullopt, false, "\"cubeType\" 17 names no cube kind"},
      {R"({"cubeType": -1})", std::nullopt, false, "\"cubeType\" -1 names no cube kind"},
      {R"({"cubeType": 0, "canMove": "yes"})", std::nullopt, false, "\"canMove\" is not true or false"},
      {R"({"cubeType": 0, "description": 3})", std::nullopt, false, "\"description\" is not text"},
      {R"([1, 2])", std::nullopt, false, "the definition is not an object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    auto cube = ParseCubePrototype(nlohmann::json::parse(c.text), error);
    // Stops the test on a mismatch, because the lines below read *c.kind and need it to be present
    // whenever a cube is.
    ASSERT_EQ(cube.has_value(), c.kind.has_value());
    // Compared for accepted rows as well, where the error has to stay empty.
    EXPECT_EQ(error, c.error);
    if (!cube) continue;
    EXPECT_EQ(cube->cubeType, *c.kind);
    EXPECT_EQ(cube->canMove, c.canMove);
  }
}
