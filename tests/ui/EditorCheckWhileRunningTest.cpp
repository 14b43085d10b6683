#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "ui/LevelEditor.h"
#include "ui/MenuWorld.h"

namespace {

// The editor open in a game of the test's own, on a copy of the last shipped level: a search of it
// lasts far longer than the few frames and clicks below.
class EditorCheckWhileRunning : public MenuWorld {
 protected:
  void SetUp() override {
    MenuWorld::SetUp();
    Launch();
    Click("createTMP");
    editor = LevelEditor::instance.get();
    ASSERT_TRUE(editor && editor->IsOpen());
    ASSERT_EQ(editor->Command("open:30"), std::nullopt);
  }
  std::string Status() const { return editor->statusText->text; }

  LevelEditor* editor = nullptr;
};

TEST_F(EditorCheckWhileRunning, TheFramesRunOnWhileItSearchesAndCancelStopsItLeavingTheTargetsAsTheyWere) {
  const StarTargets before = editor->draft().targets();
  ASSERT_EQ(editor->Command("check"), std::nullopt);
  EXPECT_TRUE(editor->Checking());
  EXPECT_TRUE(Active(editor->cancelButton));
  EXPECT_TRUE(Status().starts_with("Checking…")) << Status();
  EXPECT_EQ(editor->Command("check"), "a check is already running");
  Wait(0.1f);
  EXPECT_TRUE(Status().starts_with("Checking…")) << Status();

  Click("editor:cancel");
  editor->FinishCheck();
  EXPECT_FALSE(editor->Checking());
  EXPECT_EQ(Status(), "Check cancelled");
  EXPECT_FALSE(Active(editor->cancelButton));
  EXPECT_EQ(editor->draft().targets().time, before.time);
  EXPECT_EQ(editor->draft().targets().steps, before.steps);
  EXPECT_FALSE(editor->draft().CanUndo());
}

TEST_F(EditorCheckWhileRunning, LeavingTheEditorStopsTheCheck) {
  ASSERT_EQ(editor->Command("check"), std::nullopt);
  Click("editorBackButton");
  EXPECT_FALSE(editor->Checking());
  EXPECT_FALSE(editor->IsOpen());
}

}  // namespace
