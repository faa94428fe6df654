/*
 * Launches the hero off a mushroom. The trigger component filters contacts by tag, tests where the
 * hero is relative to the mushroom, and calls PlayerEntered; that method limits the rate, hands
 * the mushroom to the hero's state machine and starts animation and sound.
 */
#include "game/world/mushroom.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/physics/collider_2d.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "game/player/fsm_character_control.hpp"

namespace game {

ENGINE_REGISTER(Mushroom, "Assets.Scripts.AdditionalObjects.Mushroom.Mushroom",
                engine::kScriptComponentClassName);
ENGINE_REGISTER(MushroomCollider, "Assets.Scripts.AdditionalObjects.Mushroom.MushroomCollider",
                engine::kScriptComponentClassName);

void Mushroom::Reflect(engine::ClassBuilder<Mushroom>& c) {
    using S = Mushroom;
    c.Field("Strength", &S::Strength)
        .Field("Transform", &S::Transform)
        .Field("_lastJumpTime", &S::_lastJumpTime, engine::Private)
        .Field("_soundEvent", &S::_soundEvent, engine::Private)
        .Field("AnimationSystem", &S::AnimationSystem);
}

void MushroomCollider::Reflect(engine::ClassBuilder<MushroomCollider>& c) {
    c.Field("ConnectedMushroom", &MushroomCollider::ConnectedMushroom);
}

namespace {

// The launch needs the hero's direction to the mushroom at least this far from its right axis.
constexpr float kMaxAngleFromUp = 70;
// The hero must be this high above the mushroom in its local space.
constexpr float kMinLocalHeight = 1.6f;

}  // namespace

void Mushroom::Start() {
    // The contact test uses the mushroom's own transform, not this field, so setting another one
    // here does not alter which contacts count.
    if (!Transform) Transform = GetTransform();
}

void Mushroom::PlayerEntered() {
    const float now = engine::Time::GameTime();
    // Strict, in game time: after a launch at 10.0 a contact at 10.5 is refused and one at 10.6
    // counts. The initial value lies 1.5 s before zero, so a contact at time 0 already launches.
    if (!(now - _lastJumpTime > LaunchInterval)) return;
    _lastJumpTime = now;
    if (FSMCharacterControl* hero = FSMCharacterControl::Instance.Get()) {
        // Stored before the transition, so that whatever the transition runs can already find its
        // mushroom.
        hero->MushroomToHandle = this;
        hero->SetTransition(Transition::CharacterMushroom);
    }
    if (engine::SkeletonAnimation* skeleton = AnimationSystem.Get()) {
        if (skeleton->State() != nullptr) skeleton->State()->SetAnimation(0, "animation", false);
    }
    _soundEvent.Initialize(GetGameObject());
    _soundEvent.Invoke("Jump_", true, 1, 2);
}

void MushroomCollider::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!other->CompareTag("Player") && !other->CompareTag("Leg") &&
        !other->CompareTag("GameController"))
        return;
    Mushroom* mushroom = ConnectedMushroom.Get();
    FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    if (mushroom == nullptr || hero == nullptr) {
        if (mushroom == nullptr)
            engine::Log::Error("MushroomCollider: " + Name() + " has no mushroom to launch from");
        return;
    }
    engine::Transform* t = mushroom->GetTransform();
    const engine::Vector3 right = t->Right();
    const engine::Vector3 heroPosition = hero->GetTransform()->Position();
    const engine::Vector3 d = t->Position() - heroPosition;
    const float angle =
        engine::Mathf::Angle(engine::Vector2(right.x, right.y), engine::Vector2(d.x, d.y));
    // The angle must lie between 20 and 160 degrees. With an upright mushroom, a hero 2 right and
    // 2 up gives 135 and passes; 3 right and 1 up gives about 162 and fails. A hero straight below
    // would also give 90, which the height test rules out.
    if (std::fabs(angle - 90) < kMaxAngleFromUp &&
        t->InverseTransformPoint(heroPosition).y > kMinLocalHeight)
        mushroom->PlayerEntered();
}

}  // namespace game
