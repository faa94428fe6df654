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
#include "game/enemies/npc.hpp"
#include "game/enemies/village_large/village_large_npc.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/world/coin_box.hpp"

namespace level_test {

const engine::TrackEntry* Playing(const engine::SkeletonAnimation* skeleton, int track) {
    return skeleton != nullptr && skeleton->State() != nullptr
               ? skeleton->State()->GetCurrent(track)
               : nullptr;
}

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
    if (FightBoss(track, at, grounded) || CrossDesert(track, at, grounded)) return;
    if (ClimbLiana(track)) return;
    if (IceStep(track, at, grounded)) return;

    bool shielded = false;  // bullets do not hurt the nearest enemy: it takes the sword
    const Seen enemy = Nearest("NPC", at, feet, 3, 12, -3, 4, [](engine::GameObject& o) {
        const game::NPC* npc = o.GetComponent<game::NPC>();
        return npc != nullptr && npc->HitPoints() > 0;
    });
    bool largeStriking = false;
    bool biter = false;   // it bites from close by: waited for nearer, and not jumped over
    bool flier = false;   // it keeps to the air beside and above the hero
    bool rusher = false;  // it lobs shells at a hero standing off: run in to the sword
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
                largeStriking = (skeleton != nullptr && skeleton->AnimationName() == "06-hit") ||
                                SwampEnemyStriking(*npc);
                biter = SwampBiter(*npc);
                flier = SwampFlier(*npc);
                rusher = SwampRusher(*npc);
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
    const Seen shell =
        Nearest("DamageObject", at, feet, 0.5f, 3.5f, -0.5f, 2.2f, [](engine::GameObject& o) {
            return o.GetComponent<engine::Rigidbody2D>() != nullptr && !StandingHazard(o);
        });

    // Souls flying after the hero catch up only when it slows down.
    const Seen chasing = Nearest("Soul", at, feet, 4, 1.5f, -2, 5, [&](engine::GameObject& o) {
        const engine::Vector3 p = o.GetTransform()->Position();
        return std::hypot(p.x - at.x, p.y - at.y) < 3.2f;
    });

    float direction = 1;
    bool swing = false;
    bool fire = false;
    bool leap = false;
    if (enemy.found && flier && (FlierOverhead(enemy) || enemy.dx < -0.5f)) {
        // Over the hero's head or behind it, out of the sword's reach: walk on, away from it.
        direction = 1;
    } else if (enemy.found && shielded) {
        // Too strong to meet head on: keep out of its reach while it strikes, step in and cut
        // right after a strike, and otherwise wait just out of reach for it to strike.
        const float away = enemy.dx < 0 ? 1.0f : -1.0f;
        const float toward = -away;
        const float reach = std::fabs(enemy.dx);
        if (reach < 1.2f && !largeStriking) swing = true;
        if (biter) {
            BiteOrCut(reach, toward, largeStriking, direction, swing);
        } else if (largeStriking) {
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
        if (enemy.dx < 8 && ++shootingFrames_ < 120 && !rusher) direction = 0;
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
    BreakDoors(direction, swing, at, feet);
    WaitForDoors(direction, at, feet);
    PullLevers(direction);
    // The world's own hazards and level objects on the way.
    DarkWoodsWay(at, feet, direction, leap, fire);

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
                          (direction > 0 && (wall > 0 || pit || soul.found || stuckFrames_ > 20 ||
                                             TrapAhead(at, feet)));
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

bool Autopilot::FightBoss(game::InputTrack& track, engine::Vector3 at, bool grounded) {
    return FightVillageBoss(track, at, grounded) || FightSwampBoss(track, at, grounded) ||
           FightScorpionBoss(track, at, grounded) || FightDarkWoodBoss(track, at, grounded) ||
           FightWinterBoss(track, at, grounded);
}

bool Autopilot::Act(game::InputTrack& track, float direction, bool swing, int cooldown) {
    if (cooldown_ > 0) --cooldown_;
    if (cooldown_ == 0 && swing) {
        Press(sword_, 2);
        cooldown_ = cooldown;
    }
    Move(track, direction);
    return true;
}

void Autopilot::Move(game::InputTrack& track, float direction) {
    Set(track, "Horizontal", direction);
    Drive(track, jump_);
    Drive(track, sword_);
    Drive(track, shoot_);
    Drive(track, use_);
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
