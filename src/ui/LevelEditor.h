#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "data/LevelDraft.h"
#include "mechanics/BackgroundSolve.h"
#include "platform/Object.h"
#include "platform/PointerHandler.h"
#include "platform/Widgets.h"

#include <vector>

// The level editor's screen: a draft, a cursor cell in its stage and the kind placed next. Keys,
// buttons and scripted tokens all go through Command, so each does exactly what the others do.
class LevelEditor : public engine::Component {
 public:
  static engine::Handle<LevelEditor> instance;
  // Set before launch (`cubeshift edit [FILE]`): the main menu opens the editor at once, on a copy
  // of the file when one is named, else on a new stage.
  static inline std::optional<std::optional<std::string>> openAtLaunch;

  engine::Handle<engine::GameObject> window;
  // Hidden while the editor is open: on a screen squarer than the window it would stand out above it.
  engine::Handle<engine::GameObject> menuTitle;
  engine::Handle<engine::Text> stageText;   // which layer is shown, and the cursor's cell
  // The cursor's layer seen from above by a viewer on the stage's -z side, far row on top: kMaxStageSize² cells, the first n² in use.
  std::vector<engine::Handle<engine::Image>> cellPictures;
  std::vector<engine::Handle<engine::Text>> cellLabels;  // a portal's pair, a limited cube's moves
  engine::Handle<engine::GameObject> cursorMark;
  glm::vec2 gridCentre{0.0f};
  float gridSide = 600.0f;
  engine::Handle<engine::Text> kindText;    // the kind placed next
  engine::Handle<engine::Image> kindPicture;
  engine::Handle<engine::Text> statusText;  // what the last action did, or why it did nothing
  // The cube under the cursor (kind, portal pair, moves, group), then the level's batches, countdown
  // and random cubes.
  engine::Handle<engine::Text> propertiesText;
  engine::Handle<engine::GameObject> cancelButton;  // shown while a check runs
  // Typed names: the group of the cube under the cursor, and the title and sentence of the
  // description in `describedLanguage`, which the button under `languageText` changes.
  engine::Handle<engine::TextField> groupField;
  engine::Handle<engine::TextField> titleField;
  engine::Handle<engine::TextField> sentenceField;
  engine::Handle<engine::Text> languageText;
  // The check's search: pushes along one line of play, how long at most, boards kept at most.
  int32_t checkPushes = 40;
  double checkSeconds = 120.0;
  int64_t checkStates = 300000;

  void Awake() override;
  void Update() override;

  // Opens the editor on a new stage of `stageSize` cells a side, or on a copy of `level`.
  void Open(LevelDraft draft);
  // Opens a copy of the level text (its descriptions by language beside it); why not, or none.
  std::optional<std::string> OpenCopy(std::optional<std::string> text, const std::string& name,
                                      const std::array<std::string, 3>& descriptions = {});
  void Close();
  // Shows the editor again as it was left (after a test).
  void Reopen();
  bool IsOpen() const;

  // One editor action, as the scripted token "edit:COMMAND" names it: "new:N", "cursor:X:Y:Z",
  // "move:+x" (and -x, +y, -y, +z, -z), "kind:NAME", "nextkind", "previouskind", "place",
  // "place:NAME", "remove", "turn", "limit:N", "group:NAME", "batch:I:GROUP", "unbatch:I:GROUP",
  // "resize:N", "limit:+N" and "limit:-N" (more or fewer moves), "nextbatch" (the group under the
  // cursor on to the next batch), "nextcountdown" (30 s more, none after 300),
  // "random:EVERY:KIND+KIND" (RandomCubeType names), "countdown:S",
  // "targets:SECONDS:STEPS", "title:LANGUAGE:TEXT" and "sentence:LANGUAGE:TEXT" ("_" for a space),
  // "open:N" (a copy of shipped level N), "openmine:N" (a copy of own level N), "openfile:PATH",
  // "undo", "redo", "save", "test" (play it, then back here), "check" (the solver looks for the fewest
  // pushes in the background and sets the star targets from its answer), "cancel" (stops it) and
  // "nextlanguage" (the description fields take the next language).
  // Returns why it did nothing, or none; the status line says the same.
  std::optional<std::string> Command(std::string_view command);

  // What a text field kept as typing ended: the group of the cube under the cursor, or the title or
  // the sentence of the described language. A name or text the draft refuses changes nothing and
  // says why on the status line.
  void NameGroup(const std::string& name);
  void Describe(bool title, const std::string& text);
  Language describedLanguage() const { return describedLanguage_; }

  // A cell of the shown layer chosen with the pointer or the focus: the cursor goes there, and a
  // click places the kind (`place`) or removes what is there.
  void PointAt(glm::ivec2 xz);
  void ClickAt(glm::ivec2 xz, bool place);
  // The cell under the cursor, where the focus starts.
  engine::GameObject* CursorCell() const;

  // A check is searching; the frame loop runs on meanwhile.
  bool Checking() const { return check_ != nullptr; }
  // Waits for the running check to end and shows its answer (a script waits so, frame for frame alike).
  void FinishCheck();

  const LevelDraft& draft() const { return draft_; }
  glm::ivec3 cursor() const { return cursor_; }
  CubeType kind() const { return kind_; }
  // The own level the draft was last saved as.
  std::optional<int32_t> savedAs() const { return savedAs_; }

 private:
  std::optional<std::string> Run(std::string_view command);
  void Show(const std::optional<std::string>& fault, std::string done);
  void Redraw();
  std::optional<std::string> StartCheck();
  void ShowCheckProgress();

  std::unique_ptr<BackgroundSolve> check_;
  std::string checkedLevel_;  // the level file the running check searches

  LevelDraft draft_;
  glm::ivec3 cursor_{0};
  CubeType kind_ = CubeType::Gold;
  Language describedLanguage_ = Language::en;
  std::optional<int32_t> savedAs_;
};

// One cell of the editor's layer view: the pointer's left button places there, the right one
// removes; with the focus on it, Return or the controller's A places.
class EditorCell : public engine::Component, public engine::PointerHandler {
 public:
  glm::ivec2 xz{0};
  engine::Handle<LevelEditor> editor;
  void Update() override;
  void OnPointerClick() override;
  void OnPointerEnter() override;
  bool TakesFocus() const override { return true; }
  void OnFocus() override;
};

// The picture of a kind on the palette: "Sprites/Cubes/" + its name.
std::string KindPicture(CubeType kind);
