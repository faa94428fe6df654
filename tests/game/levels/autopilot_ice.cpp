#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/physics/physics_2d.hpp"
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
// On a falling platform the hero stands on it every other frame only, and a jump takes from a
// frame he stands: presses at an odd period meet one.
constexpr int kFloeJump = 8;
// Frames the hero stays on the arena's ledge before he takes to the floes.
constexpr int kLedgeWait = 90;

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
        if (++useFrames_ % 6 == 3) Press(use_, 1);
        Move(track, 0);
        return true;
    }
    useFrames_ = 0;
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
            if (ground)
                direction = 1;
            else if (at.x > p.x + 0.4f)
                direction = -0.3f;
            else if (at.x < p.x - 0.6f)
                direction = 0.3f;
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
    const bool charging =
        !bear->_vulnarable || (skeleton != nullptr && skeleton->AnimationName() == "attack");
    const float toward = dx < 0 ? -1.0f : 1.0f;
    const float reach = std::fabs(dx);
    float direction = 0;
    bool swing = false;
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
    return Act(track, direction, swing, 12);
}

bool Autopilot::FightWinterBoss(game::InputTrack& track, engine::Vector3 at, bool grounded) {
    game::WinterBoss* boss = engine::FindObjectOfType<game::WinterBoss>();
    if (boss == nullptr) return false;
    const game::WinterBossFightZone* zone = engine::FindObjectOfType<game::WinterBossFightZone>();
    game::WinterBossPlatformsFly* fly = boss->Platforms.Get();
    if (fly == nullptr) return false;
    if (zone != nullptr && !zone->_isActivated) {
        // Onto the trigger at the ledge's end, and no further: the shaft lies beyond.
        Move(track, at.x < 5.2f ? 1.0f : 0.0f);
        return true;
    }
    const float feet = at.y - 0.9f;
    struct Floe {
        float left, top, speed;
    };
    std::vector<Floe> floes;
    const float range = std::fabs(fly->BottomY - fly->UpperLeft.y);
    for (const auto& h : fly->PlatformTransforms) {
        const engine::Transform* t = h.Get();
        if (t == nullptr) continue;
        const engine::Vector3 p = t->Position();
        const float fraction =
            range > 0 ? std::clamp(std::fabs(p.y - fly->BottomY) / range, 0.0f, 1.0f) : 1.0f;
        const float speed = fly->Slowy() * (std::sin(fraction * 1.5707964f) * fly->FlySpeed +
                                            game::WinterBossPlatformsFly::BaseSpeed);
        floes.push_back({p.x, p.y, speed});
    }
    constexpr float kWidth = 6.5f;
    constexpr float kFloeMiddle = 3.25f;  // between the two beams' aim points
    int on = -1;
    for (int i = 0; i < static_cast<int>(floes.size()); ++i) {
        const Floe& f = floes[static_cast<std::size_t>(i)];
        if (grounded && std::fabs(feet - f.top) < 0.4f && at.x > f.left - 0.35f &&
            at.x < f.left + kWidth + 0.35f)
            on = i;
    }
    const engine::Vector3 b = boss->GetTransform()->Position();
    const bool strike = boss->Vulnarable && boss->HitPoints() > 0;
    // While the boss fires (or is about to) its beams run from its eyes through their aim points
    // on the target platform down to that platform's top.
    struct Beam {
        engine::Vector3 from, to;
    };
    std::vector<Beam> beams;
    if (boss->IsAttacking && !floes.empty()) {
        bool on_ = false;
        for (const auto& l : boss->Lasers) on_ = on_ || (l && l->GetGameObject()->ActiveSelf());
        const int target = std::clamp(on_ ? boss->PlatformToHitIn : boss->ChooseTargetPlatform(), 0,
                                      static_cast<int>(floes.size()) - 1);
        const Floe& t = floes[static_cast<std::size_t>(target)];
        const engine::Vector3 aims[] = {boss->_secondOffsetFromPlatform,
                                        boss->_firstOffsetFromPlatform};
        for (int i = 0; i < boss->Lasers.Length() && i < 2; ++i) {
            const game::Laser* laser = boss->Lasers[i].Get();
            if (laser == nullptr) continue;
            const engine::Vector3 e = laser->GetTransform()->Position();
            const engine::Vector3 a = engine::Vector3(t.left, t.top, 0) + aims[i];
            const engine::Vector3 d = (a - e).Normalized();
            // The beam runs on until the first solid piece of the arena, as the laser casts it.
            float length = laser->LaserLength;
            const engine::RaycastHit2D hit =
                engine::Physics2D::Raycast({e.x, e.y}, {d.x, d.y}, length, laser->LayerMask);
            if (hit) length = engine::Vector2::Distance({e.x, e.y}, hit.point);
            beams.push_back({e, e + d * length});
        }
    }
    // How far a hero standing at x on feet y keeps from the beams.
    auto clearance = [&](float x, float y) {
        float least = 1e9f;
        for (const Beam& beam : beams) {
            for (int k = 0; k <= 60; ++k) {
                const engine::Vector3 q = beam.from + (beam.to - beam.from) * (k / 60.0f);
                // The hero's half width and the beam's.
                const float dx = std::max(0.0f, std::fabs(q.x - x) - 0.7f);
                const float dy = std::max({0.0f, y - q.y - 0.25f, q.y - (y + 1.8f) - 0.25f});
                least = std::min(least, std::hypot(dx, dy));
            }
        }
        return least;
    };
    auto safest = [&](const Floe& f, float y) {
        float bestX = f.left + kFloeMiddle, bestC = -1;
        for (int k = 0; k <= 12; ++k) {
            const float x = f.left + 0.4f + (kWidth - 0.8f) * k / 12.0f;
            const float c = std::min(clearance(x, y), 1.5f) - 0.02f * std::fabs(x - at.x);
            if (c > bestC) bestC = c, bestX = x;
        }
        return bestX;
    };
    // Cutting the head: beside it, out of its touch, with the sword at its height.
    const float strikeX = b.x - 2.9f;
    auto spot = [&](const Floe& f) {
        if (strike) return std::clamp(strikeX, f.left + 0.4f, f.left + kWidth - 0.4f);
        return beams.empty() ? f.left + kFloeMiddle : safest(f, f.top);
    };
    // The floe to be on: at the height that suits the moment, near, and not about to vanish.
    int goal = on;
    float best = -1e9f;
    // While it fires the hero stands where he is safest rather than be caught in the air; only a
    // floe about to reach the bottom is left then.
    const bool own = on >= 0 && floes[static_cast<std::size_t>(on)].top > 2.5f;
    const bool hold = !beams.empty() && grounded && (own || (on < 0 && at.x < 6.3f));
    const bool keep =
        hold || (!grounded && floeGoal_ >= 0 && floeGoal_ < static_cast<int>(floes.size()));
    for (int i = 0; i < static_cast<int>(floes.size()) && !keep; ++i) {
        const Floe& f = floes[static_cast<std::size_t>(i)];
        const float soon = f.top - f.speed * 0.9f;  // where it is when the hero lands
        if (soon - feet > 8.0f || soon - feet < -9) continue;
        const float near = std::max(0.0f, std::max(f.left - at.x, at.x - f.left - kWidth));
        if (near > 5) continue;
        // From the ledge only onto a floe that passes close by, not far above (a jump for one
        // still falling toward it is spent in the air while it drops away), and not at once.
        if (on < 0 && grounded && at.x < 6.3f &&
            (f.left > 10 || soon < feet - 1 || soon > feet + 3 || run_.Frame() < kLedgeWait))
            continue;
        if (grounded && i != on && soon > feet + 0.3f) {
            // Up onto it takes a place beside it on the own floe (or the ledge) to jump from.
            const bool ledge = on < 0;
            const float lo = ledge ? 0.5f : floes[static_cast<std::size_t>(on)].left + 0.3f;
            const float hi =
                ledge ? 5.6f : floes[static_cast<std::size_t>(on)].left + kWidth - 0.3f;
            const float a = f.left - 0.9f;
            const float c = f.left + kWidth + 0.9f;
            if (!((a >= lo - 1.2f && a <= hi) || (c >= lo && c <= hi + 1.2f))) continue;
        }
        const float wanted = strike ? b.y - 1.4f : 14.0f;
        // One far above comes down within a jump in a while: worth less than one in reach.
        float score = -std::fabs(soon - wanted) - 0.4f * near -
                      std::max(0.0f, soon - feet - 4.0f - f.speed * 0.5f) * 0.8f;
        if (strike && (f.left > strikeX - 0.3f || f.left + kWidth < strikeX + 0.3f)) score -= 8;
        if (!strike && f.left < 14) score -= 3;
        if (soon < 6) score -= (6 - soon) * 3;
        if (i == on) score += 1.5f;
        // One from which the head can be jumped for.
        if (!strike && soon > b.y - 3 && std::fabs(f.left + kWidth - 0.3f - b.x) < 6) score += 8;
        if (!beams.empty()) score += std::min(clearance(spot(f), f.top), 1.0f) * 6;
        if (score > best) best = score, goal = i;
    }
    if (keep) goal = hold ? on : floeGoal_;
    floeGoal_ = goal;

    if (boss->HitPoints() > 0) {
        // On the head: every landing on it from above bounces the hero up again, out of the
        // beams, which run down from the eyes; the sword meets it at each landing.
        const float vy0 = run_.Hero()->Velocity.y;
        const bool jumping = run_.Hero()->CurrentStateID() == game::StateID::CharacterJump;
        const float headTop = b.y + 1.7f;
        const float gap = std::fabs(at.x - b.x);
        if (!grounded && (headRide_ || (jumping && feet > headTop + 0.2f && gap < 3.5f))) {
            headRide_ = true;
            float dir = 0;
            if (feet > headTop + 0.1f) {
                // Beams rising past the head: over the part of it they do not cross.
                float rideX = b.x;
                if (!beams.empty()) {
                    float bestC = -1;
                    for (int k = -4; k <= 4; ++k) {
                        const float x = b.x + 0.4f * k;
                        const float c =
                            std::min({clearance(x, headTop), clearance(x, feet), 1.0f}) -
                            0.05f * std::fabs(k);
                        if (c > bestC) bestC = c, rideX = x;
                    }
                }
                dir = std::clamp((rideX - at.x) * 1.5f, -1.0f, 1.0f);
            } else if (gap < 2.7f) {
                dir = at.x < b.x ? -1.0f : 1.0f;
            }
            if (!doubleUsed_ && jump_.Idle() && vy0 < 0 && feet < headTop + 0.6f && gap > 1.8f) {
                Press(jump_, kFloeJump);
                doubleUsed_ = true;
            }
            const bool cut = jumping && strike && vy0 < 0 && feet - headTop < 1.2f;
            return Act(track, dir, cut, 8);
        }
        if (grounded) headRide_ = headJump_ = false;
        // Waiting on the ledge while the beams run: where they do not reach.
        if (grounded && on < 0 && at.x < 6.3f && !beams.empty()) {
            float ledgeX = at.x, bestC = -1;
            for (int k = 0; k <= 12; ++k) {
                const float x = 0.5f + 5.0f * k / 12.0f;
                const float c = std::min(clearance(x, feet), 1.5f) - 0.02f * std::fabs(x - at.x);
                if (c > bestC) bestC = c, ledgeX = x;
            }
            // No spot fully clear: straight up out of the beams' way while they pass, and down
            // onto the ledge again.
            if (bestC < 1.2f && jump_.Idle()) {
                Press(jump_, kFloeJump);
                ledgeDodge_ = true;
            }
            ledgeX_ = ledgeX;
            const float step =
                std::fabs(ledgeX - at.x) > 0.2f ? (ledgeX > at.x ? 1.0f : -1.0f) : 0.0f;
            return Act(track, step, false, 8);
        }
        if (grounded) ledgeDodge_ = false;
        if (!grounded && ledgeDodge_) {
            const float x = std::clamp(ledgeX_, 0.5f, 5.2f);
            const float step = std::fabs(x - at.x) > 0.2f ? (x > at.x ? 1.0f : -1.0f) : 0.0f;
            return Act(track, step, false, 8);
        }
        // From a floe level with the head or higher: jump for it.
        if (grounded && on >= 0 && feet > b.y - 3) {
            const Floe& f = floes[static_cast<std::size_t>(on)];
            const float toward = at.x < b.x ? 1.0f : -1.0f;
            const float nearEnd = toward > 0 ? f.left + kWidth - 0.3f : f.left + 0.3f;
            if (std::fabs(nearEnd - b.x) < 6) {
                if (gap < 2.6f) return Act(track, -toward, false, 8);
                if (gap < 4.5f || std::fabs(nearEnd - at.x) < 0.3f) {
                    Press(jump_, kFloeJump);
                    headJump_ = true;
                }
                return Act(track, toward, false, 8);
            }
        }
        if (!grounded && headJump_ && feet < headTop + 0.2f && gap < 6 && vy0 > -2) {
            // Rising beside it: keep off its side until above its top.
            float dir = gap < 2.7f ? (at.x < b.x ? -1.0f : 1.0f) : 0.0f;
            if (!doubleUsed_ && jump_.Idle() && vy0 < 1) {
                Press(jump_, kFloeJump);
                doubleUsed_ = true;
            }
            // Once his middle is over the head's middle, touching it is a landing.
            if (feet > b.y) dir = at.x < b.x ? 1.0f : -1.0f;
            return Act(track, dir, false, 8);
        }
    }
    float direction = 0;
    bool swing = false;
    const float vy = run_.Hero()->Velocity.y;
    if (goal >= 0) {
        const Floe& g = floes[static_cast<std::size_t>(goal)];
        const float x = spot(g);
        if (goal == on) {
            if (std::fabs(x - at.x) > 0.2f) direction = x > at.x ? 1.0f : -1.0f;
            if (strike && std::fabs(x - at.x) < 0.6f) {
                swing = true;
                // Up to the head's height when it hangs higher than the sword.
                if (at.y < b.y - 1.2f && grounded) Press(jump_, kFloeJump);
            }
        } else if (!grounded) {
            const bool inside = at.x > g.left - 0.5f && at.x < g.left + kWidth + 0.5f;
            if (feet > g.top + 0.2f) {
                direction = std::fabs(x - at.x) > 0.2f ? (x > at.x ? 1.0f : -1.0f) : 0.0f;
            } else if (inside && g.top > feet + 0.5f) {
                // Under it: out to its nearer side first.
                direction = at.x < g.left + kWidth / 2 ? -1.0f : 1.0f;
            } else {
                direction = at.x < g.left ? 1.0f : (at.x > g.left + kWidth ? -1.0f : 0.0f);
            }
            if (!doubleUsed_ && jump_.Idle() && vy < 1 && feet < g.top - g.speed * 0.4f + 0.3f) {
                Press(jump_, kFloeJump);
                doubleUsed_ = true;
            }
            swing = strike;
        } else if (g.top < feet - 0.3f) {
            // Below: walk off toward it.
            direction = x > at.x ? 1.0f : -1.0f;
        } else {
            // Above: jump from beside it, never from under it; stay on the own floe meanwhile.
            const float side = at.x < g.left + kWidth / 2 ? g.left - 0.9f : g.left + kWidth + 0.9f;
            float stand = side;
            if (on >= 0) {
                const Floe& own = floes[static_cast<std::size_t>(on)];
                stand = std::clamp(side, own.left + 0.3f, own.left + kWidth - 0.3f);
            } else {
                stand = std::clamp(side, 0.5f, 5.6f);  // the ledge
            }
            const bool under = at.x > g.left - 0.5f && at.x < g.left + kWidth + 0.5f;
            if (std::fabs(stand - at.x) > 0.25f) direction = stand > at.x ? 1.0f : -1.0f;
            // Standing still on a falling floe the hero does not take off: keep stepping.
            if (direction == 0) direction = run_.Frame() % 2 == 0 ? 0.3f : -0.3f;
            // Twice up reaches five; the floe comes down meanwhile.
            if (!under && g.top - feet < 4.0f + g.speed * 0.5f && jump_.Idle()) {
                Press(jump_, kFloeJump);
                direction = x > at.x ? 1.0f : -1.0f;
            }
        }
    }
    // Only a cut that can meet the head.
    const bool headInReach = b.x - at.x > 1.5f && b.x - at.x < 4.2f && std::fabs(at.y - b.y) < 2.2f;
    swing = swing && headInReach;
    // Never into the head from below or beside.
    if (direction > 0 && at.x > b.x - 3.1f && std::fabs(at.y - b.y) < 3) direction = 0;
    return Act(track, direction, swing, 10);
}

}  // namespace level_test
