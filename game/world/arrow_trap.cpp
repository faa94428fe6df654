/*
 * Runs the press-and-release cycle of a pressure button that shoots arrows. Active latches the
 * pressed state, flattens the button and calls Fire once per muzzle slot; Inactive clears the
 * latch and restores the button, which arms the next volley. Fire spawns, pushes, mirrors and
 * dresses a single arrow, taking its direction from the shared holes transform and only its start
 * position from the muzzle.
 */
#include "game/world/arrow_trap.hpp"

#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/rigidbody_2d.hpp"
#include "engine/render/sprite_renderer.hpp"

namespace game {

ENGINE_REGISTER(ArrowTrap, "Assets.Scripts.AdditionalObjects.ArrowTrap",
                "Assets.Scripts.AdditionalObjects.InteractableObj");

void ArrowTrap::Reflect(engine::ClassBuilder<ArrowTrap>& c) {
    using T = ArrowTrap;
    c.Field("ShootFromTransforms", &T::ShootFromTransforms)
        .Field("ShellTemplate", &T::ShellTemplate)
        .Field("ArrowSprites", &T::ArrowSprites)
        .Field("_transform", &T::_transform, engine::Private)
        .Field("HolesTransform", &T::HolesTransform)
        .Field("_activated", &T::_activated, engine::Private)
        .Field("_soundEvent", &T::_soundEvent, engine::Private)
        .Field("_soundArrowsEvent", &T::_soundArrowsEvent, engine::Private);
}

SoundAdditionalEvent& ArrowTrap::SoundEvent() {
    // Binds the event on each access, so callers need no separate setup step before Invoke.
    _soundEvent.Initialize(GetGameObject());
    return _soundEvent;
}

SoundAdditionalEvent& ArrowTrap::SoundArrowsEvent() {
    engine::Transform* holes = HolesTransform.Get();
    _soundArrowsEvent.Initialize(holes != nullptr ? holes->GetGameObject() : nullptr);
    return _soundArrowsEvent;
}

void ArrowTrap::Start() {
    _transform = GetTransform();
}

void ArrowTrap::Active() {
    // Repeated calls while the button is held fire nothing until Inactive runs.
    if (_activated) return;
    _activated = true;
    // Falls back to the component's own transform when Start has not yet filled the field.
    engine::Transform* button = _transform.Get() != nullptr ? _transform.Get() : GetTransform();
    button->SetLocalScale({1, PressedHeight, 1});
    engine::Transform* holes = HolesTransform.Get();
    // The latch is already set here, so an incomplete trap still looks pressed and logs this once
    // per press.
    if (holes == nullptr || ShellTemplate.Get() == nullptr) {
        engine::Log::Error("ArrowTrap: " + Name() +
                           " lacks its holes or its arrow template; it fires nothing");
        return;
    }
    for (int i = 0; i < ShootFromTransforms.Length(); ++i) Fire(i, *holes);
}

void ArrowTrap::Fire(int i, engine::Transform& holes) {
    engine::Transform* muzzle = ShootFromTransforms[i].Get();
    if (muzzle == nullptr) {
        engine::Log::Error("ArrowTrap: " + Name() + " has no muzzle " + std::to_string(i));
        return;
    }
    engine::GameObject* arrow = engine::Instantiate(
        ShellTemplate.Get(), muzzle->Position() + engine::Vector3(0, 0, 1), holes.Rotation());
    if (arrow == nullptr) return;
    // A template kept in the scene is switched off.
    arrow->SetActive(true);
    // The sign turns both flight and drawing: with right = (1, 0), a scale x of 2 gives s = 1 and
    // an impulse of (-10, 0), while -2 gives s = -1 and (10, 0).
    const float s = engine::Mathf::Sign(holes.LocalScale().x);
    const engine::Vector3 right = holes.Right();
    if (auto* body = arrow->GetComponent<engine::Rigidbody2D>()) {
        body->AddForce(engine::Vector2(right.x, right.y) * s * ArrowImpulse,
                       engine::ForceMode2D::Impulse);
    } else {
        engine::Log::Error("ArrowTrap: the arrow template of " + Name() +
                           " has no rigid body; its arrows do not fly");
    }
    // Overwrites whatever scale the template had, leaving only the mirroring.
    arrow->GetTransform()->SetLocalScale({s, 1, 1});
    if (i < ArrowSprites.Length()) {
        auto* renderer = arrow->GetComponent<engine::SpriteRenderer>();
        if (renderer == nullptr) renderer = arrow->GetComponentInChildren<engine::SpriteRenderer>();
        if (renderer != nullptr) renderer->SetSprite(ArrowSprites[i]);
    } else {
        engine::Log::Error("ArrowTrap: " + Name() + " has no sprite for arrow " +
                           std::to_string(i) + "; it keeps the template's");
    }
    // Both sounds are invoked per arrow spawned, so three valid muzzles invoke each of them three
    // times.
    SoundEvent().Invoke("Button", false, 0, 0);
    SoundArrowsEvent().Invoke("Arrows", false, 0, 0);
}

void ArrowTrap::Inactive() {
    _activated = false;
    engine::Transform* button = _transform.Get() != nullptr ? _transform.Get() : GetTransform();
    button->SetLocalScale({1, 1, 1});
}

}  // namespace game
