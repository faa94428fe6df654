#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "engine/skeleton/track_entry.hpp"
#include "engine/tilemap/tilemap.hpp"
#include "game/bosses/scorpion_boss.hpp"
#include "game/enemies/bug_shooter/bug_shooter.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/world/death_wheel.hpp"
#include "game/world/elevator.hpp"
#include "game/world/falling_rock.hpp"
#include "tests/game/levels/autopilot.hpp"

namespace level_test {

namespace {

constexpr float kBladeArm = 1.8f;  // the desert wheel's arm (assets/resources/Desert)
constexpr float kSlabHalf = 1.5f;  // half the desert elevator's slab
constexpr int kBossSwing = 16;     // frames between cuts at the scorpion

// A tile of the level's map at a world point (the arena's map does not start at 0, 0).
bool SolidAt(float x, float y) {
    engine::GameObject* map = engine::GameObject::FindWithTag("Map");
    const engine::Tilemap* tiles = map != nullptr ? map->GetComponent<engine::Tilemap>() : nullptr;
    if (tiles == nullptr) return false;
    const engine::Vector3 corner = map->GetTransform()->Position();
    return tiles->HasTile(
        {static_cast<int>(std::floor(x - corner.x)), static_cast<int>(std::floor(y - corner.y))});
}

// How far a wheel's blade has come round the upper half of its turn, in degrees from where it
// rose above the hub (0 to 180 while above; negative or over 180 while below).
float BladeRise(const game::DeathWheel& wheel) {
    const engine::Vector3 arm = wheel.GetTransform()->Right();
    float angle = std::atan2(arm.y, arm.x) * 180 / std::numbers::pi_v<float>;
    if (wheel.RotationSpeed < 0) angle = 180 - angle;
    if (angle < -90) angle += 360;
    return angle;
}

}  // namespace

bool Autopilot::CrossDesert(game::InputTrack& track, engine::Vector3 at, bool grounded) {
    return PassWheel(track, at, grounded) || RideElevator(track, at) || CutBug(track, at);
}

bool Autopilot::CutBug(game::InputTrack& track, engine::Vector3 at) {
    // A bug lobs its shells onto where the hero stands, unless the hero is nearer than its short
    // lob: run in under its shells and cut it, rather than trade shots from afar.
    const float feet = at.y - 0.9f;
    for (game::BugShooter* bug : engine::FindObjectsOfType<game::BugShooter>()) {
        const engine::Vector3 p = bug->GetTransform()->Position();
        const float dx = p.x - at.x;
        if (bug->HitPoints() <= 0 || dx < -1.5f || dx > 9 || std::fabs(p.y - feet) > 1.5f) continue;
        // Nearer than its short lob, its shells land behind the hero: step up to it (the run
        // takes 0.4 to stop; its body hurts from about 1.1, the sword reaches it from 1.9) and
        // cut it. (Shots from so close aim into the ground.)
        const float direction = dx > 1.8f ? 1.0f : dx < 1.3f ? -1.0f : 0.0f;
        if (cooldown_ > 0) --cooldown_;
        // A cut while running lunges ahead into its body: stop first.
        const bool still = std::fabs(run_.Hero()->Velocity.x) < 1;
        if (cooldown_ == 0 && still && dx > 0 && dx < 1.95f) {
            Press(sword_, 2);
            cooldown_ = 12;
        }
        Move(track, direction);
        return true;
    }
    return false;
}

bool Autopilot::PassWheel(game::InputTrack& track, engine::Vector3 at, bool grounded) {
    // Under a turning blade: run through while it is over the top, without a jump into it.
    for (game::DeathWheel* wheel : engine::FindObjectsOfType<game::DeathWheel>()) {
        const engine::Vector3 hub = wheel->GetTransform()->Position();
        const float dx = hub.x - at.x;
        if (std::fabs(hub.y - at.y) > 3 || dx < -kBladeArm - 1.2f || dx > 4.5f) continue;
        if (crossingWheel_ && std::fabs(hub.x - wheelX_) < 0.01f) {
            Move(track, 1);
            return true;
        }
        if (!grounded) return false;
        const float rise = BladeRise(*wheel);
        if (dx <= 3.4f && rise >= 0 && rise <= 30) {
            crossingWheel_ = true;
            wheelX_ = hub.x;
            Move(track, 1);
            return true;
        }
        Move(track, dx > 3.4f ? 0.5f : 0.0f);
        return true;
    }
    crossingWheel_ = false;
    return false;
}

bool Autopilot::RideElevator(game::InputTrack& track, engine::Vector3 at) {
    // A slab that lifts the hero up a cliff too high to jump: wait beside it until it is down,
    // step on, stand still up to the top and walk off onto the ledge.
    const float feet = at.y - 0.9f;
    for (game::Elevator* lift : engine::FindObjectsOfType<game::Elevator>()) {
        const engine::Vector3 p = lift->GetTransform()->Position();
        const float top = p.y + 0.2f;
        const float high = std::max(lift->Position1.y, lift->Position2.y) + 0.2f;
        const float dx = p.x - at.x;
        if (dx < -kSlabHalf - 0.5f || dx > 4 || feet > high - 0.3f) continue;
        const bool aboard = std::fabs(dx) < kSlabHalf - 0.2f && std::fabs(feet - top) < 0.35f;
        if (aboard) {
            // Up at the ledge (it turns half a unit short of its end): off to the right, with
            // a hop over the lip.
            const bool up = top > high - 0.75f;
            if (up && jump_.Idle()) Press(jump_, 6);
            Move(track, up ? 1.0f : 0.0f);
            return true;
        }
        const bool down = std::fabs(top - feet) < 0.25f;
        if (dx > kSlabHalf + 0.6f || down) {
            Move(track, down || dx > kSlabHalf + 0.9f ? 1.0f : 0.0f);
        } else {
            Move(track, dx < kSlabHalf + 0.5f ? -1.0f : 0.0f);
        }
        return true;
    }
    return false;
}

bool Autopilot::FightScorpionBoss(game::InputTrack& track, engine::Vector3 at, bool grounded) {
    game::ScorpionBoss* boss = engine::FindObjectOfType<game::ScorpionBoss>();
    if (boss == nullptr || !boss->GetGameObject()->ActiveInHierarchy()) return false;
    const float bx = boss->GetTransform()->Position().x;
    // Out of the claws' and the tail beam's reach; behind the stone that stops the low beam
    // from the beams' start (they burn a second later); up to the body (2.75 before its middle)
    // only while it is open to cuts.
    const engine::TrackEntry* action =
        Playing(boss->AnimationSystem.Get(), game::ScorpionBoss::ActionTrack);
    const bool beams = action != nullptr &&
                       action->AnimationName() == game::ScorpionBoss::LaserAnimation &&
                       action->TrackTime() < 2.9f;
    const float post = beams ? bx - 12.5f : bx - 7.4f;
    const float strike = bx - 3.9f;
    const bool open = boss->Vulnarable && boss->HitPoints() > 0;
    vulnerableFrames_ = open ? vulnerableFrames_ + 1 : 0;
    // The claws strike a second after the opening closes (4 s): leave well before.
    const bool cut = open && vulnerableFrames_ < 100;

    float target = boss->HitPoints() <= 0 ? at.x : cut ? strike : post;
    // A rock coming down over the hero: out from under it, towards the post.
    for (game::FallingRock* rock : engine::FindObjectsOfType<game::FallingRock>()) {
        const engine::Vector3 r = rock->GetTransform()->Position();
        if (!rock->GetGameObject()->ActiveInHierarchy() || r.y < at.y - 0.5f) continue;
        if (std::fabs(r.x - at.x) < 1.5f) target = r.x - 2;
    }
    float direction = 0;
    if (std::fabs(target - at.x) > 0.25f) direction = target > at.x ? 1.0f : -1.0f;
    // The stone on the way: over it.
    const float feet = at.y - 0.9f;
    const bool stone = direction != 0 && (SolidAt(at.x + direction * 0.9f, feet + 0.3f) ||
                                          SolidAt(at.x + direction * 1.4f, feet + 0.3f));
    if (stone && grounded && jump_.Idle()) Press(jump_, 9);
    if (cooldown_ > 0) --cooldown_;
    // A cut while running lunges into its body: stop first.
    const bool still = std::fabs(run_.Hero()->Velocity.x) < 1;
    if (cooldown_ == 0 && cut && still && std::fabs(at.x - strike) < 0.5f) {
        Press(sword_, 2);
        cooldown_ = kBossSwing;
    }
    Move(track, direction);
    return true;
}

}  // namespace level_test
