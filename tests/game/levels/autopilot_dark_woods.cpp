#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "game/bosses/dark_wood_boss.hpp"
#include "game/bosses/dark_wood_boss_arena.hpp"
#include "game/enemies/dark_wood/dark_wood_enemy.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/world/switcher_dark_wood.hpp"
#include "tests/game/levels/autopilot.hpp"

namespace level_test {

namespace {

// A little spider's body (0.5 high) this far above the feet passes over the hero's head (1.8).
constexpr float kClearAbove = 2.1f;

}  // namespace

bool Autopilot::FightDarkWoodBoss(game::InputTrack& track, engine::Vector3 at, bool grounded) {
    game::DarkWoodBoss* boss = engine::FindObjectOfType<game::DarkWoodBoss>();
    if (boss == nullptr) return false;
    // The whole fight is fought from the ledge: a strike hurts only a hero touching the struck
    // platform, and the boss goes on striking the first platform (where it starts, and the last
    // one he touched) as long as he stays off the others. Its head comes down onto that platform
    // when it is stuck, within reach of the sword from the ledge's end.
    const game::PlatformAdditional* first =
        boss->PlatformAdditionals.Length() > 0 ? boss->PlatformAdditionals[0].Get() : nullptr;
    if (first == nullptr) return false;
    const float edge = first->GetTransform()->Position().x - 1.5f;  // the platform's left end
    // Out of the platform's reach (its link is as wide as the platform; the hero's body 0.6).
    const float post = edge - 1.2f;
    // Close enough for the sword (1.3 ahead) to meet the head (1.1 each side of the platform's
    // middle), not so close that the body touches it.
    const float strike = edge - 0.2f;

    float target = post;
    bool swing = false;
    const bool open = boss->Vulnarable && boss->HitPoints() > 0;
    if (boss->HitPoints() <= 0) {
        target = at.x;
    } else if (open) {
        // Cut only standing: a cut on the run lunges forward into the head.
        target = strike;
        swing = std::fabs(at.x - strike) < 0.2f && std::fabs(run_.Hero()->Velocity.x) < 0.5f;
    }
    const bool stuck = run_.Hero()->CurrentStateID() == game::StateID::CharacterSpit;
    if (stuck) swing = true;  // three cuts free him from the spit

    float direction = 0;
    if (!stuck && std::fabs(target - at.x) > 0.12f) {
        // Slowly the last steps: he stops short of the head.
        direction = std::clamp((target - at.x) * 0.6f, -0.5f, 0.5f);
        if (std::fabs(direction) < 0.2f) direction = direction > 0 ? 0.2f : -0.2f;
    }
    (void)grounded;
    return Act(track, direction, swing, 10);
}

bool Autopilot::StandingHazard(const engine::GameObject& o) {
    return o.Name() == "Spider body";
}

bool Autopilot::DarkWoodsWay(engine::Vector3 at, float feet, float& direction, bool& leap,
                             bool& fire) {
    bool acted = false;
    // The nearest dark-wood walker within shot: face it on the spot (the lightest touch of the
    // stick turns him) and shoot; never step towards it, and back off when it is close (its
    // claws reach 1.6 from its middle while it strikes, and touching it hurts). Out of its
    // sight (5) it does not strike; after each hit it teleports 5 beside the hero.
    const game::FSMCharacterControl* hero = run_.Hero();
    const game::DarkWoodEnemy* nearest = nullptr;
    float nearestDx = 0;
    for (game::DarkWoodEnemy* walker : engine::FindObjectsOfType<game::DarkWoodEnemy>()) {
        if (walker->HitPoints() <= 0) continue;
        const engine::Vector3 p = walker->GetTransform()->Position();
        const float dx = p.x - at.x;
        if (dx > 7 || dx < -7 || std::fabs(p.y - feet) > 2.5f) continue;
        if (nearest == nullptr || std::fabs(dx) < std::fabs(nearestDx)) {
            nearest = walker;
            nearestDx = dx;
        }
    }
    if (nearest != nullptr) {
        const float toward = nearestDx > 0 ? 1.0f : -1.0f;
        if (std::fabs(nearestDx) < 2.6f && !nearest->Teleporting) {
            direction = -toward;
        } else {
            direction = hero->FacingSign() * toward < 0 ? 0.05f * toward : 0.0f;
            fire = !nearest->Teleporting;
        }
        acted = true;
    }
    // A lever not yet pulled near ahead: up to it and pull (it opens the door beyond).
    for (engine::GameObject* o :
         engine::GameObject::FindGameObjectsWithTag("Interactable Objects")) {
        const game::SwitcherDarkWood* lever = o->GetComponent<game::SwitcherDarkWood>();
        if (lever == nullptr || lever->WasUsed) continue;
        const float dx = o->GetTransform()->Position().x - at.x;
        if (dx < -1 || dx > 5 || std::fabs(o->GetTransform()->Position().y - 0.9f - feet) > 1.5f)
            continue;
        acted = true;
        if (std::fabs(dx) > 0.35f) {
            direction = dx > 0 ? 0.6f : -0.6f;
        } else {
            direction = 0;
            ++useFrames_;
        }
    }
    // The souls of a walker that died behind him (it had teleported there): back for them,
    // unless a fence of light stands between.
    if (!acted && direction > 0) {
        for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag("Soul")) {
            const engine::Vector3 p = o->GetTransform()->Position();
            const float dx = p.x - at.x;
            if (dx > -0.4f || dx < -8 || std::fabs(p.y - at.y) > 1.2f) continue;
            bool fenced = false;
            for (engine::GameObject* l :
                 engine::GameObject::FindGameObjectsWithTag("DamageObject")) {
                const float lx = l->GetTransform()->Position().x;
                fenced = fenced || (l->Name() == "Laser" && lx > p.x && lx < at.x);
            }
            if (fenced) continue;
            direction = -1;
            acted = true;
            break;
        }
    }
    // Through the shared button: the frame's move drives it, and a value set here beside it
    // would be undone in the same frame.
    if (useFrames_ % 12 == 11) Press(use_, 1);
    if (!acted) useFrames_ = 0;

    // Little spiders over the way: pass under one only from when it climbs back above the
    // hero's head until it starts down again.
    for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag("DamageObject")) {
        if (o->Name() != "Spider body") continue;
        const engine::Vector3 p = o->GetTransform()->Position();
        SpiderSeen& seen = spiders_[o];
        const bool rising = seen.frames > 0 && p.y > seen.y + 1e-3f;
        const bool falling = seen.frames > 0 && p.y < seen.y - 1e-3f;
        if (rising && p.y > feet + kClearAbove - 0.3f) seen.clear = true;
        if (falling) seen.clear = false;
        seen.y = p.y;
        ++seen.frames;
        const float dx = p.x - at.x;
        if (direction > 0 && dx > 0.7f && dx < 2.9f && !seen.clear && p.y > feet - 1 &&
            p.y < feet + 7) {
            direction = 0;
            acted = true;
        }
    }

    // Roots up ahead: wait until they have sunk. A fence of light at the feet ahead: over it.
    const auto ahead = [&](const char* name, float from, float to, float height) {
        for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag("DamageObject")) {
            const engine::Vector3 p = o->GetTransform()->Position();
            const float dx = p.x - at.x;
            if (o->Name() == name && dx > from && dx < to && std::fabs(p.y - feet) < height)
                return true;
        }
        return false;
    };
    if (direction > 0 && ahead("Root", 0, 3.5f, 2)) {
        direction = 0;
        acted = true;
    }
    if (direction > 0 && ahead("Laser", 0.6f, 1.9f, 1.5f)) leap = true;
    return acted;
}

}  // namespace level_test
