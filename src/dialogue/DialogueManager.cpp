/*
 * Reads a level's story lines, speaker names, backgrounds and guide remarks from comma-separated
 * text files, then plays them on screen. A story scene needs TxtToDialogue first to fill
 * `dialogues`, then ShowDialogue. From there StartDialogue, DisplayNextSentence and EndDialogue
 * hand over to each other until the list is empty and the DialogueListener is told. The guide
 * character runs on a separate track: GetIngameLines fills its line lists, and ShowDialogueMOK or
 * SayLine picks a line and types it into its own box. Both tracks share TypeInto, but only the
 * story track uses `isTyping`, which makes a press finish the current sentence before moving on.
 */
#include "dialogue/DialogueManager.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "data/DataManager.h"
#include "dialogue/DialogueListener.h"
#include "dialogue/LevelBackdrop.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/World.h"
#include "presentation/AudioManager.h"
#include "presentation/KeyPictures.h"

engine::Handle<DialogueManager> DialogueManager::instance;

namespace {

using Fields = std::vector<std::string_view>;

constexpr int32_t kLevelsPerFile = 50;
constexpr std::string_view kBackgroundFolder = "Sprites/Background/";
constexpr std::string_view kEndIcon = "<sprite=0>";
const engine::Colour kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const engine::Colour kGrey{75.0f / 255.0f, 75.0f / 255.0f, 75.0f / 255.0f, 1.0f};

std::string_view Trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\v\f";
  size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  // At least one character is not white space here, so find_last_not_of cannot return npos.
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// The search resumes after the inserted text, so a replacement is not itself replaced again: four
// quotes in a row, halved pair by pair, become two and not one. `from` must not be empty, or the
// loop would not end.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// The lines after the header, without line ends; blank lines carry nothing.
std::vector<std::string_view> BodyLines(std::string_view text) {
  // The lines are views into `text`, so the caller has to keep the loaded string alive while it
  // uses them.
  std::vector<std::string_view> lines;
  bool header = true;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The exchange comes first in the test, so the first line is used up as the header even when
    // it is blank.
    if (!std::exchange(header, false) && !line.empty()) lines.push_back(line);
  }
  return lines;
}

// Cut at every separator; no quoting at this stage.
Fields Split(std::string_view line, char separator) {
  // The result holds at least one field, even for an empty line, which is why callers may read
  // fields[0] without a check. "a,,b" gives three fields, the middle one empty.
  Fields fields;
  for (size_t at = line.find(separator); at != std::string_view::npos; at = line.find(separator)) {
    fields.push_back(line.substr(0, at));
    line.remove_prefix(at + 1);
  }
  fields.push_back(line);
  return fields;
}

// An absent field reads as empty.
std::string_view Field(const Fields& fields, size_t index) { return index < fields.size() ? fields[index] : ""; }

// Anything that is not a whole decimal number reads as 0.
int32_t LevelNumber(std::string_view field) {
  field = Trim(field);
  int32_t value = 0;
  auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  // The end check refuses trailing characters, so "12a" reads as 0 rather than 12; a number too
  // large for 32 bits also reads as 0.
  return error == std::errc() && end == field.data() + field.size() ? value : 0;
}

// Two digits below 10: 01 … 09, then 10, 11 …
std::string FileNumber(int32_t number) { return fmt::format("{:02d}", number); }
// Level 49 gives 49 / 50 + 1 = 1, file "01"; level 50 gives 2, file "02". The first file therefore
// holds levels up to 49, and each later one starts at a multiple of 50.
std::string FileNumberOfLevel(int32_t level) { return FileNumber(level / kLevelsPerFile + 1); }

std::string ScriptPath(std::string_view language, std::string_view number) {
  return fmt::format("Dialogues/{0}/{0}_dialogue{1}", language, number);
}

std::string HintPath(std::string_view language, std::string_view number) {
  return fmt::format("Dialogues/{0}/{0}_hint{1}", language, number);
}

// Fields 2 and after are one sentence: commas in it survive, an outer pair of quotes goes and
// doubled quotes become single.
std::string Sentence(const Fields& fields) {
  // The line was already cut at its commas, so the pieces are trimmed and joined again with a
  // comma and one space: "a,b" comes back as "a, b". A line with fewer than three fields gives an
  // empty sentence.
  std::string sentence;
  for (size_t i = 2; i < fields.size(); ++i) {
    if (i > 2) sentence += ", ";
    sentence += Trim(fields[i]);
  }
  // The outer quotes go before the doubled ones are halved. The other way round, a sentence of
  // just two quotes would shrink to a single one and stay, instead of becoming empty.
  if (sentence.size() >= 2 && sentence.front() == '"' && sentence.back() == '"')
    sentence = sentence.substr(1, sentence.size() - 2);
  ReplaceAll(sentence, "\"\"", "\"");
  return sentence;
}

// The background a "#change_<name>" command names.
std::optional<std::string_view> ChangeTarget(std::string_view command) {
  constexpr std::string_view kChange = "#change_";
  if (!command.starts_with(kChange)) return std::nullopt;
  // The name is a view into `command`, valid only as long as that text. A bare "#change_" gives an
  // empty name, not nullopt.
  return command.substr(kChange.size());
}

// The lines name the controls by their default keys in square brackets; each becomes the key the
// control is bound to now, as its picture where there is one (the brackets stay).
std::string ReplaceKeyTokens(std::string line) {
  struct Token {
    std::string_view name;
    ControlKeys control;
    engine::KeyCode defaultKey;
  };
  static constexpr Token kTokens[] = {
      {"W", ControlKeys::Up, engine::KeyCode::W},        {"A", ControlKeys::Left, engine::KeyCode::A},
      {"S", ControlKeys::Down, engine::KeyCode::S},      {"D", ControlKeys::Right, engine::KeyCode::D},
      {"Q", ControlKeys::Back, engine::KeyCode::Q},      {"E", ControlKeys::Front, engine::KeyCode::E},
      {"Space bar", ControlKeys::Select, engine::KeyCode::Space}, {"Left Alt", ControlKeys::ShowStep, engine::KeyCode::LeftAlt}};
  // Without a DataManager each token stands for its default key, which still goes through
  // key_pictures::Mark.
  const DataManager* data = DataManager::instance.get();
  for (const Token& token : kTokens) {
    const engine::KeyCode key = data ? data->BoundKey(token.control) : token.defaultKey;
    ReplaceAll(line, fmt::format("[{}]", token.name), fmt::format("[{}]", key_pictures::Mark(key)));
  }
  return line;
}

// Bytes of the UTF-8 character starting at `lead`; a stray byte counts alone.
size_t CharacterLength(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  // Lead bytes 0xF0 to 0xF7 have returned already, so a value of 0xF0 or more here is 0xF8 or
  // above, which starts no character and counts as one byte.
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Gives the "contents" text of a data file, or nullopt. Only a wrong shape is logged here; for a
// failed load the caller decides what to report.
std::optional<ScriptableDialogue> LoadScriptable(const std::string& path) {
  auto data = engine::Resources::LoadData(path);
  if (!data) return std::nullopt;
  if (!data->is_object() || !data->contains("contents") || !(*data)["contents"].is_string()) {
    engine::Log::Error(path + " has no text field \"contents\"");
    return std::nullopt;
  }
  return ScriptableDialogue{(*data)["contents"].get<std::string>()};
}

std::string LanguageName() {
  // A missing DataManager or an undeclared language value falls back to English, so the resource
  // paths are built from a declared language's name.
  Language language = DataManager::instance ? DataManager::instance->languageValue : Language::en;
  return std::string(IsDeclared(language) ? ToString(language) : ToString(Language::en));
}

int32_t CurrentLevel() { return DataManager::instance ? DataManager::instance->currentLevel : 0; }

engine::Handle<engine::Image> GameBackground() {
  return LevelBackdrop::instance ? LevelBackdrop::instance->GameBackground() : nullptr;
}

constexpr std::string_view kGuideFolder = "Sprites/Guide/";
constexpr float kTapSeconds = 0.5f;  // as long as the guide's hit

void PlayMoodSound(MOK_Types mood) {
  if (mood == MOK_Types::random || !IsDeclared(mood) || !AudioManager::instance) return;
  AudioManager::instance->SoundEffectPlayOneShot("MOK_" + std::string(ToString(mood)));
}

void SetActive(const engine::Handle<engine::Image>& image, bool active) {
  if (image) image->gameObject().SetActive(active);
}

void Tint(const engine::Handle<engine::Image>& image, engine::Colour colour) {
  if (image) image->colour = colour;
}

}  // namespace

void DialogueManager::Awake() {
  // The first manager to wake stays the instance; a later one does not take its place while the
  // handle is set.
  if (!instance) instance = this;
}

void DialogueManager::Start() {
  lineSpecificIndex = 0;
  // The button callbacks hold a handle and test it at each press instead of capturing a bare
  // `this`, so a press after the manager is gone does nothing.
  engine::Handle<DialogueManager> self(this);
  if (continueButton) continueButton->onClick.AddListener([self] {
    if (self) self->DisplayNextSentence();
  });
  if (skipButton) skipButton->onClick.AddListener([self] {
    if (self) self->SkipAllSentence();
  });
  if (pressMOK) pressMOK->onClick.AddListener([self] {
    if (self) self->ShowDialogueMOK(MOK_Types::random, "", true);
  });
  LevelBackgroundMapping();
}

// ---- Reading ----

void DialogueManager::LevelBackgroundMapping() {
  // Collects, for the whole game, which level changes the background to what. LevelBlurBackground
  // searches this list later, so it has to be built before a level's backdrop can be found.
  levelBackgrounds.clear();
  const std::string language = LanguageName();
  const int32_t levels = DataManager::instance ? DataManager::instance->MAX_STAGE_NUM : 0;
  // Up to the file of the last level, which for a multiple of 50 levels is one past levels / 50.
  const int32_t lastFile = levels > 0 ? levels / kLevelsPerFile + 1 : 0;
  for (int32_t file = 1; file <= lastFile; ++file) {
    auto text = engine::Resources::LoadText(ScriptPath(language, FileNumber(file)));
    if (!text) continue;
    for (std::string_view line : BodyLines(*text)) {
      Fields fields = Split(line, ',');
      auto name = ChangeTarget(Trim(Field(fields, 2)));
      if (!name) continue;
      int32_t level = LevelNumber(fields[0]);
      // One entry is kept per level: when a level changes its background several times, the last
      // name in the file wins. New entries go at the end, so the list follows file order, and
      // LevelBlurBackground relies on that order being ascending by level.
      auto entry = std::find_if(levelBackgrounds.begin(), levelBackgrounds.end(),
                                [level](const LevelBackground& b) { return b.level == level; });
      if (entry != levelBackgrounds.end())
        entry->name = *name;
      else
        levelBackgrounds.push_back({level, std::string(*name)});
    }
  }
}

// Fills `dialogues` and `nameCurrent` for one level and shows its backdrop. False means there is
// no scene to play: either the level has no lines, or the speaker list could not be loaded, in
// which case `dialogues` stays filled.
bool DialogueManager::TxtToDialogue(std::string_view loadLevel) {
  dialogues.clear();
  const int32_t level = LevelNumber(loadLevel);
  const std::string language = LanguageName();
  if (auto text = engine::Resources::LoadText(ScriptPath(language, FileNumberOfLevel(level)))) {
    for (std::string_view line : BodyLines(*text)) {
      Fields fields = Split(line, ',');
      int32_t lineLevel = LevelNumber(fields[0]);
      // Lines must be in ascending level order, since reading stops at the first higher level. A
      // line whose number cannot be read counts as level 0 and is passed over for any level above
      // that.
      if (lineLevel > level) break;
      if (lineLevel != level) continue;
      // Each script line becomes a Dialogue of its own with a single sentence, even when the same
      // speaker continues.
      Dialogue& dialogue = dialogues.emplace_back(std::string(Trim(Field(fields, 1))));
      dialogue.sentences.push_back(Sentence(fields));
    }
  }

  // Done before the empty check, so a level without story lines still gets its backdrop.
  ShowLevelBackground(level);

  if (dialogues.empty()) return false;
  nameCurrent = {};
  const std::string namesPath = "Dialogues/" + language + "/nameList";
  auto names = LoadScriptable(namesPath);
  if (!names) {
    engine::Log::Warning("speaker list " + namesPath + " not found");
    return false;
  }
  // The order of names matters: ShowPortraits chooses the side and picture by a speaker's position
  // in this list.
  for (std::string_view name : Split(names->contents, ' ')) nameCurrent.emplace_back(name);
  return true;
}

// Null for `random` or an undeclared value, as neither has a list of its own; the readers use this
// to drop such lines.
std::vector<std::string>* DialogueManager::MoodLines(MOK_Types mood) {
  switch (mood) {
    case MOK_Types::happy: return &linesHappy;
    case MOK_Types::normal: return &linesNormal;
    case MOK_Types::angry: return &linesAngry;
    case MOK_Types::random: break;
  }
  return nullptr;
}

// Appends the remarks that suit any level to the mood lists. GetIngameLines empties the lists
// beforehand, or a second read would double them.
void DialogueManager::ReadRemarks(std::string_view language) {
  const std::string path = HintPath(language, "00");
  auto text = engine::Resources::LoadText(path);
  if (!text) {
    engine::Log::Warning("general remarks " + path + " not found");
    return;
  }
  for (std::string_view line : BodyLines(*text)) {
    Fields fields = Split(line, ',');
    auto mood = Parse<MOK_Types>(Trim(fields[0]));
    if (auto* lines = mood ? MoodLines(*mood) : nullptr) lines->emplace_back(Trim(Field(fields, 1)));
  }
}

void DialogueManager::ReadLevelLines(std::string_view language, int32_t level) {
  const std::string path = HintPath(language, FileNumberOfLevel(level));
  auto text = engine::Resources::LoadText(path);
  if (!text) return;
  for (std::string_view line : BodyLines(*text)) {
    Fields fields = Split(line, ',');
    int32_t lineLevel = LevelNumber(fields[0]);
    // As with the story script, this stops at the first higher level, so the hint file must be
    // sorted by level.
    if (lineLevel > level) break;
    if (lineLevel != level) continue;
    std::string_view moodWord = Trim(Field(fields, 1));
    std::string_view kind = Trim(Field(fields, 2));
    auto mood = Parse<MOK_Types>(moodWord);
    if (kind == "fixed") {
      if (!mood)
        engine::Log::Warning(fmt::format("{}: level {} has a fixed line of unknown mood \"{}\"; it plays no sound",
                                         path, level, moodWord));
      // Key names are put in while reading, so a control bound anew shows in these lines only
      // after they are read again. An unknown mood is stored as `random`, for which ShowMood plays
      // no sound and leaves the face alone.
      linesSpecific.push_back({mood.value_or(MOK_Types::random), ReplaceKeyTokens(std::string(Field(fields, 3)))});
    } else if (kind == "random") {
      // A level's random lines join the general remarks in the same list and are drawn with equal
      // standing.
      if (auto* lines = mood ? MoodLines(*mood) : nullptr) lines->emplace_back(Trim(Field(fields, 3)));
    }
  }
}

void DialogueManager::GetIngameLines(int32_t level) {
  if (dialogueTextMOK) dialogueTextMOK->text.clear();
  linesHappy = {};
  linesNormal = {};
  linesAngry = {};
  linesSpecific = {};
  const std::string language = LanguageName();
  ReadRemarks(language);
  ReadLevelLines(language, level);
  // On level 1 the fixed lines are copied to `tutorialStrings`, and the Tutorial type makes
  // ShowDialogueMOK say the text its caller passes instead of stepping through them. Other levels
  // cycle through their fixed lines if they have any, else draw from the mood lists.
  if (CurrentLevel() == 1) {
    lineType = Line_Types::Tutorial;
    tutorialStrings = {};
    for (const IngameLine& line : linesSpecific) tutorialStrings.push_back(line.content);
  } else {
    lineType = linesSpecific.empty() ? Line_Types::Null : Line_Types::Specific;
  }
}

std::string DialogueManager::LevelBlurBackground(int32_t level) const {
  std::string background;
  for (const LevelBackground& entry : levelBackgrounds) {
    // A background lasts until a later level changes it. With entries for levels 1 and 5, level 3
    // takes that of level 1, and level 5 its own. The break needs the entries in ascending order.
    if (entry.level > level) break;
    background = entry.name;
  }
  if (background.empty()) return {};
  const std::string blur = std::string(kBackgroundFolder) + background + "_blur";
  if (engine::Resources::LoadImage(blur)) return blur;
  engine::Log::Warning("background image " + blur + " not found");
  return {};
}

void DialogueManager::ShowLevelBackground(int32_t level) {
  const std::string blur = LevelBlurBackground(level);
  // No background found leaves the present one in place.
  if (blur.empty()) return;
  if (LevelBackdrop::instance) LevelBackdrop::instance->SetLevelBlurBackground(blur);
  SetBackground(blur);
}

void DialogueManager::InitDialogue(std::string_view) {
  ShowLevelBackground(CurrentLevel());
  lineRandomCount = 0;
  lineSpecificIndex = 0;
  GetIngameLines(CurrentLevel());
  // `dialogues` must be empty before EndDialogue, which would otherwise start the next one instead
  // of closing the panel. The guide's lines are read earlier, so they are ready when the listener
  // hears that the scene ended.
  dialogues = {};
  sentences = {};
  EndDialogue(false);
}

// ---- Story scenes ----

engine::Routine DialogueManager::ShowDialogue() {
  // A skipped scene leaves its unread sentences here; without this they would open the next scene.
  sentences.clear();
  if (dialogues.empty()) {
    engine::Log::Warning("no dialogue to show");
    co_return;
  }
  ShowPanel(true);
  co_await engine::Seconds(0.25f);
  if (dialogues.empty()) co_return;  // skipped while the panel opened
  StartDialogue(dialogues.front());
}

// Nothing draws the panel from the animator's state, so the panel follows it: hidden, its buttons
// cannot be pressed and it covers nothing.
void DialogueManager::ShowPanel(bool shown) {
  if (!animator) return;
  animator->SetBool("isShow", shown);
  animator->gameObject().SetActive(shown);
}

void DialogueManager::ShowPortraits(const std::string& speaker) {
  auto found = std::find(nameCurrent.begin(), nameCurrent.end(), speaker);
  if (found == nameCurrent.end()) return;  // an unlisted speaker leaves the portraits as they are
  auto place = found - nameCurrent.begin();
  if (place == 0) {
    SetActive(leftSticker, true);
    Tint(leftSticker, kWhite);
    Tint(rightSticker, kGrey);
  } else if (place == 1 || place == 2) {
    if (rightSticker) rightSticker->sprite = place == 1 ? imageKiri : imageDoran;
    SetActive(rightSticker, true);
    Tint(leftSticker, kGrey);
    Tint(rightSticker, kWhite);
  }
}

// The dialogue is taken by value because its sentences are moved out below, and because
// DisplayNextSentence may reach EndDialogue, which erases the entry it was copied from.
void DialogueManager::StartDialogue(Dialogue dialogue) {
  const bool anonymous = dialogue.speakerName == "#" || dialogue.speakerName == "?";
  if (nameText) nameText->text = anonymous ? std::string() : dialogue.speakerName;
  if (!anonymous) ShowPortraits(dialogue.speakerName);
  for (std::string& sentence : dialogue.sentences) sentences.push_back(std::move(sentence));
  DisplayNextSentence();
}

void DialogueManager::DisplayNextSentence() {
  // The first press during typing shows the whole sentence with its end icon, just as TypeInto
  // would have left it; the next press moves on.
  if (isTyping) {
    StopRoutine("SentenceTyping");
    if (dialogueTextPro) dialogueTextPro->text = currentLine + std::string(kEndIcon);
    isTyping = false;
    return;
  }
  // Commands never wait for the player: they run on to the next sentence.
  while (true) {
    if (sentences.empty()) {
      // EndDialogue starts the next Dialogue if one is left, which leads back into this method, so
      // one press can pass from speaker to speaker.
      EndDialogue(true);
      return;
    }
    currentLine = std::move(sentences.front());
    sentences.pop_front();
    if (!currentLine.starts_with('#')) {
      StopRoutine("SentenceTyping");
      StartRoutine(SentenceTyping(), "SentenceTyping");
      return;
    }
    // Any other text starting with '#' matches none of these and is passed over without being
    // shown.
    if (auto name = ChangeTarget(currentLine))
      ChangeBackground(*name);
    else if (currentLine == "#fadein")
      StartRoutine(ImageFadeIn(GameBackground()));
    else if (currentLine == "#fadeout")
      StartRoutine(ImageFadeOut(GameBackground()));
  }
}

void DialogueManager::ChangeBackground(std::string_view name) {
  engine::Handle<engine::Image> background = GameBackground();
  // Blackened before the picture is swapped, so the new one does not flash at full brightness
  // ahead of the fade. If the picture is missing, the old one fades in again.
  if (background) background->colour = {0.0f, 0.0f, 0.0f, 1.0f};
  const std::string picture = std::string(kBackgroundFolder) + std::string(name);
  if (engine::Resources::LoadImage(picture))
    SetBackground(picture);
  else
    engine::Log::Warning("background image " + picture + " not found");
  StartRoutine(ImageFadeIn(background));
}

void DialogueManager::SkipAllSentence() {
  // Emptying the list makes EndDialogue close the scene at once, and tells a ShowDialogue still
  // waiting for the panel to give up.
  dialogues.clear();
  EndDialogue(true);
}

void DialogueManager::EndDialogue(bool hasDialogue) {
  // The front entry is the dialogue just finished; it stays in the list while it is being shown.
  if (!dialogues.empty()) dialogues.erase(dialogues.begin());
  if (!dialogues.empty()) {
    StartDialogue(dialogues.front());
    return;
  }
  // A sentence still being typed would otherwise run on into the hidden panel and be taken
  // for the first sentence of the next scene.
  StopRoutine("SentenceTyping");
  isTyping = false;
  SetActive(leftSticker, false);
  SetActive(rightSticker, false);
  ShowPanel(false);
  // The listener is called before `isEndDialogues` is set, so code that runs inside
  // OnDialogueEnded cannot yet count on the flag.
  if (DialogueListener::instance) DialogueListener::instance->OnDialogueEnded(hasDialogue);
  isEndDialogues = true;
}

void DialogueManager::ClearDialogue() {
  if (dialogueTextPro) dialogueTextPro->text.clear();
  if (dialogueTextMOK) dialogueTextMOK->text.clear();
}

engine::Routine DialogueManager::SentenceTyping() { return TypeInto(dialogueTextPro, currentLine, true); }

engine::Routine DialogueManager::SentenceTypingMOK() { return TypeInto(dialogueTextMOK, currenLineMOK, false); }

// One character at a time, markup included; a story sentence ends with the continue icon.
engine::Routine DialogueManager::TypeInto(engine::Handle<engine::Text> box, std::string line, bool story) {
  if (box) box->text.clear();
  if (story) isTyping = true;
  for (size_t at = 0; at < line.size();) {
    // Capped at the bytes left, so a character cut off at the end of the line does not push `at`
    // past the end.
    size_t length = std::min(CharacterLength(static_cast<unsigned char>(line[at])), line.size() - at);
    if (box) box->text.append(line, at, length);
    at += length;
    co_await engine::Seconds(0.01f);
  }
  if (!story) co_return;
  if (box) box->text += kEndIcon;
  // Reached only when the sentence types out to its end. Whoever stops the routine early has to
  // clear `isTyping` itself, as DisplayNextSentence and EndDialogue do.
  isTyping = false;
}

engine::Routine DialogueManager::ImageFadeIn(engine::Handle<engine::Image> image) {
  return Fade(std::move(image), FadeKind::ImageIn);
}

engine::Routine DialogueManager::ImageFadeOut(engine::Handle<engine::Image> image) {
  return Fade(std::move(image), FadeKind::ImageOut);
}

engine::Routine DialogueManager::BlackScreenFadeIn() { return Fade(blackScreenImage, FadeKind::BlackIn); }

engine::Routine DialogueManager::BlackScreenFadeOut() { return Fade(blackScreenImage, FadeKind::BlackOut); }

// t runs from 1 down by the frame time, from the frame the fade starts; the fade ends in the
// frame after t reached 0, having set the colour for that last t.
engine::Routine DialogueManager::Fade(engine::Handle<engine::Image> image, FadeKind kind) {
  const bool blackScreen = kind == FadeKind::BlackIn || kind == FadeKind::BlackOut;
  if (kind == FadeKind::ImageIn) engine::Log::Info("fadein");
  // Made transparent before it is switched on, so the black screen does not appear at full
  // strength for a frame.
  if (kind == FadeKind::BlackIn) Tint(image, {0.0f, 0.0f, 0.0f, 0.0f});
  if (blackScreen) SetActive(image, true);
  for (float t = 1.0f; t > 0.0f;) {
    t -= world().time.deltaTime;
    float c = curve.Evaluate(t);
    // With a curve that returns t itself and frames of 0.25 s, t goes 0.75, 0.5, 0.25, 0: a fade
    // in yields 0.25, 0.5, 0.75, 1 and a fade out the reverse, 0.75 down to 0. The black screen
    // uses this as its opacity, other images as their brightness while staying opaque.
    float v = kind == FadeKind::ImageIn || kind == FadeKind::BlackIn ? 1.0f - c : c;
    if (image && blackScreen)
      image->colour.a = v;
    else if (image)
      image->colour = {v, v, v, 1.0f};
    co_await engine::NextFrame();
  }
  // A black screen that has faded in stays active and keeps covering the view until it is faded
  // out.
  if (kind == FadeKind::BlackOut) SetActive(image, false);
}

void DialogueManager::SetBackground(const std::string& sprite) {
  if (auto background = GameBackground()) background->sprite = sprite;
}

// ---- The guide character ----

void DialogueManager::EndIngameLines() {
  StopRoutine("SentenceTypingMOK");
  currenLineMOK.clear();
  if (dialogueTextMOK) dialogueTextMOK->text.clear();
  // From here on ShowDialogueMOK and SayLine return without speaking, though a tap still plays the
  // hit animation.
  isGuideSilent = true;
}

void DialogueManager::ShowDialogueMOK(MOK_Types mood, std::string specificLine, bool isClick) {
  if (isClick) AnimationMOK();
  if (isGuideSilent) return;
  // While locked, the guide says only lines given explicitly; taps and other calls without text
  // are dropped.
  if (forceMOKLock && specificLine.empty()) return;
  switch (lineType) {
    case Line_Types::Specific: {
      if (linesSpecific.empty()) return;
      lineRandomCount = 0;
      // The lines may have changed under a running level (a language change).
      if (lineSpecificIndex < 0 || static_cast<size_t>(lineSpecificIndex) >= linesSpecific.size())
        lineSpecificIndex = 0;
      const IngameLine& line = linesSpecific[static_cast<size_t>(lineSpecificIndex)];
      ShowMood(line.mood);
      currenLineMOK = line.content;
      // Fixed lines repeat in a circle: with three of them the index runs 0, 1, 2, 0. The mood and
      // text passed by the caller are not used in this case.
      lineSpecificIndex = (lineSpecificIndex + 1) % static_cast<int32_t>(linesSpecific.size());
      break;
    }
    case Line_Types::Tutorial:
      ShowMood(mood);
      currenLineMOK = std::move(specificLine);
      break;
    case Line_Types::Random:
    case Line_Types::Null: {
      if (mood == MOK_Types::random || !IsDeclared(mood)) {
        // Calls itself with a drawn mood and isClick false, so the hit does not play a second time
        // for one tap.
        ShowDialogueMOK(static_cast<MOK_Types>(engine::Random::Range(0, 3)), "", false);
        return;
      }
      // MoodLines cannot return null here, as `random` and undeclared moods have already left.
      const std::vector<std::string>& lines = *MoodLines(mood);
      // Nothing to say: the box keeps its text and stays silent, or the idle timer, not reset, would
      // sound the mood every frame.
      if (specificLine.empty() && lines.empty()) return;
      ShowMood(mood);
      currenLineMOK = !specificLine.empty()
                          ? std::move(specificLine)
                          : lines[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(lines.size())))];
      ++lineRandomCount;
      break;
    }
  }
  TypeGuideLine();
}

// Says the given line whatever the line type, and also while `forceMOKLock` is set; only a
// silenced guide refuses it.
void DialogueManager::SayLine(MOK_Types mood, std::string line) {
  if (isGuideSilent) return;
  ShowMood(mood);
  currenLineMOK = std::move(line);
  TypeGuideLine();
}

void DialogueManager::TypeGuideLine() {
  // Stopped first, or the old line and the new one would both type into the same box.
  StopRoutine("SentenceTypingMOK");
  StartRoutine(SentenceTypingMOK(), "SentenceTypingMOK");
  if (DialogueListener::instance) DialogueListener::instance->OnGuideSpoke();
}

void DialogueManager::AnimationMOK() {
  if (animatorMOK) animatorMOK->Play("MOK_Hit");
  // The tap shows its own picture while the hit plays, then the mood again.
  if (engine::Image* face = GuidePicture()) {
    face->sprite = std::string(kGuideFolder) + "tap";
    // The mood is read when the delay ends, not now, so a mood set during the tap is the one that
    // appears afterwards.
    Invoke("ShowGuideMood", kTapSeconds, [this] {
      if (engine::Image* picture = GuidePicture()) picture->sprite = std::string(kGuideFolder) + guideMood_;
    });
  }
}

// The mood's sound, and its face on the guide.
void DialogueManager::ShowMood(MOK_Types mood) {
  PlayMoodSound(mood);
  if (mood == MOK_Types::random || !IsDeclared(mood)) return;
  guideMood_ = std::string(ToString(mood));
  // While the tap picture is up only `guideMood_` changes; the pending "ShowGuideMood" call then
  // puts the new face on. Setting it here would cut the tap picture short.
  if (engine::Image* face = GuidePicture(); face && !IsInvoking("ShowGuideMood"))
    face->sprite = std::string(kGuideFolder) + guideMood_;
}

engine::Image* DialogueManager::GuidePicture() const {
  // The guide's face is the Image on the same object as its button. Null without a button or such
  // a component, so callers test it.
  return pressMOK ? pressMOK->gameObject().GetComponent<engine::Image>() : nullptr;
}
