/*
 * Checks how Subtitles puts timed, localized lines into a Text, frame by frame. SetUp builds a
 * small English table, a text and the component. A test then queues its lines with Add, calls
 * StartSubtitles, moves time on by stepping the harness, and reads the screen through Shown or the
 * log through Errors. Times are compared on whole frames, so the start and end times used here are
 * multiples of 0.25, apart from the negative start that means at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/testing/harness.hpp"
#include "engine/ui/text.hpp"
#include "game/ui/start_sequence/subtitles.hpp"

namespace game {
namespace {

// Frames of a quarter second, so that every time below is met exactly on a frame.
class SubtitlesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        h.AddResource("Localizations/English", R"({"Language": 10, "items": [
            {"key": "A", "value": "Line A"}, {"key": "B", "value": "Line B"},
            {"key": "C", "value": "Line C"}, {"key": "D", "value": "Line D"}]})");
        engine::GameObject* go = h.Create("Subtitle");
        text = go->AddComponent<engine::Text>();
        // A text that differs from the empty string and from the table's lines, so a test can tell
        // an untouched text from a cleared one.
        text->SetText("before");
        subtitles = go->AddComponent<Subtitles>();
        subtitles->Text = text;
        h.Step();
    }
    void Add(const char* key, float startTime, float tillTime) {
        Subtitles::Subtitle line;
        line.key = key;
        line.startTime = startTime;
        line.tillTime = tillTime;
        // Lines keep the order of the calls and are not sorted by time; the order test relies on
        // this to reach C after B although C starts earlier.
        subtitles->SubtitleElements.Items().push_back(line);
    }
    // The text on screen after each of the next frames.
    std::vector<std::string> Shown(int frames) {
        std::vector<std::string> out;
        for (int i = 0; i < frames; ++i) {
            // The text is read after the step, so entry i belongs to (i + 1) * 0.25 s: out[1] is
            // the screen at 0.5 s.
            h.Step();
            out.push_back(text->GetText());
        }
        return out;
    }

    std::vector<std::string> Errors() {
        std::vector<std::string> out;
        for (const auto& entry : h.Log().Entries())
            if (entry.level == engine::LogLevel::Error) out.push_back(entry.text);
        return out;
    }

    engine::testing::Harness h{{.frameDelta = 0.25f, .assetsDirectory = ""}};
    engine::Text* text = nullptr;
    Subtitles* subtitles = nullptr;
};

TEST_F(SubtitlesTest, LinesFollowTheirTimesInArrayOrder) {
    Add("A", -1, 0.5f);  // at once
    Add("B", 1, 1.5f);
    Add("C", 0.25f, 1.25f);  // both times past when its turn comes: never drawn
    Add("D", 0, 2);          // shown in the frame B is taken down
    Add("Missing", -1, 2.5f);
    subtitles->StartSubtitles();
    EXPECT_EQ(text->GetText(), "Line A");
    EXPECT_EQ(Shown(12),
              (std::vector<std::string>{"Line A", "",                // 0.25, 0.5
                                        "", "Line B", "Line B",      // 0.75 .. 1.25
                                        "Line D", "Line D",          // 1.5, 1.75
                                        "Localized text not found",  // 2
                                        "Localized text not found", "Localized text not found",
                                        "Localized text not found", "Localized text not found"}));
    // The last line stays after its time.
    EXPECT_EQ(subtitles->CurrentTitle(), 5);
    EXPECT_EQ(subtitles->RunningSequenceCount(), 0);
}

TEST_F(SubtitlesTest, TimesCountFromTheStartOfTheSubtitles) {
    Add("A", -1, 0.5f);
    Add("B", 0.75f, 1);
    // One second passes first. If times counted from before the call, A's end at 0.5 would already
    // be over; instead A is still shown 0.25 s after it.
    h.Step(4);
    subtitles->StartSubtitles();
    EXPECT_EQ(Shown(4), (std::vector<std::string>{"Line A", "", "Line B", "Line B"}));
}

TEST_F(SubtitlesTest, WithoutLinesNothingChangesAndWithoutATextTheTimesStillRun) {
    subtitles->StartSubtitles();
    EXPECT_EQ(Shown(2), (std::vector<std::string>{"before", "before"}));
    EXPECT_TRUE(Errors().empty());

    subtitles->Text = nullptr;
    Add("A", -1, 0.25f);
    Add("B", -1, 0.5f);
    subtitles->StartSubtitles();
    // Three frames make 0.75 s, past both end times, so the count reaches 2 even with no text, and
    // the two lines give one error between them.
    h.Step(3);
    EXPECT_EQ(subtitles->CurrentTitle(), 2);
    EXPECT_EQ(text->GetText(), "before");
    EXPECT_EQ(Errors(),
              std::vector<std::string>{"Subtitles: there is no text to show the lines in"});
}

}  // namespace
}  // namespace game
