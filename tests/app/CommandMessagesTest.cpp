// What the command line says when it refuses: the bound or the reason, in words a person reads.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/Files.h"
#include "progress/TempFolders.h"

namespace {

const std::filesystem::path kTests = std::filesystem::path(CUBESHIFT_ASSET_DIR).parent_path() / "tests";

struct Outcome {
  int status;
  std::string said;  // stdout and stderr together
};

Outcome Command(const std::string& arguments) {
  const std::string command = std::string(CUBESHIFT_BIN) + " " + arguments + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string said;
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) said.append(buffer, n);
  const int status = ::pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, said};
}

using CommandMessagesTest = TempFolders;

TEST_F(CommandMessagesTest, ANumberOutOfRangeIsRefusedInPlainNumbers) {
  const std::string level = (kTests / "solver/levels/detour.json").string();
  for (const char* option : {"--time-limit 1e400", "--time-limit -5", "--time-limit nan", "--max-pushes 0"}) {
    SCOPED_TRACE(option);
    const Outcome refused = Command("solve " + level + " " + option);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.said.find("wants a number above 0"), std::string::npos) << refused.said;
    EXPECT_LT(refused.said.size(), 300u) << refused.said;
    EXPECT_EQ(refused.said.find("0000000000"), std::string::npos) << refused.said;
  }
}

TEST_F(CommandMessagesTest, AFileThatCannotBeReadIsNamedWithItsReason) {
  const std::filesystem::path large = rootDir() / "large-inputs.txt";
  std::ofstream(large).put('+');
  std::filesystem::resize_file(large, engine::kMaxReadSize + 1);
  const std::filesystem::path missing = rootDir() / "missing.txt";
  struct Case {
    std::string arguments;
    const char* reason;
  };
  const Case cases[] = {
      {"--headless --inputs-file " + large.string(), "more than the 16777216 a file may have"},
      {"--headless --inputs-file " + missing.string(), "missing.txt: No such file or directory"},
      {"replay " + (kTests / "solver/levels/detour.json").string() + " --inputs-file " + large.string(),
       "more than the 16777216 a file may have"},
      {"solve " + missing.string(), "missing.txt: No such file or directory"},
      {"validate --thresholds " + rootDir().string(), "is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Outcome refused = Command(c.arguments);
    EXPECT_NE(refused.status, 0);
    EXPECT_NE(refused.said.find(c.reason), std::string::npos) << refused.said;
  }
}

}  // namespace
