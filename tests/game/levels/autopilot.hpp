#pragma once

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "game/world/levels/input_track.hpp"
#include "tests/game/levels/level_run.hpp"

namespace engine {
class SkeletonAnimation;
class TrackEntry;
}  // namespace engine

namespace level_test {

// The animation a skeleton plays on `track`; null when it has none (or no skeleton).
const engine::TrackEntry* Playing(const engine::SkeletonAnimation* skeleton, int track);

struct Seen {
    float dx = 1e9f;
    float dy = 0;
    bool found = false;
};

// The nearest object of `tag` ahead of (x, feet) within the window that `alive` accepts.
template <class Accept>
Seen Nearest(const char* tag, engine::Vector3 at, float feet, float behind, float ahead,
             float below, float above, Accept accept) {
    Seen best;
    for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag(tag)) {
        if (!accept(*o)) continue;
        const engine::Vector3 p = o->GetTransform()->Position();
        const float dx = p.x - at.x;
        const float dy = p.y - feet;
        if (dx < -behind || dx > ahead || dy < below || dy > above) continue;
        if (!best.found || std::fabs(dx) < std::fabs(best.dx)) best = {dx, dy, true};
    }
    return best;
}

// Plays a level the way a careful player does, from what it sees each frame: runs right, jumps
// walls and pits (twice for high walls), jumps for souls overhead, stops to shoot enemies ahead
// and to cut those in reach and the boxes of souls. What it holds each frame goes into `track`,
// so that the run can be stored and replayed. In a boss's arena it fights instead (FightBoss).
class Autopilot {
  public:
    explicit Autopilot(LevelRun& run) : run_(run) {}
    // Decides and sets the input of the coming frame, recording it as frame `run.Frame()`.
    void Decide(game::InputTrack& track);

  private:
    // The fight of the level's boss, once it has woken; false when the level has none awake,
    // and the walk goes on as in any level.
    bool FightBoss(game::InputTrack& track, engine::Vector3 at, bool grounded);
    // The village boss, once it has woken: waits at a post in front of it, jumps its shells,
    // keeps ahead of its ram to the arena's end and follows it back, and cuts it from close by
    // while it reloads or sits under its corn shower, stepping out from under falling corn.
    bool FightVillageBoss(game::InputTrack& track, engine::Vector3 at, bool grounded);
    // The scorpion, once it has woken: waits behind the stone that stops its beams, steps out
    // from under its rocks, and cuts it from close by while it is open, leaving before its
    // claws strike again.
    bool FightScorpionBoss(game::InputTrack& track, engine::Vector3 at, bool grounded);
    // The desert's level objects that the walk cannot handle: a turning blade over the path
    // (PassWheel), a lift up a cliff (RideElevator) and a bug that lobs shells (CutBug); false
    // when none is at hand.
    bool CrossDesert(game::InputTrack& track, engine::Vector3 at, bool grounded);
    bool PassWheel(game::InputTrack& track, engine::Vector3 at, bool grounded);
    bool RideElevator(game::InputTrack& track, engine::Vector3 at);
    bool CutBug(game::InputTrack& track, engine::Vector3 at);
    void Set(game::InputTrack& track, const char* input, float value);
    bool Solid(int x, int y) const;
    // A button of the pad: held for a number of frames once pressed; a press waits for a frame
    // with the button up, so that every press is seen as one.
    struct Button {
        const char* name;
        int hold = 0;
        int queued = 0;
        bool down = false;
        bool Idle() const { return hold == 0 && queued == 0; }
    };
    static void Press(Button& b, int frames) {
        if (b.Idle()) b.queued = frames;
    }
    void Drive(game::InputTrack& track, Button& b);
    // The frame's input: the run and the buttons as pressed.
    void Move(game::InputTrack& track, float direction);

    LevelRun& run_;
    Button jump_{"Jump"};
    Button sword_{"Sword"};
    Button shoot_{"Shoot"};
    int cooldown_ = 0;  // frames until the next sword or shot
    bool doubleUsed_ = false;
    float bestX_ = -1e9f;
    int stuckFrames_ = 0;
    int frozenFrames_ = 0;
    int shootingFrames_ = 0;
    int waitingFrames_ = 0;
    int sinceStrike_ = 100;       // frames since the large enemy ahead last struck
    int vulnerableFrames_ = 0;    // frames the boss has been open to cuts
    bool crossingWheel_ = false;  // running under the wheel at wheelX_
    float wheelX_ = 0;
};

}  // namespace level_test
