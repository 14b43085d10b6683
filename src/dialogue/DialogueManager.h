#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/DialogueRecords.h"
#include "platform/Animator.h"
#include "platform/Curve.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/Widgets.h"

// Reads the story scripts and the guide character's lines of the current language, plays story
// scenes in the dialogue panel and lets the guide character speak. The first one created stays
// the instance.
class DialogueManager : public engine::Component {
 public:
  static engine::Handle<DialogueManager> instance;
  // Raised when a scene has ended; the level's tasks consume it.
  static inline bool isEndDialogues = false;

  // Story panel, set by the scene.
  engine::Handle<engine::Animator> animator;  // bool "isShow"
  engine::Handle<engine::Text> dialogueTextPro;
  engine::Handle<engine::Text> nameText;
  engine::Handle<engine::Button> continueButton;
  engine::Handle<engine::Button> skipButton;
  engine::Handle<engine::Image> leftSticker;
  engine::Handle<engine::Image> rightSticker;
  std::string imageKiri;   // the right portrait's picture for the second speaker
  std::string imageDoran;  // and for the third
  engine::Handle<engine::Image> blackScreenImage;
  engine::Curve curve{{0.0f, 0.0f}, {1.0f, 1.0f}};  // fade profile, read from 1 down to 0

  // Guide character, set by the scene.
  engine::Handle<engine::Button> pressMOK;
  engine::Handle<engine::Text> dialogueTextMOK;
  engine::Handle<engine::Animator> animatorMOK;  // state "MOK_Hit"

  std::string currenLineMOK;
  std::string currentLine;
  bool isTyping = false;
  bool forceMOKLock = false;  // only lines given explicitly get through
  // Play has ended: the menus have no level to speak of, so a tap only plays the tap animation
  // until the next level starts (TaskManager lifts it).
  bool isGuideSilent = false;

  std::vector<Dialogue> dialogues;
  std::deque<std::string> sentences;
  std::vector<std::string> nameCurrent;  // places 0, 1 and 2 choose the portraits
  std::vector<std::string> linesHappy;
  std::vector<std::string> linesNormal;
  std::vector<std::string> linesAngry;
  std::vector<IngameLine> linesSpecific;
  Line_Types lineType = Line_Types::Null;
  int32_t lineRandomCount = 0;
  int32_t lineSpecificIndex = 0;
  std::vector<std::string> tutorialStrings;
  std::vector<LevelBackground> levelBackgrounds;  // one entry per level, in the scripts' order

  void Awake() override;
  void Start() override;

  // ---- Reading ----
  void LevelBackgroundMapping();
  // True when the level has story lines and the speaker list was found.
  bool TxtToDialogue(std::string_view loadLevel);
  void GetIngameLines(int32_t level);
  void InitDialogue(std::string_view levelDialogue);
  // The softened picture of the background the scripts give `level` (that of the last level at or
  // before it that names one); empty when none does or its picture is missing.
  std::string LevelBlurBackground(int32_t level) const;
  // Shows that picture behind the level and keeps it for the end of a story scene; a level
  // without one keeps the background shown.
  void ShowLevelBackground(int32_t level);

  // ---- Story scenes ----
  // The routines below belong to this component: start them with this component's StartRoutine.
  engine::Routine ShowDialogue();
  void StartDialogue(Dialogue dialogue);
  void DisplayNextSentence();
  void SkipAllSentence();
  void EndDialogue(bool hasDialogue);
  void ClearDialogue();
  engine::Routine SentenceTyping();
  engine::Routine SentenceTypingMOK();
  engine::Routine ImageFadeIn(engine::Handle<engine::Image> image);
  engine::Routine ImageFadeOut(engine::Handle<engine::Image> image);
  engine::Routine BlackScreenFadeIn();
  engine::Routine BlackScreenFadeOut();
  // Shows the picture in the level background.
  void SetBackground(const std::string& sprite);

  // ---- The guide character ----
  void ShowDialogueMOK(MOK_Types mood, std::string specificLine, bool isClick);
  // The guide says this line now, whatever lines the level gives it, unless it has fallen silent.
  void SayLine(MOK_Types mood, std::string line);
  // When play ends: the guide's words go and it falls silent.
  void EndIngameLines();
  void AnimationMOK();

 private:
  enum class FadeKind { ImageIn, ImageOut, BlackIn, BlackOut };
  // Types currenLineMOK into the guide's bubble afresh.
  void TypeGuideLine();
  engine::Routine Fade(engine::Handle<engine::Image> image, FadeKind kind);
  engine::Routine TypeInto(engine::Handle<engine::Text> box, std::string line, bool story);
  void ReadRemarks(std::string_view language);
  void ReadLevelLines(std::string_view language, int32_t level);
  void ChangeBackground(std::string_view name);
  void ShowPortraits(const std::string& speaker);
  void ShowPanel(bool shown);
  std::vector<std::string>* MoodLines(MOK_Types mood);
  void ShowMood(MOK_Types mood);
  engine::Image* GuidePicture() const;

  std::string guideMood_ = "normal";  // the face the guide shows between taps
};
