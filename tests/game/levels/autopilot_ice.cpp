#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "game/bosses/winter_boss.hpp"
#include "game/enemies/winter_bear/winter_bear.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/world/switcher_kit.hpp"
#include "game/world/winter_platform.hpp"
#include "tests/game/levels/autopilot.hpp"

namespace level_test {

namespace {

// An ice floe's body is three cells wide, its carrier at the body's middle.
constexpr float kFloeHalf = 1.5f;

}  // namespace

bool Autopilot::IceStep(game::InputTrack& track, engine::Vector3 at, bool grounded) {
    return PullWinterLever(track, at) || RideIceFloe(track, at, grounded) ||
           FaceWinterBear(track, at, grounded);
}

bool Autopilot::PullWinterLever(game::InputTrack& track, engine::Vector3 at) {
    // A lever within reach that has not been pulled: stand and press the action button once.
    for (game::SwitcherKit* lever : engine::FindObjectsOfType<game::SwitcherKit>()) {
        if (lever->WasUsed) continue;
        const engine::Vector3 p = lever->GetTransform()->Position();
        if (std::fabs(p.x - at.x) > 0.5f || std::fabs(p.y + 0.9f - at.y) > 1.2f) continue;
        ++useFrames_;
        Set(track, "Use", useFrames_ % 6 == 3 ? 1.0f : 0.0f);
        Move(track, 0);
        return true;
    }
    if (useFrames_ > 0) {
        useFrames_ = 0;
        Set(track, "Use", 0);
    }
    return false;
}

bool Autopilot::RideIceFloe(game::InputTrack& track, engine::Vector3 at, bool grounded) {
    const float feet = at.y - 0.9f;
    const int row = static_cast<int>(std::lround(feet));
    for (game::WinterPlatform* floe : engine::FindObjectsOfType<game::WinterPlatform>()) {
        const engine::Vector3 p = floe->GetTransform()->Position();
        if (std::fabs(p.y - feet) > 0.7f) continue;
        const float left = p.x - kFloeHalf;
        const float right = p.x + kFloeHalf;
        if (at.x > left - 0.2f && at.x < right + 0.2f && (grounded || at.y - 0.9f > p.y - 0.3f)) {
            // On it: ride until the far ground is a step away, then walk off.
            const bool ground = Solid(static_cast<int>(std::floor(right + 0.7f)), row - 1);
            float direction = 0;
            if (ground) direction = 1;
            else if (at.x > p.x + 0.4f) direction = -0.3f;
            else if (at.x < p.x - 0.6f) direction = 0.3f;
            Move(track, direction);
            return true;
        }
        // Before the pit it glides over: wait at the edge until it lies at the near side.
        const int column = static_cast<int>(std::floor(at.x));
        int edge = -1;
        for (int c = column; c <= column + 2; ++c) {
            if (!Solid(c, row - 1)) {
                edge = c;
                break;
            }
        }
        if (edge < 0 || !grounded || left < edge - 1.0f || left > edge + 9.0f) continue;
        Move(track, left < edge + 0.8f ? 1.0f : (at.x < edge - 0.8f ? 0.5f : 0.0f));
        return true;
    }
    return false;
}

bool Autopilot::FaceWinterBear(game::InputTrack& track, engine::Vector3 at, bool grounded) {
    game::WinterBear* bear = nullptr;
    float dx = 0;
    for (game::WinterBear* b : engine::FindObjectsOfType<game::WinterBear>()) {
        if (b->HitPoints() <= 0) continue;
        const engine::Vector3 p = b->GetTransform()->Position();
        const float d = p.x - at.x;
        if (d < -4 || d > 10 || std::fabs(p.y - at.y) > 3) continue;
        if (bear == nullptr || std::fabs(d) < std::fabs(dx)) bear = b, dx = d;
    }
    if (bear == nullptr) return false;
    const engine::SkeletonAnimation* skeleton = bear->AnimationSystem.Get();
    const bool charging = !bear->_vulnarable || (skeleton != nullptr && skeleton->AnimationName() ==
                                                                            "attack");
    const float toward = dx < 0 ? -1.0f : 1.0f;
    const float reach = std::fabs(dx);
    // When its next charge comes: the rest after the last one ends.
    const float untilCharge =
        bear->LastAgroTime + bear->DelayBetweenAgro - engine::Time::GameTime();
    float direction = 0;
    bool swing = false;
    if (std::getenv("ICE_DEBUG"))
        std::printf("f=%d hero %.2f,%.2f g=%d bear %.2f,%.2f anim=%s vul=%d until=%.2f\n",
                    run_.Frame(), at.x, at.y, grounded, bear->GetTransform()->Position().x,
                    bear->GetTransform()->Position().y,
                    skeleton ? skeleton->AnimationName().c_str() : "-", bear->_vulnarable,
                    untilCharge);
    if (charging) {
        // It dashes along the ground: be high in the air while it passes.
        if (grounded && reach < 8) Press(jump_, 9);
        if (!grounded && !doubleUsed_ && jump_.Idle() && run_.Hero()->Velocity.y < 0.5f) {
            Press(jump_, 9);
            doubleUsed_ = true;
        }
    } else {
        // It walks up to strike: meet it with the sword, and go in while it rests.
        direction = reach > 2.0f ? toward : 0.0f;
        swing = reach < 2.4f;
    }
    if (cooldown_ > 0) --cooldown_;
    if (cooldown_ == 0 && swing) {
        Press(sword_, 2);
        cooldown_ = 12;
    }
    Move(track, direction);
    return true;
}

bool Autopilot::FightWinterBoss(game::InputTrack& track, engine::Vector3 at, bool grounded) {
    (void)track;
    (void)at;
    (void)grounded;
    return engine::FindObjectOfType<game::WinterBoss>() != nullptr && false;
}

}  // namespace level_test
