/*
 * Drives the input layer with scripted devices and checks what game code reads from Input and
 * TouchControls. Each test builds a Harness, installs a ScriptedInput, changes the device state
 * and then steps a frame; device changes become visible through that step. Pressed and released
 * edges come from comparing one frame with the next, so the number of steps between checks
 * matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_module.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/input/touch_controls.hpp"
#include "engine/testing/harness.hpp"

namespace engine {
namespace {

TEST(Input, KeysDriveAxesExactlyAndPressesLastOneFrame) {
    testing::Harness h;
    auto& input = ScriptedInput::Install();
    struct Step {
        std::vector<KeyCode> held;
        float horizontal;
        float vertical;
    };
    // Two keys for the same direction do not add up to 2, and opposite keys cancel to 0.
    const Step steps[] = {
        {{}, 0, 0},
        {{KeyCode::RightArrow}, 1, 0},
        {{KeyCode::RightArrow, KeyCode::D}, 1, 0},
        {{KeyCode::RightArrow, KeyCode::LeftArrow}, 0, 0},
        {{KeyCode::A}, -1, 0},
        {{KeyCode::A, KeyCode::W}, -1, 1},
        {{KeyCode::S}, 0, -1},
        {{}, 0, 0},
    };
    for (const Step& s : steps) {
        // Held keys persist from step to step, so they are cleared to leave just the ones this
        // step lists.
        input.Current().keys.reset();
        for (KeyCode k : s.held) input.HoldKey(k);
        h.Step();
        // The exact comparison holds because key axes jump straight to their value, with no easing
        // over frames.
        EXPECT_EQ(Input::GetAxis("Horizontal"), s.horizontal);
        EXPECT_EQ(Input::GetAxis("Vertical"), s.vertical);
    }

    // A press reads true in exactly one frame, also while the game is frozen.
    Time::SetTimeScale(0);
    input.HoldKey(KeyCode::Space);
    h.Step();
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    EXPECT_TRUE(Input::GetButton("Jump"));
    h.Step();
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    EXPECT_TRUE(Input::GetButton("Jump"));
    input.ReleaseKey(KeyCode::Space);
    h.Step();
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
    EXPECT_FALSE(Input::GetButton("Jump"));
    h.Step();
    EXPECT_FALSE(Input::GetButtonUp("Jump"));

    // A tap shorter than a frame still counts once.
    input.TapKey(KeyCode::Escape);
    h.Step();
    // The key is already up again when the frame reads it, so it counts as pressed in this frame
    // but not as held.
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetButtonDown("Cancel"));  // "Cancel" includes escape
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    h.Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
}

// Records what it reads every frame, the way game scripts read input in Update.
class InputRecorder : public ScriptComponent {
  public:
    // Adds one entry per frame, so an index in these lists is a frame number.
    void Update() override {
        jumps.push_back(Input::GetButtonDown("Jump"));
        moves.push_back(TouchControls::GetAxis("Horizontal"));
    }
    std::vector<bool> jumps;
    std::vector<float> moves;
};

TEST(Input, ScriptedFramesDriveAComponentFrameByFrame) {
    testing::Harness h;
    auto& input = ScriptedInput::Install();
    auto* recorder = h.Create("Hero")->AddComponent<InputRecorder>();
    // Builds a whole device state from button and axis names, bypassing the key mapping.
    auto frame = [](std::vector<std::string> buttons, float horizontal) {
        DeviceState s;
        s.buttons = std::move(buttons);
        s.axes["Horizontal"] = horizontal;
        return s;
    };
    input.Queue(frame({}, 0));
    input.Queue(frame({"Jump"}, 0.5f));
    input.Queue(frame({"Jump"}, 1));
    input.Queue(frame({}, -1));
    input.Queue(frame({"Jump"}, 0));
    // Each of the five steps takes one queued state, in order.
    h.Step(5);
    // Jump is held in frames two and three but is pressed only in the second. The release in the
    // fourth frame is what lets the fifth count as a new press.
    EXPECT_EQ(recorder->jumps, (std::vector<bool>{false, true, false, false, true}));
    EXPECT_EQ(recorder->moves, (std::vector<float>{0, 0.5f, 1, -1, 0}));
    EXPECT_EQ(input.Queued(), 0u);
    h.Step();  // with the queue empty the last frame holds: Jump stays held, no new press
    EXPECT_FALSE(recorder->jumps.back());
    EXPECT_TRUE(Input::GetButton("Jump"));
}

TEST(Input, VirtualAxisOfTheOnScreenJoystickReadsThroughTheSameName) {
    testing::Harness h;
    auto& input = ScriptedInput::Install();
    // Held for the whole test, so the keys keep saying -1 and a virtual value can be told apart
    // from the fallback.
    input.HoldKey(KeyCode::LeftArrow);
    h.Step();
    EXPECT_EQ(TouchControls::GetAxis("Horizontal"),
              -1);  // no finger on the joystick: keys pass through
    // A virtual axis takes effect at once, without a step, unlike the virtual buttons below.
    TouchControls::SetAxis("Horizontal", 0.4f);
    EXPECT_TRUE(TouchControls::AxisHeld("Horizontal"));
    EXPECT_FLOAT_EQ(TouchControls::GetAxis("Horizontal"), 0.4f);
    TouchControls::SetAxis("Horizontal", 3);
    EXPECT_EQ(TouchControls::GetAxis("Horizontal"), 1);  // held to the range
    TouchControls::ReleaseAxis("Horizontal");
    EXPECT_EQ(TouchControls::GetAxis("Horizontal"), -1);

    // Virtual buttons show from the next frame, for one frame.
    TouchControls::SetButtonDown("Jump");
    EXPECT_FALSE(TouchControls::GetButtonDown("Jump"));
    h.Step();
    EXPECT_TRUE(TouchControls::GetButtonDown("Jump"));
    // The press edge lasts one frame, but the button stays held until SetButtonUp.
    EXPECT_TRUE(TouchControls::GetButton("Jump"));
    h.Step();
    EXPECT_FALSE(TouchControls::GetButtonDown("Jump"));
    TouchControls::SetButtonUp("Jump");
    h.Step();
    EXPECT_TRUE(TouchControls::GetButtonUp("Jump"));
    EXPECT_FALSE(TouchControls::GetButton("Jump"));
}

TEST(Input, GamepadsStickDeadZoneDpadAndHotPlug) {
    testing::Harness h;
    auto& input = ScriptedInput::Install();
    h.Step();
    EXPECT_TRUE(Input::GetJoystickNames().empty());
    // The returned number identifies the pad in the later calls; its name is listed after the next
    // step.
    int pad = input.ConnectGamepad("Test Pad");
    h.Step();
    EXPECT_EQ(Input::GetJoystickNames(), std::vector<std::string>{"Test Pad"});

    struct Stick {
        float value, expected;
    };
    // Default dead zone 0.19, rescaled beyond it.
    for (Stick s :
         {Stick{0.1f, 0}, Stick{-0.19f, 0}, Stick{0.595f, 0.5f}, Stick{-1, -1}, Stick{1.5f, 1}}) {
        input.SetGamepadAxis(pad, GamepadAxis::LeftX, s.value);
        h.Step();
        EXPECT_NEAR(Input::GetAxis("Horizontal"), s.expected, 1e-4f) << "stick at " << s.value;
    }
    // The stick is centred first, so that the direction pad alone drives the axes.
    input.SetGamepadAxis(pad, GamepadAxis::LeftX, 0);
    input.SetGamepadButton(pad, GamepadButton::DpadUp, true);
    h.Step();
    EXPECT_EQ(Input::GetAxis("Vertical"), 1);
    input.SetGamepadButton(pad, GamepadButton::DpadUp, false);
    input.SetGamepadButton(pad, GamepadButton::B, true);
    h.Step();
    EXPECT_TRUE(Input::GetButtonDown("Cancel"));
    h.Step();
    EXPECT_FALSE(Input::GetButtonDown("Cancel"));

    // B is still held when the pad goes away. Its buttons must count as released, or Cancel would
    // stay down with no device left to let it go.
    input.DisconnectGamepad(pad);
    h.Step();
    EXPECT_TRUE(Input::GetJoystickNames().empty());
    EXPECT_TRUE(Input::GetButtonUp("Cancel"));
}

TEST(Input, PointerTouchesMouseAxesAndGyroscope) {
    testing::Harness h;
    auto& input = ScriptedInput::Install();
    input.SetMousePosition({100, 50});
    input.MoveMouse({20, -10});
    h.Step();
    // The movement is added to the position set before it: (100 + 20, 50 - 10).
    EXPECT_EQ(Input::MousePosition(), Vector3(120, 40, 0));
    // The mouse axes report a tenth of the movement, so 20 reads as 2 and -10 as -1.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 2);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1);
    h.Step();
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0);  // motion lasts one frame

    input.PutTouch(0, {300, 200});
    h.Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));  // the first touch is the pointer
    EXPECT_EQ(Input::MousePosition(), Vector3(300, 200, 0));
    input.PutTouch(0, {310, 190});
    input.PutTouch(1, {10, 10});
    h.Step();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The delta is measured from the previous frame's position: 310 - 300 and 190 - 200.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, -10));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    // The first finger is still down and the second does not act as a pointer, so there is no new
    // press.
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    input.LiftTouch(0);
    input.LiftTouch(1);
    h.Step();
    // Lifted touches stay listed for one more frame, so that game code can see their Ended phase;
    // after the next step the count is 0.
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    h.Step();
    EXPECT_EQ(Input::TouchCount(), 0);

    // Before a rotation rate is set the gyroscope reads as disabled, with a rate of zero rather
    // than an error.
    EXPECT_FALSE(Input::GyroEnabled());
    EXPECT_EQ(Input::GyroRotationRate(), Vector3::Zero());
    input.SetGyroRotationRate({0, 0, 1.5f});
    h.Step();
    EXPECT_EQ(Input::GyroRotationRate(), Vector3(0, 0, 1.5f));
}

TEST(Input, MappingFromTheSettingsFile) {
    testing::Harness h;
    // The settings replace the entries they name, one by one. Jump carries one name that does not
    // exist, to show that a bad name is logged and skipped while K keeps working.
    h.AddResource("Settings/Input", R"({
      "deadZone": 0.5,
      "buttons": {"Jump": {"keys": ["K", "Nonsense"]}, "Dash": {"keys": ["LeftShift"], "gamepad": ["RightShoulder"]}},
      "axes": {"Horizontal": {"negative": ["Q"], "positive": ["E"]}}})");
    auto& input = ScriptedInput::Install();
    input.HoldKey(KeyCode::K);
    input.HoldKey(KeyCode::LeftShift);
    input.HoldKey(KeyCode::RightArrow);
    h.Step();
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    EXPECT_TRUE(Input::GetButtonDown("Dash"));
    // The right arrow is held, but this axis now listens to Q and E.
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);       // remapped away from the arrows
    EXPECT_TRUE(Input::GetButton("Sword") == false);  // untouched entries keep their defaults
    EXPECT_EQ(InputModule::Get().Mapping().deadZone, 0.5f);
    EXPECT_TRUE(
        h.Log().Contains("Settings/Input: button \"Jump\": unknown name \"Nonsense\" in \"keys\""));

    // Asked twice on purpose: a button that is not set up reads false, and the warning must not
    // fill the log when game code asks in every frame.
    EXPECT_FALSE(Input::GetButton("Fly"));
    EXPECT_FALSE(Input::GetButton("Fly"));
    EXPECT_EQ(h.Log().Count("Input button \"Fly\" is not set up"), 1);

    // A second harness with its own resources and log, created while the first still exists.
    testing::Harness broken;
    broken.AddResource("Settings/Input", "{");
    ScriptedInput::Install().HoldKey(KeyCode::Space);
    broken.Step();
    // Space works again here, although the first harness had moved Jump to K: a file that cannot
    // be parsed is dropped as a whole.
    EXPECT_TRUE(Input::GetButtonDown("Jump"));  // the built-in mapping
    EXPECT_TRUE(
        broken.Log().Contains("Settings/Input: malformed JSON; using the built-in input mapping"));
}

}  // namespace
}  // namespace engine
