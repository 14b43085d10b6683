// `cmake --install` puts a game that runs from its prefix, wherever that is, and reads the
// assets installed with it.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "progress/TempFolders.h"

namespace {

namespace fs = std::filesystem;

class InstallTest : public TempFolders {
 protected:
  // Each call overwrites run.log, so Output shows the latest command only. Gives the exit code, or
  // -1 if the shell did not exit normally.
  int Run(const std::string& command) {
    const int status = std::system((command + " >" + (rootDir() / "run.log").string() + " 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Output() const {
    std::ifstream in(rootDir() / "run.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(InstallTest, TheInstalledGameRunsFromItsPrefixWithItsOwnAssets) {
  // Two steps up from the binary: out of its folder and into the build folder.
  const fs::path build = fs::path(CUBESHIFT_BIN).parent_path().parent_path();
  // The space is deliberate: paths with one have to work, hence the quotes in the commands.
  const fs::path prefix = rootDir() / "some where";
  ASSERT_EQ(Run("cmake --install '" + build.string() + "' --prefix '" + prefix.string() + "'"), 0) << Output();
  for (const char* file : {"bin/cubeshift", "share/applications/cubeshift.desktop",
                           "share/icons/hicolor/scalable/apps/cubeshift.svg", "share/cubeshift/assets/CubeData/Gold.json"})
    EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;

  // The installed title says where it came from; the source tree's does not.
  const fs::path table = prefix / "share/cubeshift/assets/Localization/en.json";
  std::ifstream in(table);
  std::string text(std::istreambuf_iterator<char>(in), {});
  const std::string title = "\"title\": \"Cubeshift\"";
  // Fatal, because replace throws when given the position of a text that was not found.
  ASSERT_NE(text.find(title), std::string::npos);
  text.replace(text.find(title), title.size(), "\"title\": \"Installed Cubeshift\"");
  std::ofstream(table) << text;

  const fs::path moved = rootDir() / "elsewhere";
  // The folder named at install time no longer exists after this, so a path fixed then would find
  // no assets.
  fs::rename(prefix, moved);
  // Started from the root folder, so the working directory cannot lead to the assets either.
  ASSERT_EQ(Run("cd / && ASAN_OPTIONS=detect_leaks=0 '" + (moved / "bin/cubeshift").string() +
                "' --headless --inputs wait:0.1 --ui-json"),
            0)
      << Output();
  // Only the edited table holds this title, so finding it shows which assets were read.
  EXPECT_NE(Output().find("Installed Cubeshift"), std::string::npos) << Output();
}

}  // namespace
