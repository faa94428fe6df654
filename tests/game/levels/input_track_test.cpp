/*
 * Checks what an input track must keep so that a recorded level can be played again. One test
 * records a short sequence, sends it through JSON and back, and plays the parsed copy into
 * scripted input, reading what the engine reports after each step. The other feeds the parser
 * malformed texts, each of which must be refused with a message.
 */
#include "game/world/levels/input_track.hpp"

#include <gtest/gtest.h>

#include "engine/input/input.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/testing/harness.hpp"

namespace {

using game::InputTrack;

// Changes are kept only where the held value changes, survive the text form, and replay as
// held buttons and axes frame by frame.
TEST(InputTrackTest, RecordsChangesOnlyRoundTripsAndReplaysFrameByFrame) {
    InputTrack track;
    track.Scene = "Level_1_1";
    track.Seed = 7;
    track.Record(0, "Horizontal", 1);
    track.Record(1, "Horizontal", 1);
    track.Record(2, "Jump", 1);
    track.Record(3, "Jump", 1);
    track.Record(4, "Jump", 0);
    track.Record(5, "Horizontal", 0);
    track.Record(5, "Shoot", 0);  // never held: no change
    track.Frames = 8;
    ASSERT_EQ(track.Changes.size(), 4u);

    std::string error;
    const auto back = InputTrack::Parse(track.ToJson(), &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->Scene, "Level_1_1");
    EXPECT_EQ(back->Seed, 7u);
    EXPECT_EQ(back->Frames, 8);
    ASSERT_EQ(back->Changes.size(), 4u);
    EXPECT_EQ(back->Changes[1].frame, 2);
    EXPECT_EQ(back->Changes[1].input, "Jump");
    EXPECT_FLOAT_EQ(back->FrameDelta, track.FrameDelta);
    // A zero LaunchedFor is left out of the JSON and reads back as 0; a set one, 4200 below, must
    // survive.
    EXPECT_EQ(back->LaunchedFor, 0);
    EXPECT_EQ(track.ToJson().find("launchedFor"), std::string::npos);  // old tracks read alike
    track.LaunchedFor = 4200;
    const auto bound = InputTrack::Parse(track.ToJson(), &error);
    ASSERT_TRUE(bound) << error;
    EXPECT_EQ(bound->LaunchedFor, 4200);

    engine::testing::Harness h;
    auto& input = engine::ScriptedInput::Install();
    // The parsed copy drives the replay, so anything lost in the text form shows here too.
    InputTrack::Player player(*back);
    std::string seen;
    for (int frame = 0; !player.Done(frame); ++frame) {
        player.Apply(frame, input);
        h.Step();
        seen += std::to_string(static_cast<int>(engine::Input::GetAxisRaw("Horizontal"))) +
                (engine::Input::GetButton("Jump") ? "J" : "-") +
                (engine::Input::GetButtonDown("Jump") ? "d" : "") + " ";
    }
    // Eight entries for Frames = 8: Horizontal holds from frame 0 until its release at 5, and Jump
    // is held in frames 2 and 3, with the down edge in 2 alone.
    EXPECT_EQ(seen, "1- 1- 1Jd 1J 1- 0- 0- 0- ");
}

TEST(InputTrackTest, RefusesTextThatIsNotATrack) {
    const char* bad[] = {
        "not json",
        R"([1, 2])",
        R"({"frames": 3, "changes": []})",
        R"({"scene": "L", "changes": []})",
        R"({"scene": "L", "frames": -1, "changes": []})",
        R"({"scene": "L", "frames": 3})",
        R"({"scene": "L", "frames": 3, "changes": [[0, "Jump"]]})",
        R"({"scene": "L", "frames": 3, "changes": [[2, "Jump", 1], [1, "Jump", 0]]})",
        R"({"scene": "L", "frames": 3, "changes": [[4, "Jump", 1]]})",
        R"({"scene": "L", "frames": 3, "frameDelta": 0, "changes": []})",
        R"({"scene": "L", "frames": 3, "seed": -2, "changes": []})",
        R"({"scene": "L", "frames": 3, "launchedFor": -1, "changes": []})",
        R"({"scene": "L", "frames": 3, "launchedFor": "1", "changes": []})",
    };
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(InputTrack::Parse(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    // A change at frame 3 of 3 is accepted while frame 4 above is refused: a change may fall on
    // the frame count itself, not past it.
    EXPECT_TRUE(InputTrack::Parse(R"({"scene": "L", "frames": 3, "changes": [[3, "Jump", 1]]})"));
}

}  // namespace
