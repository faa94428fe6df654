#pragma once

#include <cmath>
#include <unordered_map>

#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "game/enemies/npc.hpp"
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
    // The level objects in the way (autopilot_objects.cpp): press a lever in reach, wait at a
    // shut door, cut a breakable door, and see an arrow trap's plate to jump.
    void PullLevers(float& direction);
    void WaitForDoors(float& direction, engine::Vector3 at, float feet);
    void BreakDoors(float& direction, bool& swing, engine::Vector3 at, float feet);
    bool TrapAhead(engine::Vector3 at, float feet) const;
    // The winter boss: onto the trigger at the ledge's end, waits on the ledge (out of the
    // beams, jumping them) for a floe passing close by, hops between the falling floes toward
    // one level with the head and beside it, and jumps onto the head from there. Landing on it
    // from above bounces him up again and again, over the part of it that the beams do not
    // cross, and the sword meets it at every landing while it blinks. It wins most fights, but
    // not yet without a death: the beams still reach him on the ledge or while he climbs, or
    // his floe takes him to the bottom, about once a fight.
    bool FightWinterBoss(game::InputTrack& track, engine::Vector3 at, bool grounded);
    // The Kingdom of Ice's own objects and enemies; true when one of them decided the frame.
    bool IceStep(game::InputTrack& track, engine::Vector3 at, bool grounded);
    // A winter lever in reach that was not pulled: stand and press the action button.
    bool PullWinterLever(game::InputTrack& track, engine::Vector3 at);
    // An ice floe over the pit ahead: wait for it at the edge, ride it across, step off.
    bool RideIceFloe(game::InputTrack& track, engine::Vector3 at, bool grounded);
    // A winter bear near: be in the air whenever its charge comes, cut it while it rests.
    bool FaceWinterBear(game::InputTrack& track, engine::Vector3 at, bool grounded);
    // The frame's run and, when asked and the sword is ready, a cut (the next one `cooldown`
    // frames later); true, for a fight that decided the frame.
    bool Act(game::InputTrack& track, float direction, bool swing, int cooldown);
    // The swamp boss, once the hero is in its arena: waits out of reach in front of it until an
    // attack has passed, jumps over it and cuts it from behind, where neither its gas nor its
    // slow chain (jumped) reaches.
    bool FightSwampBoss(game::InputTrack& track, engine::Vector3 at, bool grounded);
    // Whether a swamp enemy that the bullets do not hurt is biting now (its reach is then kept
    // clear of, and it is cut right after).
    bool SwampEnemyStriking(const game::NPC& npc) const;
    // Whether it is a swamp enemy that bites from close by (2 before its middle), so that it is
    // waited for just outside that, inside the reach that starts its bite.
    bool SwampBiter(const game::NPC& npc) const;
    // Against a biter `reach` away (`toward` its side): waits just outside its jaw and inside
    // the reach that starts a bite, and once the jaw is off again steps in and cuts, and keeps
    // cutting while the hits stun it.
    void BiteOrCut(float reach, float toward, bool biting, float& direction, bool& swing);
    // On a liana: climbs it (towards it) until it lets the hero out at its top; false when the
    // hero hangs on none.
    bool ClimbLiana(game::InputTrack& track);
    // Whether it is a swamp enemy that flies (mosquitoes, bees).
    bool SwampFlier(const game::NPC& npc) const;
    // Whether a flier seen at `enemy` hangs over the hero, above the sword's reach on the ground.
    static bool FlierOverhead(const Seen& enemy);
    // Whether it is a swamp enemy that lobs shells onto a hero standing off (the bug shooter):
    // it is run at and cut rather than shot from afar.
    bool SwampRusher(const game::NPC& npc) const;
    // The dark-wood boss: fought from the ledge before its first platform, out of reach of the
    // strikes on it; steps up to cut the head while the boss is stuck, and cuts itself free
    // of the spit.
    bool FightDarkWoodBoss(game::InputTrack& track, engine::Vector3 at, bool grounded);
    // A hazard of a world that stays where it is (a little spider on its thread): not jumped
    // like a shell flying at the hero.
    static bool StandingHazard(const engine::GameObject& o);
    // The dark woods' level objects on the way: pulls the lever before a shut door, passes
    // under a little spider only while it is up, waits for risen roots to sink, jumps the
    // fences of light, keeps shooting distance from the dark-wood walkers (turning to one that
    // teleported behind) and goes back for the souls of one that died there. Sets the frame's
    // "Use"; true when it held the run up.
    bool DarkWoodsWay(engine::Vector3 at, float feet, float& direction, bool& leap, bool& fire);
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
    Button use_{"Use"};
    int cooldown_ = 0;  // frames until the next sword or shot
    bool doubleUsed_ = false;
    float bestX_ = -1e9f;
    int stuckFrames_ = 0;
    int frozenFrames_ = 0;
    int shootingFrames_ = 0;
    int waitingFrames_ = 0;
    int sinceStrike_ = 100;     // frames since the large enemy ahead last struck
    int vulnerableFrames_ = 0;  // frames the boss has been open to cuts
    int useFrames_ = 0;         // frames spent at a lever
    int floeGoal_ = -1;         // the falling platform the hero is jumping for
    struct SpiderSeen {
        float y = 0;
        int frames = 0;
        bool clear = false;  // seen climbing above the hero's head, not yet coming down
    };
    std::unordered_map<const engine::GameObject*, SpiderSeen> spiders_;
    bool crossingWheel_ = false;  // running under the wheel at wheelX_
    float wheelX_ = 0;
    bool headRide_ = false;  // bouncing on the winter boss's head
    bool ledgeDodge_ = false;  // up from the arena's ledge, out of the beams, and back onto it
    float ledgeX_ = 0;
    bool headJump_ = false;  // jumped for that head
};

}  // namespace level_test
