#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/physics/rigidbody_2d.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "engine/skeleton/track_entry.hpp"
#include "game/bosses/boss_fight_zone.hpp"
#include "game/bosses/village_boss_npc.hpp"
#include "tests/game/levels/autopilot.hpp"

namespace level_test {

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
    const engine::TrackEntry* action =
        Playing(boss->AnimationSystem.Get(), game::Village_Boss_NPC::ActionTrack);
    const bool aiming = action != nullptr &&
                        action->AnimationName() == game::Village_Boss_NPC::ShootingAnimation &&
                        action->TrackTime() < 0.1f;
    const Seen shell = Nearest(
        "DamageObject", at, at.y - 0.9f, 0.5f, 1.6f, -0.5f, 2.2f, [](engine::GameObject& o) {
            const engine::Rigidbody2D* body = o.GetComponent<engine::Rigidbody2D>();
            return body != nullptr && body->BodyType() == engine::RigidbodyType2D::Kinematic;
        });
    if ((aiming || shell.found) && grounded && jump_.Idle()) Press(jump_, 9);

    return Act(track, direction, swing, 10);
}

}  // namespace level_test
