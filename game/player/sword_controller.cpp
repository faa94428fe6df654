/*
 * Switches the sword's colliders during a swing and turns their contacts into hits. SetIsActive
 * stores the flag and raises an event; the handler subscribed in Start reads the hero's state and
 * enables the matching collider. Contacts then reach the trigger methods, which damage enemies,
 * break doors or open coin boxes. The time of the last hit is kept on the enemy, and knock-back
 * runs as a sequence beside later contacts.
 */
#include "game/player/sword_controller.hpp"

#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/physics/character_controller_2d.hpp"
#include "game/enemies/npc_additional_part.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/world/coin_box.hpp"
#include "game/world/door_break.hpp"

namespace game {

ENGINE_REGISTER(SwordController, "Assets.Scripts.CharacterControlling.SwordController",
                engine::kScriptComponentClassName);

void SwordController::Reflect(engine::ClassBuilder<SwordController>& c) {
    using S = SwordController;
    c.Field("RegularCollider2D", &S::RegularCollider2D)
        .Field("JumpHitCollider2D", &S::JumpHitCollider2D)
        .Field("isActive", &S::isActive, engine::Private)
        .Field("WasHitted", &S::WasHitted)
        .Field("PropertyChanged", &S::PropertyChanged)
        .Field("_collider", &S::_collider, engine::Private);
}

namespace {

void Enable(const engine::Handle<engine::Collider2D>& collider, bool enabled) {
    if (engine::Collider2D* c = collider.Get()) c->SetEnabled(enabled);
}

}  // namespace

void SwordController::SetIsActive(bool value) {
    // The flag is stored before the event is raised because the handler reads the flag, not a
    // value passed along.
    isActive = value;
    PropertyChanged.Raise("IsActive");
}

void SwordController::Start() {
    PropertyChanged.Add(this, &SwordController::OnPropertyChanged);
    if (!RegularCollider2D || !JumpHitCollider2D)
        engine::Log::Error("SwordController: " + Name() +
                           " lacks one of its two colliders; that one never hits");
}

void SwordController::OnPropertyChanged(const std::string& property) {
    if (property != "IsActive") return;
    // Both go off whatever the state is now: the hero may have landed since the swing began, and
    // choosing by state would then leave the jump collider on.
    if (!isActive) {
        Enable(RegularCollider2D, false);
        Enable(JumpHitCollider2D, false);
        return;
    }
    FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    if (hero == nullptr) {
        engine::Log::Error("SwordController: there is no hero; the sword stays off");
        return;
    }
    switch (hero->CurrentStateID()) {
        case StateID::CharacterFight:
        case StateID::CharacterRun:
        case StateID::CharacterIce:
        case StateID::CharacterSpit:
            Enable(RegularCollider2D, true);
            break;
        case StateID::CharacterJump:
            Enable(JumpHitCollider2D, true);
            break;
        // In the remaining states switching on enables neither collider, so a swing there touches
        // nothing new.
        default:
            break;
    }
}

void SwordController::OnTriggerEnter2D(engine::Collider2D* other) {
    engine::GameObject* go = other->GetGameObject();
    if (go->CompareTag("NPCPart")) {
        const NPCAdditionalPart* part = go->GetComponent<NPCAdditionalPart>();
        NPC* npc = part != nullptr ? part->ConnectedNpc.Get() : nullptr;
        if (npc == nullptr) return;
        const float now = engine::Time::GameTime();
        // The time belongs to the enemy, so several parts of one enemy touched together count as
        // one hit. After a hit at 5.0, a contact at 5.1 is dropped and one at 5.3 counts.
        if (now - npc->LastDamageTime() <= HitInterval) return;
        if (!go->IsStatic()) {
            if (FSMCharacterControl* hero = FSMCharacterControl::Instance.Get()) {
                // The sign of the hero's x scale is the facing, so the enemy is pushed the way the
                // hero looks, whichever side it stands on.
                const float away = engine::Mathf::Sign(hero->GetTransform()->LocalScale().x);
                StartSequence("MoveNPCDueToPlayer",
                              MoveNPCDueToPlayer(npc, engine::Vector2(away, KnockBackDown)));
            } else {
                engine::Log::Error("SwordController: there is no hero; the hit has no knock-back");
            }
        }
        npc->ApplyDamageWithDelay(1, 0);
        // Stored only for a hit that counted; storing it for dropped contacts as well would let
        // steady contact postpone the next hit without end.
        npc->SetLastDamageTime(now);
        WasHitted = true;
    } else if (go->CompareTag("Breakable")) {
        if (DoorBreak* door = DoorBreak::Of(go, "SwordController")) door->Destruct();
    } else if (go->CompareTag("CoinBox")) {
        if (CoinBox* box = go->GetComponent<CoinBox>()) {
            box->UnlockBox();
        } else {
            engine::Log::Error("SwordController: " + go->Name() +
                               " is tagged \"CoinBox\" but has no CoinBox; it does not open");
        }
    }
}

// Covers a breakable that the sword already overlaps, for which no new enter contact arrives.
void SwordController::OnTriggerStay2D(engine::Collider2D* other) {
    engine::GameObject* go = other->GetGameObject();
    if (!go->CompareTag("Breakable")) return;
    // Logged when the contact began.
    if (DoorBreak* door = DoorBreak::Of(go, "SwordController", true)) door->Destruct();
}

engine::Sequence SwordController::MoveNPCDueToPlayer(engine::Handle<NPC> npc, engine::Vector2 vel) {
    float t = 0;
    while (t < KnockBackTime) {
        // Both handles are resolved again each frame, since either object can be destroyed during
        // the wait.
        NPC* target = npc.Get();
        FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
        if (target == nullptr || hero == nullptr) co_return;
        const float dt = engine::Time::DeltaTime();
        t += dt;
        // Scaling by the time step keeps the distance nearly independent of the frame rate: about
        // vel x 0.3 x NPCMovementOnHit in total, in some 15 steps at 0.02 s.
        target->MoveFromPlayerRunHit(engine::Vector3(vel.x, vel.y, 0) * dt *
                                     hero->NPCMovementOnHit);
        co_await engine::EndOfFrame();
    }
}

engine::Sequence SwordController::PlayerFallback(engine::Vector3 direction, float time) {
    FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    if (hero == nullptr) co_return;
    engine::Handle<FSMCharacterControl> owner = hero;
    // The side is fixed once, so the flag cleared here is the same one set again at the end; an x
    // of 0 counts as right.
    const bool left = direction.x < 0;
    (left ? hero->CanMoveLeft : hero->CanMoveRight) = false;
    float t = 0;
    while (t < time) {
        hero = owner.Get();
        if (hero == nullptr) co_return;
        const float dt = engine::Time::DeltaTime();
        t += dt;
        if (engine::CharacterController2D* controller = hero->Controller.Get())
            controller->Move(-direction * dt * FallbackSpeed);
        co_await engine::EndOfFrame();
    }
    if ((hero = owner.Get()) != nullptr) (left ? hero->CanMoveLeft : hero->CanMoveRight) = true;
}

}  // namespace game
