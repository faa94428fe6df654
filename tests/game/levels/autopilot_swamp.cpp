#include <cmath>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "engine/skeleton/track_entry.hpp"
#include "game/bosses/swamp_boss.hpp"
#include "game/enemies/bee/bee.hpp"
#include "game/enemies/bug_shooter/bug_shooter.hpp"
#include "game/enemies/caterpillar/caterspillar.hpp"
#include "game/enemies/mosquito/mosquito.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/world/liana.hpp"
#include "tests/game/levels/autopilot.hpp"

namespace level_test {

namespace {

// The animation on a skeleton's track, with how long it has played; empty when none.
struct Animating {
    std::string name;
    float time = 0;
};

Animating OnTrack(const engine::SkeletonAnimation* skeleton, int track) {
    const engine::TrackEntry* e = Playing(skeleton, track);
    if (e == nullptr || e->IsEmptyAnimation()) return {};
    return {e->AnimationName(), e->TrackTime()};
}

}  // namespace

bool Autopilot::SwampEnemyStriking(const game::NPC& npc) const {
    const auto* caterpillar = dynamic_cast<const game::Caterspillar*>(&npc);
    if (caterpillar == nullptr) return false;
    // Its jaw hurts from 0.3 s to 0.6 s into the bite; after that the bite is over.
    const Animating bite = OnTrack(caterpillar->AnimationSystem.Get(), 0);
    return bite.name == "attack" && bite.time < 0.58f;
}

void Autopilot::BiteOrCut(float reach, float toward, bool biting, float& direction, bool& swing) {
    // The jaw reaches 1.9 before its middle, the hero's flank 0.3 from its own; a bite starts
    // when the hero is within 3. The sword meets its body from 2.0.
    swing = false;
    if (biting) {
        direction = reach < 2.6f ? -toward : 0.0f;
        sinceStrike_ = 0;
    } else if (sinceStrike_ < 36) {
        // The swing carries the hero in by itself.
        direction = reach > 2.4f ? toward : 0.0f;
        swing = reach < 2.9f;
    } else {
        direction = reach > 2.85f ? toward : reach < 2.6f ? -toward : 0.0f;
    }
    const float facing = run_.Hero()->GetTransform()->LocalScale().x > 0 ? 1.0f : -1.0f;
    if (swing && facing != toward) {
        // Turned towards it first.
        direction = 0.3f * toward;
        swing = false;
    }
}

bool Autopilot::ClimbLiana(game::InputTrack& track) {
    game::FSMCharacterControl* hero = run_.Hero();
    if (hero->CurrentStateID() != game::StateID::CharacterLiana) return false;
    const game::Liana* liana = hero->LianaToHandle.Get();
    // Towards the liana climbs; a jump would let go of it.
    Move(track, liana != nullptr && liana->IsLeft ? -1.0f : 1.0f);
    doubleUsed_ = false;
    return true;
}

bool Autopilot::SwampBiter(const game::NPC& npc) const {
    return dynamic_cast<const game::Caterspillar*>(&npc) != nullptr;
}

bool Autopilot::SwampFlier(const game::NPC& npc) const {
    return dynamic_cast<const game::Mosquito*>(&npc) != nullptr ||
           dynamic_cast<const game::Bee*>(&npc) != nullptr;
}

bool Autopilot::FlierOverhead(const Seen& enemy) {
    return std::fabs(enemy.dx) < 1.8f && enemy.dy > 2.2f;
}

bool Autopilot::SwampRusher(const game::NPC& npc) const {
    return dynamic_cast<const game::BugShooter*>(&npc) != nullptr;
}

bool Autopilot::FightSwampBoss(game::InputTrack& track, engine::Vector3 at, bool grounded) {
    game::SwampBoss* boss = engine::FindObjectOfType<game::SwampBoss>();
    if (boss == nullptr) return false;
    if (!boss->_activated) {
        // Into the arena and through its trigger; the walk of any level does that.
        if (at.x < 12) return false;
    }
    const engine::Vector3 b = boss->GetTransform()->Position();
    const float now = engine::Time::GameTime();
    const Animating base = OnTrack(boss->AnimationSystem.Get(), game::SwampBoss::BaseTrack);
    const bool chaining = base.name == game::SwampBoss::ChainLeftAnimation ||
                          base.name == game::SwampBoss::ChainRightAnimation;
    const bool gassing = base.name.find("smoke") != std::string::npos;
    // The boss breathes its gas and swings its chains only to its left, where it faces: the
    // fight is from behind it, where only the chains reach (1.5 to 6.5 from its middle, low),
    // and are jumped. Its body (1.5 either side) is cut from just outside it.
    const float behind = b.x + 2.5f;
    float target = at.x;
    bool swing = false;
    bool leap = false;
    bool second = false;
    if (boss->HitPoints() <= 0) {
        // Beaten: stand until the win screen.
    } else if (at.x < b.x + 1.9f) {
        // Still in front of it: wait out of every reach (the far gas ends 10.75 before it)
        // until an attack has just ended, then run and jump over it, twice.
        const float post = b.x - 11.5f;
        const bool gasSoon = now - boss->LastGasAttackTime > boss->GasHitDelay - 2.2f;
        const bool chainSoon = now - boss->LastChainAttackTime > boss->ChainHitDelay - 2.2f;
        const bool clear = !boss->IsAttacking && !boss->IsInTimedMovement && !gasSoon &&
                           !chainSoon && boss->_activated;
        if (clear || at.x > post + 1) {
            target = behind + 0.5f;
            leap = grounded && at.x > b.x - 4.2f;
            second = !grounded && at.x > b.x - 4.0f;
        } else {
            target = post;
        }
    } else {
        target = behind;
        // Over the chain on this side: up from 0.2 s into its swing, so that the feet are above
        // it (1.5 over the ground) from its hit (0.5 s) to its end (1.0 s).
        if (chaining && base.time > 0.18f && base.time < 0.4f) leap = true;
        swing = !boss->IsAttacking && !gassing && !chaining && std::fabs(at.x - behind) < 0.4f &&
                grounded;
    }

    // A bee the boss lets out comes for the hero: never jump into it, and cut it down (any hit
    // kills it) once it is in the sword's reach.
    const game::Bee* near = nullptr;
    for (const game::Bee* bee : engine::FindObjectsOfType<game::Bee>()) {
        if (!bee->IS_ALIVE) continue;
        const engine::Vector3 p = bee->GetTransform()->Position();
        if (std::fabs(p.x - at.x) < 1.2f && p.y > at.y && p.y < at.y + 4.5f && !chaining) {
            leap = false;
            second = false;
        }
        if (std::fabs(p.x - at.x) < 2.4f && std::fabs(p.y - at.y) < 1.6f &&
            (near == nullptr ||
             std::fabs(p.x - at.x) < std::fabs(near->GetTransform()->Position().x - at.x)))
            near = bee;
    }
    if (near != nullptr && !chaining && grounded) {
        const float side = near->GetTransform()->Position().x > at.x ? 1.0f : -1.0f;
        const bool facing = (run_.Hero()->GetTransform()->LocalScale().x > 0) == (side > 0);
        return Act(track, facing ? 0.0f : 0.3f * side, facing, 10);
    }

    float direction = 0;
    if (!grounded && at.x > b.x - 2.5f && at.x < behind + 1.5f) {
        // Coming down over or just behind it: never back into its body.
        direction = at.x < behind + 0.3f ? 1.0f : 0.0f;
    } else if (std::fabs(target - at.x) > 0.2f) {
        direction = target > at.x ? 1.0f : -1.0f;
    } else if (swing && run_.Hero()->GetTransform()->LocalScale().x > 0) {
        // Turned towards the boss before the cut (a positive scale faces right).
        direction = -0.3f;
        swing = false;
    }
    if (leap && grounded && jump_.Idle()) Press(jump_, 9);
    if (second && !doubleUsed_ && jump_.Idle() && run_.Hero()->Velocity.y < 1.0f) {
        Press(jump_, 9);
        doubleUsed_ = true;
    }
    return Act(track, direction, swing, 10);
}

}  // namespace level_test
