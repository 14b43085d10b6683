/*
 * Feeds events to Input through its Queue methods, calls BeginFrame, then reads the getters: what
 * was queued becomes the state of one frame, and a press or a release shows as an edge for that
 * frame. A press and a release queued together for the same key, button or finger are spread over
 * successive frames, so that the press can still be seen. Events that name no real key, button or
 * finger must leave that state as it was. The name tables of keys and pad buttons are checked from
 * value to name and back.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/Input.h"
#include "platform/Log.h"

using namespace engine;

// The empty name has to be ruled out because KeyCodeName answers "" for a number that is no key,
// so an entry without a name would otherwise look like an unknown one.
TEST(Input, EveryKeyCodeNameRoundTripsAndNamesAreUnique) {
  std::set<std::string_view> names;
  int previous = -1;
  for (KeyCode key : AllKeyCodes()) {
    std::string_view name = KeyCodeName(key);
    SCOPED_TRACE(name);
    EXPECT_FALSE(name.empty());
    EXPECT_TRUE(names.insert(name).second);
    EXPECT_EQ(ParseKeyCode(name), key);
    // Strictly rising numbers rule out two entries with the same code, which unique names alone
    // would not show. Starting from -1 lets a first code of 0 pass.
    EXPECT_GT(static_cast<int>(key), previous);
    previous = static_cast<int>(key);
  }
}

// Fixes the numbers themselves, which the round trip above cannot do: it would still pass if a run
// of codes moved up by one.
TEST(Input, KeyCodesHaveTheNumbersOfTheCommonTable) {
  const std::pair<std::string_view, int> known[] = {
      {"None", 0},       {"Backspace", 8},  {"Tab", 9},         {"Return", 13},      {"Escape", 27},
      {"Space", 32},     {"Alpha0", 48},    {"Alpha1", 49},     {"Alpha9", 57},      {"A", 97},
      {"D", 100},        {"E", 101},        {"Q", 113},         {"S", 115},          {"T", 116},
      {"W", 119},        {"Z", 122},        {"Delete", 127},    {"Keypad0", 256},    {"KeypadEnter", 271},
      {"UpArrow", 273},  {"DownArrow", 274}, {"RightArrow", 275}, {"LeftArrow", 276}, {"Insert", 277},
      {"Home", 278},     {"End", 279},      {"PageUp", 280},    {"PageDown", 281},   {"F1", 282},
      {"F15", 296},      {"RightShift", 303}, {"LeftShift", 304}, {"RightControl", 305}, {"LeftControl", 306},
      {"RightAlt", 307}, {"LeftAlt", 308},  {"Menu", 319},      {"Mouse0", 323},     {"Mouse6", 329}};
  for (const auto& [name, value] : known) {
    SCOPED_TRACE(name);
    // Stops here on an unknown name, since the next line dereferences the optional.
    ASSERT_TRUE(ParseKeyCode(name));
    EXPECT_EQ(static_cast<int>(*ParseKeyCode(name)), value);
    EXPECT_EQ(KeyCodeName(static_cast<KeyCode>(value)), name);
  }
  // Names match exactly: a lower-case letter, a leading space or a number one past the end of its
  // run (Alpha9, Mouse6) gives no key.
  for (std::string_view bad : {"w", "", " W", "Alpha10", "space", "Mouse7"}) EXPECT_FALSE(ParseKeyCode(bad)) << bad;
  // Three kinds of number without a key: a gap in the table (200 lies between Delete at 127 and
  // Keypad0 at 256), one below zero and one past the end. A lookup that indexes an array by code
  // has to survive the last two.
  EXPECT_EQ(KeyCodeName(static_cast<KeyCode>(200)), "");
  EXPECT_EQ(KeyCodeName(static_cast<KeyCode>(-3)), "");
  EXPECT_EQ(KeyCodeName(static_cast<KeyCode>(5000)), "");
  EXPECT_TRUE(IsKeyboardKey(KeyCode::Menu));
  EXPECT_FALSE(IsKeyboardKey(KeyCode::Mouse0));
  EXPECT_FALSE(IsKeyboardKey(KeyCode::None));
}

// Each row is one frame: its events are queued, BeginFrame runs, and the three flags are what W
// must then show. In the sixth row the key counts as held although its release is already queued;
// that release comes out as the up edge of the seventh row.
TEST(Input, KeyGoesDownIsHeldAndGoesUpAcrossFrames) {
  Input input;
  struct Frame {
    std::vector<std::pair<KeyCode, bool>> events;  // key, down
    bool down, held, up;
  };
  // A down queued while held and an up while released change nothing; a down and an up of one
  // frame are a one-frame press.
  const Frame frames[] = {
      {{{KeyCode::W, true}}, true, true, false},
      {{}, false, true, false},
      {{{KeyCode::W, true}}, false, true, false},
      {{{KeyCode::W, false}}, false, false, true},
      {{{KeyCode::W, false}}, false, false, false},
      {{{KeyCode::W, true}, {KeyCode::W, false}}, true, true, false},
      {{}, false, false, true},
      {{}, false, false, false},
  };
  int n = 0;
  for (const Frame& f : frames) {
    SCOPED_TRACE(n++);
    for (auto [key, down] : f.events) down ? input.QueueKeyDown(key) : input.QueueKeyUp(key);
    input.BeginFrame();
    EXPECT_EQ(input.GetKeyDown(KeyCode::W), f.down);
    EXPECT_EQ(input.GetKey(KeyCode::W), f.held);
    EXPECT_EQ(input.GetKeyUp(KeyCode::W), f.up);
    // Follows the press and not the hold, so it is false in the second row while W is still held.
    // W is the one key queued here, which is why the two flags must agree.
    EXPECT_EQ(input.anyKeyDown(), f.down);
    EXPECT_FALSE(input.GetKey(KeyCode::S));
  }
}

TEST(Input, EveryPadButtonNameRoundTripsAndOthersAreNoButtons) {
  for (PadButton button : AllPadButtons()) {
    const std::string_view name = PadButtonName(button);
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(ParsePadButton(name), button) << name;
  }
  // The round trip covers just what the list holds, so the list's length is compared with the
  // count to catch a button left out of it.
  EXPECT_EQ(AllPadButtons().size(), static_cast<size_t>(kPadButtonCount));
  EXPECT_EQ(ParsePadButton("DpadUp"), PadButton::DpadUp);
  EXPECT_EQ(ParsePadButton("LeftStickRight"), PadButton::LeftStickRight);
  // A key's name is not a pad button's name, and case matters: "a" is not A.
  for (const char* wrong : {"", "a", "Dpad", "Space", "StartButton"}) EXPECT_FALSE(ParsePadButton(wrong)) << wrong;
}

// A controller's direction taps its key once as it goes down and once more at each repeat; its
// other buttons hold their keys as long as they are held. The keys they press do not count as the
// keyboard's.
TEST(Input, PadButtonsPressTheirKeysAndAreTheLastDeviceUsed) {
  Input input;
  EXPECT_EQ(input.lastDevice(), InputDevice::KeyboardAndPointer);
  input.QueuePadButton(PadButton::DpadUp, true);
  input.BeginFrame();
  EXPECT_TRUE(input.GetPadDown(PadButton::DpadUp));
  EXPECT_TRUE(input.GetKeyDown(KeyCode::W));
  EXPECT_EQ(input.lastDevice(), InputDevice::Pad);
  // Nothing is queued for this frame, so the pad button stays held while the key it tapped already
  // comes up.
  input.BeginFrame();
  EXPECT_TRUE(input.GetPad(PadButton::DpadUp));
  EXPECT_FALSE(input.GetPadDown(PadButton::DpadUp));
  EXPECT_TRUE(input.GetKeyUp(KeyCode::W)) << "a direction's key is a tap";
  input.QueuePadRepeat(PadButton::DpadUp);
  input.BeginFrame();
  EXPECT_TRUE(input.GetPadDown(PadButton::DpadUp)) << "a repeat counts as a press";
  EXPECT_TRUE(input.GetKeyDown(KeyCode::W));
  input.QueuePadButton(PadButton::DpadUp, false);
  input.BeginFrame();
  EXPECT_TRUE(input.GetPadUp(PadButton::DpadUp));
  input.QueuePadRepeat(PadButton::DpadUp);  // let go: no repeat
  input.BeginFrame();
  EXPECT_FALSE(input.GetPadDown(PadButton::DpadUp));
  EXPECT_FALSE(input.GetKey(KeyCode::W));

  input.QueuePadButton(PadButton::A, true);
  // The first frame carries the press; the second shows that the key is still held without a
  // repeat, unlike a direction's key.
  input.BeginFrame();
  input.BeginFrame();
  EXPECT_TRUE(input.GetKey(KeyCode::Space)) << "A holds the select key while held";
  input.QueuePadButton(PadButton::A, false);
  input.BeginFrame();
  EXPECT_TRUE(input.GetKeyUp(KeyCode::Space));
  // W and Space were pressed on the pad's behalf, and that did not hand the last device back to
  // the keyboard.
  EXPECT_EQ(input.lastDevice(), InputDevice::Pad);

  // Moving the pointer is enough to change the device; no button has to be pressed.
  input.QueuePointerPosition({10, 10});
  input.BeginFrame();
  EXPECT_EQ(input.lastDevice(), InputDevice::KeyboardAndPointer);
}

// The release waits for the second frame, so code that polls once a frame sees the down edge
// first. By the third frame nothing is left of either.
TEST(Input, APadPressAndReleaseQueuedTogetherLastOneFrame) {
  Input input;
  input.QueuePadButton(PadButton::Start, true);
  input.QueuePadButton(PadButton::Start, false);
  input.BeginFrame();
  EXPECT_TRUE(input.GetPadDown(PadButton::Start));
  EXPECT_FALSE(input.anyKeyDown()) << "Start presses no key";
  input.BeginFrame();
  EXPECT_TRUE(input.GetPadUp(PadButton::Start));
  input.BeginFrame();
  EXPECT_FALSE(input.GetPad(PadButton::Start));
}

TEST(Input, PointerButtonsAreMouseKeysAndCountAsAnyKey) {
  Input input;
  input.QueuePointerPosition({100.0f, 50.0f});
  input.QueuePointerButton(0, true);
  input.BeginFrame();
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  EXPECT_TRUE(input.GetKeyDown(KeyCode::Mouse0));
  EXPECT_TRUE(input.anyKeyDown());
  EXPECT_TRUE(input.PrimaryPointerDown());
  EXPECT_EQ(input.mousePosition(), glm::vec2(100.0f, 50.0f));
  input.QueuePointerButton(0, false);
  input.BeginFrame();
  EXPECT_TRUE(input.GetMouseButtonUp(0));
  EXPECT_FALSE(input.GetMouseButton(0));
  // Button numbers just outside 0 to 6 read as not pressed.
  EXPECT_FALSE(input.GetMouseButton(-1));
  EXPECT_FALSE(input.GetMouseButton(7));

  // Empties the log so that the two messages looked for below can come only from the events that
  // follow.
  Log::Clear();
  input.QueuePointerButton(9, true);
  input.QueueKeyDown(static_cast<KeyCode>(200));
  input.BeginFrame();
  EXPECT_FALSE(input.anyKeyDown());
  EXPECT_TRUE(Log::Contains("pointer button 9 ignored: only buttons 0 to 6 are read"));
  EXPECT_TRUE(Log::Contains("key event ignored: 200 names no key"));
}

// Pieces queued before one BeginFrame are joined in order, and the next BeginFrame starts from an
// empty string.
TEST(Input, CharactersTypedBelongToOneFrame) {
  Input input;
  input.QueueText("ab");
  input.QueueText("中");
  Log::Clear();
  // The byte 0xff occurs nowhere in UTF-8. The piece is refused as it is queued, before
  // BeginFrame, and the pieces already waiting stay.
  input.QueueText("\xff");
  EXPECT_TRUE(Log::Contains("typed text dropped: it is not valid UTF-8"));
  input.BeginFrame();
  EXPECT_EQ(input.inputString(), "ab中");
  input.BeginFrame();
  EXPECT_EQ(input.inputString(), "");
}

// Finger 4 goes from Began through Stationary and Moved to Ended, while finger 7 begins and is
// cancelled. A touch that ends or is cancelled stays in the list for that one frame and is gone in
// the next.
TEST(Input, TouchesGoThroughTheirPhases) {
  Input input;
  input.SetScreenSize(800, 600);
  EXPECT_EQ(input.screenWidth(), 800);
  EXPECT_EQ(input.screenHeight(), 600);

  input.QueueTouch(4, TouchPhase::Began, {10.0f, 20.0f});
  input.QueueTouch(9, TouchPhase::Moved, {0.0f, 0.0f});  // a finger that is not down
  input.BeginFrame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.touches()[0].fingerId, 4);
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);
  EXPECT_EQ(input.touches()[0].deltaPosition, glm::vec2(0.0f));
  EXPECT_TRUE(input.PrimaryPointerDown());

  input.QueueTouch(7, TouchPhase::Began, {500.0f, 20.0f});
  input.BeginFrame();
  ASSERT_EQ(input.touchCount(), 2);
  // Finger 4 had no event in this frame, so BeginFrame makes it Stationary instead of leaving it
  // at Began.
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Stationary);
  EXPECT_EQ(input.touches()[1].fingerId, 7);
  // A second finger coming down is no primary press while the first is still on the screen.
  EXPECT_FALSE(input.PrimaryPointerDown());

  // Two moves of one frame merge: the position is the last one, and the delta runs from the last
  // frame's position, (15, 18) - (10, 20) = (5, -2), not from the move in between.
  input.QueueTouch(4, TouchPhase::Moved, {13.0f, 20.0f});
  input.QueueTouch(4, TouchPhase::Moved, {15.0f, 18.0f});
  input.QueueTouch(7, TouchPhase::Canceled, {500.0f, 20.0f});
  input.BeginFrame();
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Moved);
  EXPECT_EQ(input.touches()[0].position, glm::vec2(15.0f, 18.0f));
  EXPECT_EQ(input.touches()[0].deltaPosition, glm::vec2(5.0f, -2.0f));
  EXPECT_EQ(input.touches()[1].phase, TouchPhase::Canceled);

  input.QueueTouch(4, TouchPhase::Ended, {16.0f, 18.0f});
  input.BeginFrame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);
  // An end can move the finger too: (16, 18) - (15, 18) = (1, 0).
  EXPECT_EQ(input.touches()[0].deltaPosition, glm::vec2(1.0f, 0.0f));

  input.BeginFrame();
  EXPECT_EQ(input.touchCount(), 0);
}

// Three events of one finger are queued at once and each gets a frame of its own. Merging them
// would lose the first tap or show an end that had no beginning.
TEST(Input, ATapWithinOneFrameStillBeginsBeforeItEnds) {
  Input input;
  input.QueueTouch(0, TouchPhase::Began, {1.0f, 1.0f});
  input.QueueTouch(0, TouchPhase::Ended, {1.0f, 1.0f});
  input.QueueTouch(0, TouchPhase::Began, {2.0f, 2.0f});
  std::vector<TouchPhase> seen;
  // Four frames for three events: the last has none left, so the second touch is Stationary. A
  // frame without exactly one touch adds nothing to the list and would make it too short.
  for (int frame = 0; frame < 4; ++frame) {
    input.BeginFrame();
    if (input.touchCount() == 1) seen.push_back(input.touches()[0].phase);
  }
  EXPECT_EQ(seen, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended, TouchPhase::Began,
                                           TouchPhase::Stationary}));
}
