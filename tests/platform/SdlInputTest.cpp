// SDL's events as the engine's input sees them: keys, text, mouse, fingers and game controllers.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>
#include <glm/geometric.hpp>

#include "NamedCases.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/SdlInput.h"
#include "platform/VirtualController.h"

using namespace engine;
namespace {

using named_cases::PrintTo;

// The step of the tests' own clock. No real time passes, so the repeat times come out the same on
// any machine.
constexpr double kFrame = 1.0 / 60.0;

// A repeat other than 0 marks the keyboard's auto-repeat of a key held down.
SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
  SDL_Event event{.type = type};
  event.key.keysym.sym = sym;
  event.key.repeat = repeat;
  return event;
}

SDL_Event Text(const char* utf8) {
  SDL_Event event{.type = SDL_TEXTINPUT};
  // Copies at most the buffer's size less one, and fills what a shorter text leaves with zeros,
  // which end the string.
  std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
  return event;
}

SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y) {
  SDL_Event event{.type = type};
  event.button.button = button;
  event.button.x = x;
  event.button.y = y;
  return event;
}

// SDL gives a finger's place as a share of the window, 0 to 1 from the top left, unlike the mouse,
// which comes in window points.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
  SDL_Event event{.type = type};
  event.tfinger.touchId = 3;
  event.tfinger.fingerId = finger;
  event.tfinger.x = x;
  event.tfinger.y = y;
  return event;
}

// The pad is SDL's instance id. The tests with made-up events open no controller for it; the id in
// the event is enough.
SDL_Event PadPress(Uint32 type, SDL_JoystickID pad, Uint8 button) {
  SDL_Event event{.type = type};
  event.cbutton.which = pad;
  event.cbutton.button = button;
  return event;
}

// A stick axis runs from -32768 to 32767, with up as negative; a trigger runs from 0 to 32767.
SDL_Event PadAxis(SDL_JoystickID pad, Uint8 axis, Sint16 value) {
  SDL_Event event{.type = SDL_CONTROLLERAXISMOTION};
  event.caxis.which = pad;
  event.caxis.axis = axis;
  event.caxis.value = value;
  return event;
}

// A window of 640 × 360 points drawn at twice as many pixels, as on a high-DPI screen.
class SdlInputTest : public ::testing::Test {
 protected:
  // Hands one event over at the current test time. What it does to the input is read after the
  // next Frame; what it asks of the window is returned at once.
  WindowRequest Send(const SDL_Event& event) { return sdl.Handle(event, area, now, input); }

  // The end of one frame's events, as the window pumps them, and the start of the next frame.
  void Frame() {
    // The order matters: Update first adds the presses that are due at this time, BeginFrame then
    // opens the frame in which the tests read them, and only then does the clock move on.
    sdl.Update(now, input);
    input.BeginFrame();
    now += kFrame;
  }

  // The times at which `key` went down over the frames of `seconds`.
  std::vector<double> Presses(KeyCode key, double seconds) {
    std::vector<double> at;
    // The end is fixed once at the start; Frame moves the time on, so the loop runs out.
    for (const double end = now + seconds; now < end;) {
      // Kept before Frame moves the clock, so a press carries the time at which Update made it.
      const double frameTime = now;
      Frame();
      if (input.GetKeyDown(key)) at.push_back(frameTime);
    }
    return at;
  }

  SdlInput sdl;
  Input input;
  // Two drawable pixels to a point. The origin moves from the top left to the bottom left, so a
  // point (x, y) is expected at (2x, 720 - 2y).
  WindowArea area{{640, 360}, {1280, 720}};
  double now = 0.0;
};

TEST_F(SdlInputTest, KeysAndTypedTextReachTheInputAndTheKeyboardsOwnRepeatsAreNotPresses) {
  Send(Key(SDL_KEYDOWN, SDLK_a));
  Send(Key(SDL_KEYDOWN, SDLK_UP));
  Send(Key(SDL_KEYDOWN, SDLK_LALT));
  Send(Text("q"));
  Send(Text("é"));
  Frame();
  EXPECT_TRUE(input.GetKeyDown(KeyCode::A));
  EXPECT_TRUE(input.GetKeyDown(KeyCode::UpArrow));
  EXPECT_TRUE(input.GetKeyDown(KeyCode::LeftAlt));
  // Typed text comes from text events alone and adds up in order within a frame; the A key pressed
  // above adds no letter.
  EXPECT_EQ(input.inputString(), "qé");

  Send(Key(SDL_KEYUP, SDLK_a));
  Frame();
  EXPECT_TRUE(input.GetKeyUp(KeyCode::A));
  // Sent after the release on purpose: were it taken as a press, the key would be left down with
  // no release to follow.
  Send(Key(SDL_KEYDOWN, SDLK_a, 1));  // the system's auto-repeat, with the key already let go
  Frame();
  EXPECT_FALSE(input.GetKey(KeyCode::A));
}

TEST_F(SdlInputTest, F11AndF12AskTheWindowAndClosingItEndsTheGame) {
  // These keys are answered through the return value, so no frame has to pass.
  EXPECT_EQ(Send(Key(SDL_KEYDOWN, SDLK_F11)), WindowRequest::ToggleFullscreen);
  EXPECT_EQ(Send(Key(SDL_KEYDOWN, SDLK_F11, 1)), WindowRequest::None) << "a held F11 toggles once";
  EXPECT_EQ(Send(Key(SDL_KEYUP, SDLK_F11)), WindowRequest::None);
  EXPECT_EQ(Send(Key(SDL_KEYDOWN, SDLK_F12)), WindowRequest::Screenshot);
  EXPECT_EQ(Send(Key(SDL_KEYDOWN, SDLK_F5)), WindowRequest::None);
  EXPECT_EQ(Send(SDL_Event{.type = SDL_QUIT}), WindowRequest::Close);
}

TEST_F(SdlInputTest, TheMouseIsReadInDrawablePixelsFromTheBottomLeft) {
  SDL_Event motion{.type = SDL_MOUSEMOTION};
  motion.motion.x = 100;
  motion.motion.y = 60;
  Send(motion);
  Frame();
  // 100 * 2 = 200 across, and 720 - 60 * 2 = 600 up from the bottom.
  EXPECT_EQ(input.mousePosition(), glm::vec2(200.0f, 600.0f));

  // No motion is sent before the click: the button event's own position must move the mouse, to
  // (10 * 2, 720 - 20 * 2).
  Send(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20));
  Send(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 20));
  SDL_Event wheel{.type = SDL_MOUSEWHEEL};
  // The precise value keeps part steps of the wheel, where the whole-number field would lose the
  // half.
  wheel.wheel.preciseY = 1.5f;
  Send(wheel);
  Frame();
  EXPECT_EQ(input.mousePosition(), glm::vec2(20.0f, 680.0f));
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  // The right button is number 1 here, though SDL numbers it 3.
  EXPECT_TRUE(input.GetMouseButtonDown(1));
  EXPECT_FLOAT_EQ(input.scrollDelta(), 1.5f);
}

TEST_F(SdlInputTest, FingersGetSmallIdsInTheOrderTheyComeDownAndPassThroughTheirPhases) {
  Send(Finger(SDL_FINGERDOWN, 77, 0.25f, 0.25f));
  Send(Finger(SDL_FINGERDOWN, 99, 0.75f, 0.5f));
  Send(Finger(SDL_FINGERMOTION, 12, 0.5f, 0.5f));  // a finger that never came down
  Frame();
  // Two, not three: the motion of finger 12 is dropped because no touch was begun for it.
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.touches()[0].fingerId, 0);
  // 0.25 * 1280 = 320 across, and (1 - 0.25) * 720 = 540 up from the bottom.
  EXPECT_EQ(input.touches()[0].position, glm::vec2(320.0f, 540.0f));
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);
  EXPECT_EQ(input.touches()[1].fingerId, 1);

  Send(Finger(SDL_FINGERMOTION, 77, 0.5f, 0.25f));
  Send(Finger(SDL_FINGERUP, 99, 0.75f, 0.5f));
  Frame();
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Moved);
  // From 0.25 to 0.5 of 1280 pixels is 320; the height did not change.
  EXPECT_EQ(input.touches()[0].deltaPosition, glm::vec2(320.0f, 0.0f));
  // A lifted finger stays in the list for one more frame, so that its end can be seen.
  EXPECT_EQ(input.touches()[1].phase, TouchPhase::Ended);

  // By this frame finger 99 is gone from the list, so the count is two again: finger 77 and the
  // new one.
  Send(Finger(SDL_FINGERDOWN, 55, 0.1f, 0.1f));
  Frame();
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.touches()[1].fingerId, 1) << "the id of a finger that left is free again";
  EXPECT_EQ(input.touches()[1].phase, TouchPhase::Began);
}

TEST_F(SdlInputTest, TwoFingersClosingInShowTheDistanceTheyClosedForThePinch) {
  Send(Finger(SDL_FINGERDOWN, 1, 0.25f, 0.5f));
  Send(Finger(SDL_FINGERDOWN, 2, 0.75f, 0.5f));
  Frame();
  Send(Finger(SDL_FINGERMOTION, 1, 0.3f, 0.5f));
  Send(Finger(SDL_FINGERMOTION, 2, 0.7f, 0.5f));
  Frame();
  ASSERT_EQ(input.touchCount(), 2);
  const Touch& a = input.touches()[0];
  const Touch& b = input.touches()[1];
  // Taking off the last movement gives the places one frame earlier: 0.5 * 1280 = 640 apart then,
  // 0.4 * 1280 = 512 now, so they closed by 128.
  const float before = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
  EXPECT_NEAR(before - glm::length(a.position - b.position), 128.0f, 0.01f);
}

struct ButtonCase {
  const char* name;
  Uint8 button;
  engine::PadButton pad;
  KeyCode key;  // None: it presses no key
  bool steps;  // a direction: one press, repeated while held; otherwise held as long as the button
};

// The fixture is already a test class, so only the parameter's interface is added; TestWithParam
// would bring in a second test base.
class ControllerButtons : public SdlInputTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ControllerButtons, AreReadAsTheirOwnButtonsAndPlayTheDefaultKeys) {
  const ButtonCase& c = GetParam();
  Send(PadPress(SDL_CONTROLLERBUTTONDOWN, 4, c.button));
  Frame();
  EXPECT_TRUE(input.GetPadDown(c.pad));
  EXPECT_EQ(input.lastDevice(), InputDevice::Pad);
  // A button without a key is still checked as a pad button, here and in the frames below.
  if (c.key != KeyCode::None) {
    EXPECT_TRUE(input.GetKeyDown(c.key));
  }
  // One frame on with the button still held: a stepping key is up again after its single press,
  // while a held one is still down.
  Frame();
  EXPECT_TRUE(input.GetPad(c.pad));
  if (c.key != KeyCode::None) {
    EXPECT_EQ(input.GetKey(c.key), !c.steps);
  }
  Send(PadPress(SDL_CONTROLLERBUTTONUP, 4, c.button));
  Frame();
  EXPECT_TRUE(input.GetPadUp(c.pad));
  // The release is seen in the frame before; from this one on nothing may be down.
  Frame();
  EXPECT_FALSE(input.GetPad(c.pad));
  // The fixed keys are there for the button that plays none: Start must not leave Escape, Space or
  // Return pressed.
  for (KeyCode key : {c.key, KeyCode::Escape, KeyCode::Space, KeyCode::Return}) {
    EXPECT_FALSE(input.GetKey(key)) << KeyCodeName(key);
  }
}

// The d-pad and the shoulders step, and A, Y and B hold their key. Each row names the default key,
// as no test here has rebound anything.
INSTANTIATE_TEST_SUITE_P(
    SdlInput, ControllerButtons,
    ::testing::Values(ButtonCase{"DpadUp", SDL_CONTROLLER_BUTTON_DPAD_UP, engine::PadButton::DpadUp, KeyCode::W, true},
                      ButtonCase{"DpadDown", SDL_CONTROLLER_BUTTON_DPAD_DOWN, engine::PadButton::DpadDown, KeyCode::S, true},
                      ButtonCase{"DpadLeft", SDL_CONTROLLER_BUTTON_DPAD_LEFT, engine::PadButton::DpadLeft, KeyCode::A, true},
                      ButtonCase{"DpadRight", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, engine::PadButton::DpadRight, KeyCode::D, true},
                      ButtonCase{"LeftShoulder", SDL_CONTROLLER_BUTTON_LEFTSHOULDER, engine::PadButton::LeftShoulder,
                                 KeyCode::Q, true},
                      ButtonCase{"RightShoulder", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, engine::PadButton::RightShoulder,
                                 KeyCode::E, true},
                      ButtonCase{"ASelects", SDL_CONTROLLER_BUTTON_A, engine::PadButton::A, KeyCode::Space, false},
                      ButtonCase{"YShowsSteps", SDL_CONTROLLER_BUTTON_Y, engine::PadButton::Y, KeyCode::LeftAlt, false},
                      ButtonCase{"BBacksOutAsEscape", SDL_CONTROLLER_BUTTON_B, engine::PadButton::B, KeyCode::Escape, false},
                      // It pauses and resumes; as Escape it would also back out of the menus.
                      ButtonCase{"StartPressesNoKey", SDL_CONTROLLER_BUTTON_START, engine::PadButton::Start, KeyCode::None,
                                 false}),
    named_cases::ByName());

// The right stick orbits the camera and the triggers zoom as long as they are pushed: held
// buttons, past the dead zone, without the left stick's repeats.
TEST_F(SdlInputTest, TheRightStickAndTheTriggersAreHeldWhilePushed) {
  struct Push {
    Uint8 axis;
    Sint16 value;
    // Empty when the push should hold no button.
    std::optional<engine::PadButton> held;
  };
  // The rows run in order on one input, so each starts from the state the last one left: 12000
  // holds only because 30000 came before it, while 10000 from rest does nothing. An axis goes back
  // to 0 before the next is pushed, since the check covers all buttons.
  const Push pushes[] = {
      {SDL_CONTROLLER_AXIS_RIGHTX, 10000, std::nullopt},
      {SDL_CONTROLLER_AXIS_RIGHTX, 30000, engine::PadButton::RightStickRight},
      {SDL_CONTROLLER_AXIS_RIGHTX, 12000, engine::PadButton::RightStickRight},  // inside a little still holds
      {SDL_CONTROLLER_AXIS_RIGHTX, -30000, engine::PadButton::RightStickLeft},
      {SDL_CONTROLLER_AXIS_RIGHTX, 0, std::nullopt},
      {SDL_CONTROLLER_AXIS_RIGHTY, -30000, engine::PadButton::RightStickUp},
      {SDL_CONTROLLER_AXIS_RIGHTY, 0, std::nullopt},
      {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, engine::PadButton::LeftTrigger},
      {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0, std::nullopt},
      {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, engine::PadButton::RightTrigger},
      {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0, std::nullopt},
  };
  for (const Push& push : pushes) {
    SCOPED_TRACE(std::to_string(push.axis) + ": " + std::to_string(push.value));
    Send(PadAxis(4, push.axis, push.value));
    for (int i = 0; i < 40; ++i) Frame();  // long enough for a repeat, were there one
    // An empty held equals no button, so such a row demands that all of them are up.
    for (engine::PadButton button : engine::AllPadButtons())
      EXPECT_EQ(input.GetPad(button), push.held == button) << engine::PadButtonName(button);
    for (KeyCode key : {KeyCode::W, KeyCode::S, KeyCode::A, KeyCode::D}) EXPECT_FALSE(input.GetKey(key));
  }
}

TEST_F(SdlInputTest, AHeldDirectionStepsOnceThenRepeatsAfterAPauseUntilLetGo) {
  Send(PadPress(SDL_CONTROLLERBUTTONDOWN, 4, SDL_CONTROLLER_BUTTON_DPAD_UP));
  // Long enough for the first press, the longer pause after it and at least one repeat.
  const std::vector<double> presses = Presses(KeyCode::W, 1.2);
  ASSERT_GE(presses.size(), 3u);
  // The first step comes with the press itself, in the frame at time 0.
  EXPECT_EQ(presses[0], 0.0);
  EXPECT_GE(presses[1] - presses[0], DirectionRepeat::kFirstDelay);
  // A repeat can only fall on a frame, so it may come up to one frame late; the further half frame
  // leaves room for rounding.
  EXPECT_LT(presses[1] - presses[0], DirectionRepeat::kFirstDelay + 1.5 * kFrame);
  for (size_t i = 2; i < presses.size(); ++i) {
    // The small allowance is for the rounding that builds up as frame times are added. A step that
    // came late does not shorten the wait for the next.
    EXPECT_GE(presses[i] - presses[i - 1], DirectionRepeat::kInterval - 1e-9);
    EXPECT_LT(presses[i] - presses[i - 1], DirectionRepeat::kInterval + 1.5 * kFrame);
  }

  // A long frame brings one step, not a burst to catch up.
  now += 2.0;
  // The span is shorter than one interval, so the single press is the overdue one; steps made up
  // for the two seconds would show as more.
  EXPECT_EQ(Presses(KeyCode::W, DirectionRepeat::kInterval - kFrame).size(), 1u);

  Send(PadPress(SDL_CONTROLLERBUTTONUP, 4, SDL_CONTROLLER_BUTTON_DPAD_UP));
  // A full second, in which a direction still held would have stepped again.
  EXPECT_TRUE(Presses(KeyCode::W, 1.0).empty());
}

TEST_F(SdlInputTest, TheLeftStickStepsOutsideItsDeadZoneWithoutFlickeringAtItsEdge) {
  struct Move {
    Uint8 axis;
    Sint16 value;
    KeyCode pressed;  // None: no new step
  };
  // Again one sequence: the stick must pass a higher value to start a step than to keep it. So
  // 15000 after 20000 is no new press, and 3000 lets go so that the next 20000 is one. Swinging
  // straight across presses the other side without a stop in the middle.
  const Move moves[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, 10000, KeyCode::None},   // inside the dead zone
      {SDL_CONTROLLER_AXIS_LEFTX, 20000, KeyCode::D},
      {SDL_CONTROLLER_AXIS_LEFTX, 15000, KeyCode::None},   // wobbling back in a little still holds
      {SDL_CONTROLLER_AXIS_LEFTX, 17000, KeyCode::None},
      {SDL_CONTROLLER_AXIS_LEFTX, 3000, KeyCode::None},    // let go
      {SDL_CONTROLLER_AXIS_LEFTX, 20000, KeyCode::D},
      {SDL_CONTROLLER_AXIS_LEFTX, -20000, KeyCode::A},     // swung across
      {SDL_CONTROLLER_AXIS_LEFTX, 0, KeyCode::None},
      {SDL_CONTROLLER_AXIS_LEFTY, -32768, KeyCode::W},     // up
      {SDL_CONTROLLER_AXIS_LEFTY, 0, KeyCode::None},
      {SDL_CONTROLLER_AXIS_LEFTY, 32767, KeyCode::S},
      {SDL_CONTROLLER_AXIS_LEFTY, 0, KeyCode::None},
      {SDL_CONTROLLER_AXIS_RIGHTX, 32767, KeyCode::None},  // the other stick and the triggers press no key
      {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, KeyCode::None},
  };
  for (const Move& move : moves) {
    SCOPED_TRACE(std::to_string(move.axis) + ": " + std::to_string(move.value));
    Send(PadAxis(4, move.axis, move.value));
    Frame();
    for (KeyCode key : {KeyCode::W, KeyCode::S, KeyCode::A, KeyCode::D})
      EXPECT_EQ(input.GetKeyDown(key), key == move.pressed) << KeyCodeName(key);
    // Two frames a row keep the sequence short: D is held for three rows, 0.1 s, before the stick
    // lets go, and no repeat may fall due in that time.
    Frame();
  }
}

// A player who rebinds the controls plays the same controls with the controller.
TEST_F(SdlInputTest, ControllerPressesTheKeysBoundToTheControls) {
  // Down is not rebound, so the last row below still expects S, its default.
  ControllerKeys keys;
  keys.up = KeyCode::UpArrow;
  keys.left = KeyCode::D;  // left and right swapped
  keys.right = KeyCode::A;
  keys.back = KeyCode::Z;
  keys.select = KeyCode::Return;
  keys.showSteps = KeyCode::Tab;
  input.SetControllerKeys(keys);
  // Nothing is released between the rows: each new press must show while the earlier buttons are
  // still held.
  const struct {
    SDL_Event event;
    KeyCode pressed;
  } presses[] = {
      {PadPress(SDL_CONTROLLERBUTTONDOWN, 4, SDL_CONTROLLER_BUTTON_DPAD_UP), KeyCode::UpArrow},
      {PadPress(SDL_CONTROLLERBUTTONDOWN, 4, SDL_CONTROLLER_BUTTON_LEFTSHOULDER), KeyCode::Z},
      {PadPress(SDL_CONTROLLERBUTTONDOWN, 4, SDL_CONTROLLER_BUTTON_A), KeyCode::Return},
      {PadPress(SDL_CONTROLLERBUTTONDOWN, 4, SDL_CONTROLLER_BUTTON_Y), KeyCode::Tab},
      {PadAxis(4, SDL_CONTROLLER_AXIS_LEFTX, 30000), KeyCode::A},
      {PadAxis(4, SDL_CONTROLLER_AXIS_LEFTX, -30000), KeyCode::D},
      {PadAxis(4, SDL_CONTROLLER_AXIS_LEFTY, 30000), KeyCode::S},
  };
  for (const auto& [event, pressed] : presses) {
    SCOPED_TRACE(KeyCodeName(pressed));
    Send(event);
    Frame();
    EXPECT_TRUE(input.GetKeyDown(pressed));
    // The default keys of the controls rebound above, which must no longer be pressed. A and D are
    // left out because the swapped directions still use them.
    for (KeyCode unbound : {KeyCode::W, KeyCode::Q, KeyCode::Space, KeyCode::LeftAlt}) EXPECT_FALSE(input.GetKey(unbound));
    Frame();
  }
}

TEST_F(SdlInputTest, EachControllerHoldsItsOwnDirections) {
  Send(PadAxis(4, SDL_CONTROLLER_AXIS_LEFTX, 30000));
  // Were the stick's state shared by all pads, this centred value would let go of the first one's
  // direction and end the repeats.
  Send(PadAxis(5, SDL_CONTROLLER_AXIS_LEFTX, 0));  // a second pad at rest
  EXPECT_GE(Presses(KeyCode::D, 1.0).size(), 3u);
}

// Real SDL events: a virtual controller plugged in once the game runs, played and pulled out again,
// and touch and key events through SDL's own queue.
class SdlInputEvents : public SdlInputTest {
 protected:
  // The game controller part of SDL brings the joystick and event parts with it, so the queue
  // works as well. A failure here skips the test's body.
  void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError(); }
  void TearDown() override {
    // Closed first, while the device and SDL's controller part still exist; then the device goes,
    // and last the subsystem both depend on.
    sdl.CloseControllers();
    pad.reset();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }

  // Empties SDL's queue before the frame ends, so whatever was reported since the last call counts
  // for this one frame.
  void Pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Send(event);
    Frame();
  }

  void Plug() {
    pad.emplace();
    ASSERT_TRUE(pad->plugged()) << SDL_GetError();
  }

  // Empty until Plug; emptying it destroys the virtual device, which is how the tests pull it out.
  std::optional<VirtualController> pad;
};

TEST_F(SdlInputEvents, AControllerPluggedInLaterPlaysUntilItIsPulledOut) {
  // Runs once without a device, to show that the controller counted later was found while running
  // and not at the start.
  Pump();
  EXPECT_EQ(sdl.controllerCount(), 0);
  // The line looked for below must come from this plugging in, not from an earlier test.
  Log::Clear();
  Plug();
  Pump();
  ASSERT_EQ(sdl.controllerCount(), 1) << "opened as it was plugged in";
  EXPECT_TRUE(Log::Contains("game controller: Virtual Controller"));

  pad->Button(SDL_CONTROLLER_BUTTON_A, true);
  Pump();
  EXPECT_TRUE(input.GetKeyDown(KeyCode::Space));
  pad->Button(SDL_CONTROLLER_BUTTON_A, false);
  Pump();
  EXPECT_TRUE(input.GetKeyUp(KeyCode::Space));

  pad->Axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
  Pump();
  EXPECT_TRUE(input.GetKeyDown(KeyCode::D));
  pad->Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  Pump();
  EXPECT_TRUE(input.GetKeyDown(KeyCode::W));

  // Pulled out with the stick and the d-pad held: nothing is left stepping on its own.
  pad.reset();
  Pump();
  EXPECT_EQ(sdl.controllerCount(), 0);
  // Sixty frames are one second of the test's time, so a direction left held would show as a
  // repeat and not only as a key stuck down.
  for (int i = 0; i < 60; ++i) {
    Pump();
    EXPECT_FALSE(input.GetKey(KeyCode::W) || input.GetKey(KeyCode::D)) << "in frame " << i;
  }

  Plug();
  Pump();
  EXPECT_EQ(sdl.controllerCount(), 1) << "plugged in again";
}

// However often SDL reports a controller, it is opened once, so pulling it out closes it.
TEST_F(SdlInputEvents, AControllerReportedTwiceIsOpenedOnce) {
  Plug();
  SDL_Event added{.type = SDL_CONTROLLERDEVICEADDED};
  // An added event carries the device's index, whereas the removed event carries the instance id.
  added.cdevice.which = pad->DeviceIndex();
  ASSERT_EQ(SDL_PushEvent(&added), 1) << SDL_GetError();  // after SDL's own report
  Pump();
  EXPECT_EQ(sdl.controllerCount(), 1);
  // Taken while the device exists, as the check at the end needs it after the pad is gone.
  const SDL_JoystickID id = pad->id();
  pad.reset();
  Pump();
  EXPECT_EQ(sdl.controllerCount(), 0);
  // SDL counts how often a controller is opened and closes it only when that count reaches zero. A
  // second open would leave it findable here although the input no longer counts it.
  EXPECT_EQ(SDL_GameControllerFromInstanceID(id), nullptr) << "still open after it was pulled out";
}

TEST_F(SdlInputEvents, KeysTextAndFingersComeThroughSdlsQueue) {
  // SDL copies a pushed event into its queue, so the loop's variable may be used again.
  for (SDL_Event event : {Key(SDL_KEYDOWN, SDLK_q), Text("q"), Finger(SDL_FINGERDOWN, 8, 0.5f, 0.5f)})
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  Pump();
  EXPECT_TRUE(input.GetKeyDown(KeyCode::Q));
  // One q from the text event; the key press sent with it must not add a second.
  EXPECT_EQ(input.inputString(), "q");
  ASSERT_EQ(input.touchCount(), 1);
  // The middle of the 1280 by 720 drawable, where counting from the top or from the bottom gives
  // the same height.
  EXPECT_EQ(input.touches()[0].position, glm::vec2(640.0f, 360.0f));
}

}  // namespace
