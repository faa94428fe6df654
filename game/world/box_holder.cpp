/*
 * Lets a box hand itself to the hero and then travel with the hero's push events. Trigger contacts
 * lead to TryTakeHero, which sets the hero's BoxToMove, switches the hero's state machine and
 * subscribes HandleMove. From then on HandleMove moves the transform, until Exit or OnDisable
 * undoes the subscription and the hero's reference.
 */
#include "game/world/box_holder.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/physics/collider_2d.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/player/hero_input.hpp"

namespace game {

ENGINE_REGISTER(BoxHolder, "Assets.Scripts.AdditionalObjects.BoxHolder",
                engine::kScriptComponentClassName);

void BoxHolder::Reflect(engine::ClassBuilder<BoxHolder>& c) {
    using S = BoxHolder;
    c.Field("Transform", &S::Transform)
        .Field("HardCollider", &S::HardCollider)
        .Field("Rigidbody", &S::Rigidbody)
        .Field("velocity", &S::velocity, engine::Private)
        .Field("_originalPosition", &S::_originalPosition, engine::Private);
}

namespace {

// How far a box pushed over an edge drops at once, world units.
constexpr float kDropOverEdge = 0.1f;

}  // namespace

void BoxHolder::Start() {
    if (!Transform) Transform = GetTransform();
    _originalPosition = Transform->Position();
}

void BoxHolder::OnDisable() {
    Unsubscribe();
    FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    // Another box may hold the hero by now, so the reference is cleared only if it points here.
    if (hero != nullptr && hero->BoxToMove.Get() == this) hero->BoxToMove = nullptr;
}

void BoxHolder::Unsubscribe() {
    FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    // Without a hero there is no delegate to leave, and clearing the flag is enough.
    if (hero != nullptr && _subscribed)
        hero->OnBoxedMoveDelegate.Remove(this, &BoxHolder::HandleMove);
    _subscribed = false;
}

bool BoxHolder::IsGrounded() const {
    const engine::Rigidbody2D* body = Rigidbody.Get();
    if (body == nullptr) return true;
    // Rounding hides small downward jitter: -0.004 becomes 0 and counts as grounded, -0.02 does
    // not. Rising also counts as grounded, as does a box without a body.
    return std::round(body->Velocity().y * 100) / 100 >= 0;
}

void BoxHolder::OnTriggerEnter2D(engine::Collider2D* other) {
    if (other->CompareTag("GameController")) {
        TryTakeHero(false);
    } else if (other->CompareTag("BoxReset")) {
        Transform->SetPosition(_originalPosition);
    }
}

void BoxHolder::OnTriggerStay2D(engine::Collider2D* other) {
    if (other->CompareTag("GameController")) TryTakeHero(true);
}

void BoxHolder::TryTakeHero(bool stay) {
    FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    engine::BoxCollider2D* hard = HardCollider.Get();
    if (hero == nullptr || hard == nullptr || !hero->Fsm) {
        if (hard == nullptr) engine::Log::Error("BoxHolder: " + Name() + " has no hard collider");
        return;
    }
    const engine::Vector3 heroPosition = hero->GetTransform()->Position();
    // A hero level with the top edge or higher stands on the box instead of beside it.
    if (heroPosition.y >= hard->GetBounds().Max().y) return;
    // NullStateID means the hero's current state has no way into box handling, so the box must not
    // be assigned.
    if (hero->Fsm->CurrentState()->GetOutputState(Transition::CharacterBoxHandle) ==
        StateID::NullStateID)
        return;
    const float input = hero_input::Horizontal();
    if (input == 0 || !IsGrounded()) return;
    // With the hero at x = 2 and the box at x = 5 the input must be positive. First contact skips
    // this test.
    if (stay &&
        engine::Mathf::Sign(input) != engine::Mathf::Sign(Transform->Position().x - heroPosition.x))
        return;
    // Set before the transition so that code run by the state change already finds the box.
    hero->BoxToMove = this;
    hero->SetTransition(Transition::CharacterBoxHandle);
    // The hand-over can succeed again while subscribed; a second entry would move the box twice
    // per push.
    if (!_subscribed) {
        hero->OnBoxedMoveDelegate.Add(this, &BoxHolder::HandleMove);
        _subscribed = true;
    }
}

void BoxHolder::HandleMove(float delta) {
    FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    if (hero == nullptr) return;
    const float dt = engine::Time::DeltaTime();
    // Eases toward the push speed. From 0, with RunSpeed 8, delta 0.5, GroundDamping 20 and dt
    // 0.02, the target is 4 and the step 0.4 of the way, giving 1.6.
    velocity.x = engine::Mathf::Lerp(velocity.x, hero->RunSpeed * delta, dt * hero->GroundDamping);
    Transform->Translate(engine::Vector3(velocity.x * dt, velocity.y * dt, 0),
                         engine::Space::World);
    if (!IsGrounded()) {
        hero->SetTransition(Transition::CharacterIdle);
        Transform->Translate(engine::Vector3(0, -kDropOverEdge, 0), engine::Space::World);
    }
}

// Unlike OnDisable this clears BoxToMove without comparing it, so it must be called on the box the
// hero holds.
void BoxHolder::Exit() {
    Unsubscribe();
    if (FSMCharacterControl* hero = FSMCharacterControl::Instance.Get()) hero->BoxToMove = nullptr;
}

}  // namespace game
