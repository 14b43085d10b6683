// Every test leaves the process-wide state it may touch as it found it: the resource root, and the
// language and default language of the texts. A test that changes them and fails, or forgets,
// would otherwise change what the tests after it read, so a suite passed alone and failed after
// another.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/Localization.h"
#include "platform/Resources.h"

namespace {

class ProcessStateGuard : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    root_ = engine::Resources::Root();
    language_ = engine::Localization::Language();
    defaultLanguage_ = engine::Localization::DefaultLanguage();
  }

  void OnTestEnd(const ::testing::TestInfo&) override {
    if (engine::Resources::Root() != root_) engine::Resources::SetRoot(root_);
    if (engine::Localization::DefaultLanguage() != defaultLanguage_)
      engine::Localization::SetDefaultLanguage(defaultLanguage_);
    if (engine::Localization::Language() != language_) engine::Localization::SetLanguage(language_);
  }

  std::filesystem::path root_;
  std::string language_;
  std::string defaultLanguage_;
};

// Listeners appended before the tests run hear every test; gtest_main runs them after this.
[[maybe_unused]] const bool kGuarded = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateGuard);
  return true;
}();

}  // namespace
