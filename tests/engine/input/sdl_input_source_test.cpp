// The device source, fed with SDL events made by hand (no devices, no display).

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/input.hpp"
#include "engine/input/input_module.hpp"
#include "engine/input/sdl_input_source.hpp"
#include "engine/testing/harness.hpp"

namespace engine {
namespace {

// Turns hand-built SDL events into input state and checks what a frame sees. Key and Finger fill a
// few fields of a zeroed event, HandleEvent takes it in, h.Step runs one frame, and the static
// Input calls read the result. An event has to be handed over before the step that is to show it.
// The fixture installs the source in InputModule first, since that is where Input gets its data
// from.
SDL_Event Key(Uint32 type, SDL_Scancode code, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat;
    return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

struct SourceFixture {
    testing::Harness h;
    // Not owned: the unique_ptr moves into InputModule in the constructor, but the object stays at
    // its address, so this pointer remains good for feeding events.
    SdlInputSource* source;
    SourceFixture() {
        auto s = std::make_unique<SdlInputSource>();
        source = s.get();
        source->SetWindowMetrics(400, 300, 800, 600);  // a high-density screen: two pixels a point
        InputModule::Get().SetSource(std::move(s));
    }
};

TEST(SdlInputSource, KeyEventsTapsRepeatsAndLostFocus) {
    SourceFixture f;
    f.source->HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_Z));
    f.source->HandleEvent(Key(SDL_KEYUP, SDL_SCANCODE_Z));  // within one frame
    f.h.Step();
    EXPECT_TRUE(Input::GetButtonDown("Sword"));
    EXPECT_TRUE(Input::GetButtonUp("Sword"));
    EXPECT_FALSE(Input::GetButton("Sword"));

    f.source->HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT));
    f.h.Step();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1);
    f.source->HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT, 1));  // auto-repeat is no new press
    f.h.Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::RightArrow));
    EXPECT_TRUE(Input::GetKey(KeyCode::RightArrow));

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    f.source->HandleEvent(focus);
    f.h.Step();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);  // nothing stays stuck
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::RightArrow));
}

TEST(SdlInputSource, MouseAndFingersInPixelsFromTheLowerLeft) {
    SourceFixture f;
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 100;
    move.motion.y = 50;
    move.motion.xrel = 5;
    move.motion.yrel = 5;
    f.source->HandleEvent(move);
    f.h.Step();
    // Two pixels a point and a flipped y axis: x is 100 * 2 = 200, y is 600 - 50 * 2 = 500. The
    // delta flips too, so 5 points down become -10.
    EXPECT_EQ(Input::MousePosition(), Vector3(200, 500, 0));
    EXPECT_EQ(Input::MouseDelta(), Vector2(10, -10));

    // A finger down and up before any frame still shows for one frame.
    f.source->HandleEvent(Finger(SDL_FINGERDOWN, 77, 0.25f, 0.75f));
    f.source->HandleEvent(Finger(SDL_FINGERUP, 77, 0.25f, 0.75f));
    f.h.Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // Finger coordinates are fractions of the window from the top: 0.25 * 800 = 200 and (1 - 0.75)
    // * 600 = 150.
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(200, 150));
    f.h.Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    // The lift was held back one frame so that Began could be seen on its own.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    f.h.Step();
    EXPECT_EQ(Input::TouchCount(), 0);
}

}  // namespace
}  // namespace engine
