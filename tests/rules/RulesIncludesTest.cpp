/*
 * Reads the rules files from disk and walks their includes depth first, failing once for each
 * chain that ends in a header whose name marks it as presentational. Nothing is compiled or
 * preprocessed, so an include inside a conditional block counts too. A second suite feeds known
 * names to the name check, because a pattern that matched nothing would let the first suite pass
 * without a word.
 */
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../NamedCases.h"

// The rules of play know nothing of the screen: no file of them reaches, through any chain of its
// includes, a header that draws, sounds, emits particles or tweens.

namespace {

namespace fs = std::filesystem;

// The macro must name the asset folder without a trailing slash: parent_path turns "/game/assets"
// into "/game", but "/game/assets/" into "/game/assets".
const fs::path kSource = fs::path(CUBESHIFT_ASSET_DIR).parent_path() / "src";

struct RulesFile {
  std::string name;
  std::string path;  // under src
};

// Kept by hand: a new rules file is checked as a starting point only once it has a row here.
const std::vector<RulesFile> kRulesFiles = {
    {"BoardStateHeader", "mechanics/BoardState.h"},     {"BoardRulesHeader", "mechanics/BoardRules.h"},
    {"BoardRulesSource", "mechanics/BoardRules.cpp"},   {"BoardSolverHeader", "mechanics/BoardSolver.h"},
    {"BoardSolverSource", "mechanics/BoardSolver.cpp"}, {"InputPlayerHeader", "mechanics/InputPlayer.h"},
    {"InputPlayerSource", "mechanics/InputPlayer.cpp"}, {"BoardQueryHeader", "mechanics/BoardQuery.h"},
    {"PathPredictionHeader", "mechanics/PathPrediction.h"},
    {"PathPredictionSource", "mechanics/PathPrediction.cpp"},
};

// Project headers of the screen, the speakers, particles and tweens, and the libraries beneath them.
bool Presentational(const std::string& include) {
  // Matched as the include is spelled, from the src folder, and to the end of the name. Platform
  // headers pass unless listed, so a new drawing or sounding one must be added.
  static const std::regex kProject(
      R"(^(presentation/.*|platform/(Render|Renderer|Gl\w*|Audio\w*|ParticleEffect|Tweens|Animator|MeshFracture|Window|VideoPlayer|Widgets|UiLayout)\.h)$)");
  // Anchored at the start only, so "SDL" covers "SDL2/SDL.h" as well as "SDL.h".
  static const std::regex kLibrary(R"(^(SDL|GL/|GLES|epoxy/|glad/))");
  return std::regex_search(include, kProject) || std::regex_search(include, kLibrary);
}

std::string ReadText(const fs::path& file) {
  // A file that does not open reads as empty text, which looks the same as a file without
  // includes.
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every chain of includes from `file` to a presentational header, as "a -> b -> c"; project
// headers are followed, each once.
void FindPresentational(const std::string& file, std::vector<std::string>& chain, std::set<std::string>& seen,
                        std::vector<std::string>& found) {
  static const std::regex kInclude(R"re(^\s*#\s*include\s*[<"]([^">]+)[">])re");
  const std::string text = ReadText(kSource / file);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (!std::regex_search(line, match, kInclude)) continue;
    const std::string include = match[1];
    // Comes before the test for existence, since library headers are not under src and would be
    // skipped there. Such a header is not put in `seen`, so each file that includes it adds its
    // own chain.
    if (Presentational(include)) {
      std::string path;
      for (const std::string& link : chain) path += link + " -> ";
      found.push_back(path + include);
      continue;
    }
    // Skips system and library headers, and headers already walked; the latter also ends include
    // cycles.
    if (!fs::exists(kSource / include) || !seen.insert(include).second) continue;
    // Pushed and popped around the call, so the next include of this file starts from the same
    // chain.
    chain.push_back(include);
    FindPresentational(include, chain, seen, found);
    chain.pop_back();
  }
}

using named_cases::PrintTo;

class RulesIncludes : public ::testing::TestWithParam<RulesFile> {};

TEST_P(RulesIncludes, ReachNoRenderingAudioParticleOrTweenHeader) {
  const RulesFile& rules = GetParam();
  // Without this a renamed file would read as empty and pass.
  ASSERT_TRUE(fs::exists(kSource / rules.path)) << rules.path;
  std::vector<std::string> chain{rules.path};
  std::set<std::string> seen{rules.path};
  std::vector<std::string> found;
  FindPresentational(rules.path, chain, seen, found);
  for (const std::string& path : found) ADD_FAILURE() << path;
}

INSTANTIATE_TEST_SUITE_P(EveryRulesFile, RulesIncludes, ::testing::ValuesIn(kRulesFiles), named_cases::ByName());

// The check itself sees what it is meant to see.
struct IncludeCase {
  std::string name;
  std::string include;
  bool presentational;
};

class PresentationalHeader : public ::testing::TestWithParam<IncludeCase> {};

TEST_P(PresentationalHeader, IsToldFromTheRest) {
  EXPECT_EQ(Presentational(GetParam().include), GetParam().presentational);
}

// The false rows guard against patterns grown too wide: Object.h and Log.h share a folder with
// drawing headers, and "glm/" differs from "GL/" by more than case.
INSTANTIATE_TEST_SUITE_P(
    Headers, PresentationalHeader,
    ::testing::ValuesIn(std::vector<IncludeCase>{
        {"AudioManager", "presentation/AudioManager.h", true},
        {"ParticleManager", "presentation/ParticleManager.h", true},
        {"Tweens", "platform/Tweens.h", true},
        {"ParticleEffect", "platform/ParticleEffect.h", true},
        {"Render", "platform/Render.h", true},
        {"GlScene", "platform/GlScene.h", true},
        {"Audio", "platform/Audio.h", true},
        {"Sdl", "SDL2/SDL.h", true},
        {"Gl", "GL/gl.h", true},
        {"ObjectModel", "platform/Object.h", false},
        {"Log", "platform/Log.h", false},
        {"LevelRecords", "data/LevelRecords.h", false},
        {"Glm", "glm/vec3.hpp", false},
    }),
    named_cases::ByName());

}  // namespace
