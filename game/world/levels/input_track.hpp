#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class ScriptedInput;
}

namespace game {

// The input of a whole run of a level, frame by frame, stored beside the level
// (assets/scenes/<Level>.track.json). Frame 0 is the first frame the level's scene is active;
// a change holds from its frame until the next change of the same input. Axes ("Horizontal",
// "Vertical") hold their value; every other name is a button, held while its value is not 0.
//
//   {"scene": "Level_1_1", "frameDelta": 0.0333333, "seed": 1, "frames": 1800,
//    "changes": [[0, "Horizontal", 1], [12, "Jump", 1], [18, "Jump", 0]]}
// An optional "launchedFor" (seconds) binds the run to the game's clock.
class InputTrack {
  public:
    struct Change {
        int frame = 0;
        std::string input;
        float value = 0;
    };

    std::string Scene;
    float FrameDelta = 1.0f / 30.0f;
    std::uint32_t Seed = 1;  // the game's random source is seeded with it before the level
    int Frames = 0;          // frames the run lasts
    // How long the game had run (seconds of game time) when the level was asked for; 0 when the
    // run does not depend on it. A level whose fight follows the game's clock replays its track
    // only when it is reached at that time.
    float LaunchedFor = 0;
    std::vector<Change> Changes;

    static bool IsAxis(std::string_view input);

    // A track from its JSON text; nothing (and `error` set) when the text is not one: not JSON,
    // members missing or of the wrong type, a frame out of order or outside the run.
    static std::optional<InputTrack> Parse(std::string_view text, std::string* error = nullptr);
    std::string ToJson() const;

    // Appends a change when `value` differs from what the input holds at that point.
    void Record(int frame, const std::string& input, float value);
    // What the input holds at the end of the changes recorded so far.
    float Holding(const std::string& input) const;

    // Plays a track into scripted input, one frame per call.
    class Player {
      public:
        explicit Player(const InputTrack& track) : track_(track) {}
        // Sets the input the track holds in frame `frame` (called once per frame, in order).
        void Apply(int frame, engine::ScriptedInput& input);
        bool Done(int frame) const { return frame >= track_.Frames; }

      private:
        const InputTrack& track_;
        std::size_t next_ = 0;
    };
};

}  // namespace game
