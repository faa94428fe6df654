#include "tests/game/levels/autopilot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/physics/character_controller_2d.hpp"
#include "engine/physics/rigidbody_2d.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "engine/skeleton/track_entry.hpp"
#include "engine/tilemap/tilemap.hpp"
#include "game/bosses/boss_fight_zone.hpp"
#include "game/bosses/village_boss_npc.hpp"
#include "game/enemies/npc.hpp"
#include "game/enemies/village_large/village_large_npc.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/world/coin_box.hpp"

namespace level_test {

namespace {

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

}  // namespace

bool Autopilot::Solid(int x, int y) const {
    engine::GameObject* map = engine::GameObject::FindWithTag("Map");
    const engine::Tilemap* tiles = map != nullptr ? map->GetComponent<engine::Tilemap>() : nullptr;
    return tiles != nullptr && tiles->HasTile({x, y});
}

void Autopilot::Set(game::InputTrack& track, const char* input, float value) {
    track.Record(run_.Frame(), input, value);
    if (game::InputTrack::IsAxis(input)) {
        if (value == 0) {
            run_.input.ClearAxis(input);
        } else {
            run_.input.SetAxis(input, value);
        }
    } else if (value != 0) {
        run_.input.HoldButton(input);
    } else {
        run_.input.ReleaseButton(input);
    }
}

void Autopilot::Decide(game::InputTrack& track) {
    game::FSMCharacterControl* hero = run_.Hero();
    if (hero == nullptr) return;
    if (engine::Time::TimeScale() == 0) {
        // A tutorial prompt holds the game: stand, then press what it teaches (each of the
        // buttons in turn, one a second).
        ++frozenFrames_;
        Set(track, "Horizontal", 0);
        static constexpr const char* kTaught[] = {"Jump", "Sword", "Shoot"};
        const int which = (frozenFrames_ / 30) % 3;
        const bool down = frozenFrames_ % 30 == 20;
        for (int k = 0; k < 3; ++k) Set(track, kTaught[k], down && k == which ? 1.0f : 0.0f);
        for (Button* b : {&jump_, &sword_, &shoot_}) *b = Button{b->name, 0, 0, false};
        return;
    }
    frozenFrames_ = 0;
    const engine::Vector3 at = hero->GetTransform()->Position();
    const float feet = at.y - 0.9f;
    const engine::CharacterController2D* controller = hero->Controller.Get();
    const bool grounded = controller != nullptr && controller->IsGrounded();
    if (grounded) doubleUsed_ = false;
    if (FightVillageBoss(track, at, grounded)) return;

    bool shielded = false;  // bullets do not hurt the nearest enemy: it takes the sword
    const Seen enemy = Nearest("NPC", at, feet, 3, 12, -3, 4, [](engine::GameObject& o) {
        const game::NPC* npc = o.GetComponent<game::NPC>();
        return npc != nullptr && npc->HitPoints() > 0;
    });
    bool largeStriking = false;
    ++sinceStrike_;
    if (enemy.found) {
        for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag("NPC")) {
            const game::NPC* npc = o->GetComponent<game::NPC>();
            if (npc != nullptr && npc->HitPoints() > 0 &&
                std::fabs(o->GetTransform()->Position().x - at.x - enemy.dx) < 0.01f) {
                shielded = npc->Type() != game::NPCtype::Small;
                const auto* large = dynamic_cast<const game::Village_Large_NPC*>(npc);
                const engine::SkeletonAnimation* skeleton =
                    large != nullptr ? large->AnimationSystem.Get() : nullptr;
                largeStriking = skeleton != nullptr && skeleton->AnimationName() == "06-hit";
            }
        }
    }
    const Seen box = Nearest("CoinBox", at, feet, 0.3f, 1.6f, -1, 1.5f, [](engine::GameObject& o) {
        const game::CoinBox* b = o.GetComponent<game::CoinBox>();
        return b != nullptr && b->AnimationSystem && !b->Fading();
    });
    const Seen soul = Nearest("Soul", at, feet, -0.3f, 2.2f, 2.4f, 4.6f,
                              [](engine::GameObject&) { return true; });

    // A thrown fork or a spat shell coming at the hero: jump over it.
    const Seen shell = Nearest(
        "DamageObject", at, feet, 0.5f, 3.5f, -0.5f, 2.2f,
        [](engine::GameObject& o) { return o.GetComponent<engine::Rigidbody2D>() != nullptr; });

    // Souls flying after the hero catch up only when it slows down.
    const Seen chasing = Nearest("Soul", at, feet, 4, 1.5f, -2, 5, [&](engine::GameObject& o) {
        const engine::Vector3 p = o.GetTransform()->Position();
        return std::hypot(p.x - at.x, p.y - at.y) < 3.2f;
    });

    float direction = 1;
    bool swing = false;
    bool fire = false;
    bool leap = false;
    if (enemy.found && shielded) {
        // Too strong to meet head on: keep out of its reach while it strikes, step in and cut
        // right after a strike, and otherwise wait just out of reach for it to strike.
        const float away = enemy.dx < 0 ? 1.0f : -1.0f;
        const float toward = -away;
        const float reach = std::fabs(enemy.dx);
        if (reach < 1.2f && !largeStriking) swing = true;
        if (largeStriking) {
            direction = reach < 4.6f ? away : 0.0f;
            sinceStrike_ = 0;
        } else if (sinceStrike_ < 30) {
            // Over its shield and onto its back.
            direction = toward;
            leap = grounded && sinceStrike_ < 4;
            swing = reach < 2.2f;
        } else {
            direction = reach > 3.8f ? toward : reach < 3.3f ? away : 0.0f;
        }
    } else if (enemy.found && enemy.dx < -0.5f) {
        // A villager that got behind: turn and strike.
        direction = enemy.dx < -1.6f ? -1.0f : 0.0f;
        swing = enemy.dx >= -2.0f;
    } else if (enemy.found && enemy.dx < 1.8f) {
        direction = 0;
        swing = true;
    } else if (enemy.found) {
        // Shoot from afar while closing in; what the shots do not kill, the sword does.
        fire = true;
        if (enemy.dx < 8 && ++shootingFrames_ < 120) direction = 0;
    } else {
        shootingFrames_ = 0;
    }
    if (chasing.found && !enemy.found && ++waitingFrames_ < 30) {
        // Slowly into it: a soul is picked up by the moving hero.
        direction = chasing.dx < 0 ? -0.4f : 0.4f;
    } else if (!chasing.found) {
        waitingFrames_ = 0;
    }
    if (box.found) {
        direction = 0;
        swing = true;
    }

    // What lies ahead at the feet: a wall (its height) or a pit.
    const int column = static_cast<int>(std::floor(at.x));
    const int row = static_cast<int>(std::lround(feet));
    int wall = 0;
    for (float look : {0.8f, 1.4f}) {
        const int c = static_cast<int>(std::floor(at.x + 0.3f + look));
        int k = 0;
        while (k < 6 && Solid(c, row + k)) ++k;
        wall = std::max(wall, k);
    }
    bool pit = false;
    for (int c = column + 1; c <= static_cast<int>(std::floor(at.x + 1.6f)); ++c) {
        if (!Solid(c, row - 1) && !Solid(c, row - 2)) pit = true;
    }

    // Stuck against something: jump. (Brought back to a checkpoint, it starts over.)
    if (at.x < bestX_ - 3) bestX_ = at.x;
    if (at.x > bestX_ + 0.05f) {
        bestX_ = at.x;
        stuckFrames_ = 0;
    } else if (direction > 0) {
        ++stuckFrames_;
    }

    const bool wantJump = shell.found || leap ||
                          (direction > 0 && (wall > 0 || pit || soul.found || stuckFrames_ > 20));
    if (grounded && wantJump && jump_.Idle()) Press(jump_, 9);
    const float vy = hero->Velocity.y;
    if (!grounded && !doubleUsed_ && jump_.Idle() && vy < 1.5f && direction > 0) {
        // The second jump: the wall ahead still stands above the feet, or there is no ground
        // within reach below.
        bool below = false;
        for (int c = column; c <= column + 2 && !below; ++c) {
            for (int r = row; r >= row - 4 && !below; --r) below = Solid(c, r);
        }
        if (wall > 0 || !below) {
            Press(jump_, 9);
            doubleUsed_ = true;
        }
    }

    if (cooldown_ > 0) --cooldown_;
    if (cooldown_ == 0 && swing) {
        Press(sword_, 2);
        cooldown_ = 12;
    } else if (cooldown_ == 0 && fire) {
        Press(shoot_, 2);
        cooldown_ = 15;
    }

    Move(track, direction);
}

bool Autopilot::FightVillageBoss(game::InputTrack& track, engine::Vector3 at, bool grounded) {
    using game::StateID;
    game::Village_Boss_NPC* boss = engine::FindObjectOfType<game::Village_Boss_NPC>();
    if (boss == nullptr) return false;
    const float bx = boss->GetTransform()->Position().x;
    const StateID state = boss->fsm.CurrentStateID();
    // Where it stands to shoot (it drives there first and comes back there from a ram).
    const engine::Transform* stand = boss->PositionToReachTransform.Get();
    const float sx = stand != nullptr ? stand->Position().x : bx;
    // In front of the turret, out of reach of its close attack (5 from its middle).
    const float post = sx - 8;
    // Close enough for the sword (it reaches 1.3 ahead) to meet the hull (2 before the middle).
    const float strike = sx - 3;
    // Short of where the ram stops (at the arena's end, its hull reaching 2 before its middle).
    const game::BossFightZone* zone = boss->FightZone.Get();
    const engine::Transform* end = zone != nullptr ? zone->AreaMin.Get() : nullptr;
    const float shelter = (end != nullptr ? end->Position().x : sx - 26) - 4.7f;

    float target = post;
    bool swing = false;
    bool open = boss->Vulnarable && boss->HitPoints() > 0;
    vulnerableFrames_ = open ? vulnerableFrames_ + 1 : 0;
    // A reload closes 2.4 s after it opened; leave its reach well before.
    if (state == StateID::VillageReloading && vulnerableFrames_ > 55) open = false;
    if (boss->HitPoints() <= 0) {
        target = at.x;
    } else if (state == StateID::VillageRiding) {
        // Ahead of the ram to the arena's end, then behind it on its way back.
        target = std::clamp(bx - 7.5f, shelter, post);
    } else if (open) {
        // Up to the hull and no further back: turning round would swing at nothing.
        target = std::max(strike, std::min(at.x, sx - 1.5f));
        swing = at.x > strike - 0.6f;
    }

    // Corn falling onto the hero: step out from under it.
    float dodge = 0;
    for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag("DamageObject")) {
        const engine::Rigidbody2D* body = o->GetComponent<engine::Rigidbody2D>();
        if (body == nullptr || body->BodyType() != engine::RigidbodyType2D::Dynamic) continue;
        const engine::Vector3 p = o->GetTransform()->Position();
        if (p.y < at.y - 0.5f || p.y > at.y + 7 || std::fabs(p.x - at.x) > 1.1f) continue;
        dodge = p.x > at.x ? -1.0f : 1.0f;
    }

    float direction = 0;
    if (dodge != 0) {
        direction = dodge;
        swing = false;
    } else if (std::fabs(target - at.x) > 0.25f) {
        direction = target > at.x ? 1.0f : -1.0f;
    }

    // A volley aims where the hero is at its first shot (0.2 s in): be high in the air then, so
    // that the shells fly over once it has landed; and jump any shell still coming at it.
    const engine::SkeletonAnimation* skeleton = boss->AnimationSystem.Get();
    const engine::TrackEntry* action =
        skeleton != nullptr && skeleton->State() != nullptr
            ? skeleton->State()->GetCurrent(game::Village_Boss_NPC::ActionTrack)
            : nullptr;
    const bool aiming = action != nullptr &&
                        action->AnimationName() == game::Village_Boss_NPC::ShootingAnimation &&
                        action->TrackTime() < 0.1f;
    const Seen shell = Nearest(
        "DamageObject", at, at.y - 0.9f, 0.5f, 1.6f, -0.5f, 2.2f, [](engine::GameObject& o) {
            const engine::Rigidbody2D* body = o.GetComponent<engine::Rigidbody2D>();
            return body != nullptr && body->BodyType() == engine::RigidbodyType2D::Kinematic;
        });
    if ((aiming || shell.found) && grounded && jump_.Idle()) Press(jump_, 9);

    if (cooldown_ > 0) --cooldown_;
    if (cooldown_ == 0 && swing) {
        Press(sword_, 2);
        cooldown_ = 10;
    }
    Move(track, direction);
    return true;
}

void Autopilot::Move(game::InputTrack& track, float direction) {
    Set(track, "Horizontal", direction);
    Drive(track, jump_);
    Drive(track, sword_);
    Drive(track, shoot_);
}

void Autopilot::Drive(game::InputTrack& track, Button& b) {
    if (b.hold > 0) {
        --b.hold;
        b.down = true;
    } else if (b.queued > 0 && !b.down) {
        b.hold = b.queued - 1;
        b.queued = 0;
        b.down = true;
    } else {
        b.down = false;
    }
    Set(track, b.name, b.down ? 1.0f : 0.0f);
}

}  // namespace level_test
