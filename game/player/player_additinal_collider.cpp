/*
 * Routes trigger contacts on the hero's body into damage or a jump off an enemy. OnTriggerEnter2D
 * sorts contacts by tag: hazards are settled there, while enemy parts go to TouchPart, which
 * weighs relative height, the hero's state and the enemy's health. A jump off a bouncy enemy also
 * starts Bouncer, a sequence that runs on over later frames. The two share the hero's
 * BouncingSomeone flag, which keeps one squash from starting during another.
 */
#include "game/player/player_additinal_collider.hpp"

#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/character_controller_2d.hpp"
#include "game/enemies/npc_additional_part.hpp"
#include "game/enemies/npc_shell_holder.hpp"
#include "game/player/fsm_character_control.hpp"

namespace game {

ENGINE_REGISTER(PlayerAdditinalCollider,
                "Assets.Scripts.CharacterControlling.PlayerAdditinalCollider",
                engine::kScriptComponentClassName);

void PlayerAdditinalCollider::Reflect(engine::ClassBuilder<PlayerAdditinalCollider>& c) {
    c.Field("Player", &PlayerAdditinalCollider::Player)
        .Field("_transform", &PlayerAdditinalCollider::_transform, engine::Private);
}

void PlayerAdditinalCollider::Start() {
    _transform = GetTransform();
    if (!Player)
        engine::Log::Error("PlayerAdditinalCollider: " + Name() +
                           " has no Player; nothing reaches the hero through it");
}

void PlayerAdditinalCollider::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!other->IsTrigger()) return;
    FSMCharacterControl* hero = Player.Get();
    if (hero == nullptr) return;
    engine::GameObject* go = other->GetGameObject();
    if (go->CompareTag("NPCPart")) {
        TouchPart(*hero, other);
    } else if (go->CompareTag("DamageObject")) {
        // The shell component tells the two kinds of hazard apart: without one the hit costs a
        // fixed 1, with one the amount comes from the enemy that fired it.
        const NPCShellHolder* shell = go->GetComponent<NPCShellHolder>();
        if (shell == nullptr) {
            hero->ApplyDamage(1, true);
            return;
        }
        // A projectile whose enemy is dead or gone does no harm.
        const NPC* owner = shell->AttachedToNpc.Get();
        if (owner != nullptr && owner->HitPoints() >= 1) hero->ApplyDamage(owner->Damage(), false);
    }
}

void PlayerAdditinalCollider::TouchPart(FSMCharacterControl& hero, engine::Collider2D* other) {
    const NPCAdditionalPart* part = other->GetGameObject()->GetComponent<NPCAdditionalPart>();
    NPC* npc = part != nullptr ? part->ConnectedNpc.Get() : nullptr;
    // A part without its enemy is ignored, as the sword ignores it.
    if (npc == nullptr) return;
    // An enemy that deals no damage is left out before the landing test, so the hero cannot jump
    // off it either.
    if (npc->Damage() < 1) return;

    engine::CharacterController2D* controller = hero.Controller.Get();
    const engine::BoxCollider2D* box =
        controller != nullptr ? controller->GetBoxCollider() : nullptr;
    if (box == nullptr || !hero.Fsm) {
        engine::Log::Error(
            "PlayerAdditinalCollider: the hero has no character controller; "
            "the contact is skipped");
        return;
    }
    // Collider centres are compared, not edges or speed, so a hero whose centre is only slightly
    // higher already counts as above.
    const bool fromAbove = box->GetBounds().center.y > other->GetBounds().center.y;
    // NullStateID means that the current state has no way into a jump; a landing in such a state
    // is handled below as an ordinary, harmful contact.
    const bool canJump =
        hero.Fsm->CurrentState()->GetOutputState(Transition::CharacterJump) != StateID::NullStateID;
    if (fromAbove && canJump && npc->HitPoints() >= 1) {
        const float now = engine::Time::GameTime();
        // Returning here also skips the damage below: after a stomp at 4.0, a landing at 4.1
        // neither jumps nor hurts, and one at 4.3 jumps again.
        if (now - hero.LastNpcJumpTime <= StompInterval) return;
        // A second squash started during the first would take the deformed height as its starting
        // scale and restore the enemy to that.
        if (npc->CanBounce() && !hero.BouncingSomeone) StartSequence("Bouncer", Bouncer(npc));
        // Grounded flag and timer are set before the transition, so code that runs on the state
        // change already finds a grounded hero.
        controller->SetGrounded(true);
        hero.LastNpcJumpTime = now;
        hero.NotGroundedTime = 0;
        hero.SetTransition(Transition::CharacterJump);
        return;
    }
    if (!other->GetGameObject()->IsStatic() && npc->HitPoints() >= 1)
        hero.ApplyDamage(npc->Damage(), false);
}

namespace {

void EndBounce(const engine::Handle<FSMCharacterControl>& player) {
    if (FSMCharacterControl* hero = player.Get()) hero->BouncingSomeone = false;
}

}  // namespace

engine::Sequence PlayerAdditinalCollider::Bouncer(engine::Handle<NPC> npc) {
    // The sequence holds its own handle to the hero, so the frames after a wait do not read this
    // component's fields.
    engine::Handle<FSMCharacterControl> player = Player;
    engine::GameObject* object = npc ? npc->Object() : nullptr;
    if (object == nullptr || !player) co_return;
    player->BouncingSomeone = true;
    engine::Handle<engine::Transform> target = object->GetTransform();
    const engine::Vector3 s0 = target->LocalScale();

    struct Phase {
        float direction;  // of p
        float from, to;   // the height factor is Lerp(from, to, p)
    };
    // p carries over from phase to phase and runs 0 to 1, back to 0, then to 1 again. The height
    // factor therefore joins up at each change: 1 to 1.2, 1.2 down to 0.9, 0.9 to 1. At 0.02 s a
    // frame p moves by 0.2, so the first frame gives a factor of 1.04.
    float p = 0;
    for (const Phase phase : {Phase{1, 1, SquashStretch}, Phase{-1, SquashSquash, SquashStretch},
                              Phase{1, SquashSquash, 1}}) {
        while (phase.direction > 0 ? p < 1 : p > 0) {
            engine::Transform* t = target.Get();
            if (t == nullptr) {
                // The enemy is gone: nothing to restore, and later stomps may squash again.
                EndBounce(player);
                co_return;
            }
            p += phase.direction * SquashRate * engine::Time::DeltaTime();
            const float f = engine::Mathf::Lerp(phase.from, phase.to, p);
            // The height is worked out from the starting scale; using the current one would
            // multiply the factors up frame after frame.
            t->SetLocalScale({t->LocalScale().x, s0.y * f, s0.z});
            co_await engine::EndOfFrame();
        }
    }
    if (engine::Transform* t = target.Get()) t->SetLocalScale(s0);
    EndBounce(player);
}

}  // namespace game
