/*
 * Keeps a shield on the side of its owner that faces the hero and lights it up when struck.
 * FixedUpdate compares positions and calls SetCurrentlyFront only when the side changes.
 * HitLightUp spawns the effect and starts Light, which fades a colour on the material obtained in
 * Start; OnDestroy puts that colour back to black.
 */
#include "game/enemies/bullet_shield.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "game/enemies/bullet_hit_holder.hpp"
#include "game/player/fsm_character_control.hpp"

namespace game {

ENGINE_REGISTER(BulletShield, "Assets.Scripts.NPC.BulletShield", engine::kScriptComponentClassName);

void BulletShield::Reflect(engine::ClassBuilder<BulletShield>& c) {
    using S = BulletShield;
    c.Field("Transform", &S::Transform)
        .Field("MainParenTransform", &S::MainParenTransform)
        .Field("FrontPartTransform", &S::FrontPartTransform)
        .Field("BackPartTransform", &S::BackPartTransform)
        .Field("FrontPosition", &S::FrontPosition)
        .Field("BackPosition", &S::BackPosition)
        .Field("FrontAngle", &S::FrontAngle)
        .Field("BackAngle", &S::BackAngle)
        .Field("Renderer", &S::Renderer)
        .Field("_blackColor", &S::_blackColor, engine::Private)
        .Field("HitEffectTemplate", &S::HitEffectTemplate)
        .Field("_currentlyFront", &S::_currentlyFront, engine::Private);
    c.SequenceMethod("Light", &S::Light);
}

void BulletShield::Start() {
    if (!Transform) Transform = GetTransform();
    if (engine::Renderer* renderer = Renderer.Get()) {
        // The shared material is written directly, so a flash shows on every renderer that uses
        // it.
        _sharedMaterial = renderer->SharedMaterial();
        // A renderer without an assigned material flashes its own.
        if (!_sharedMaterial) _sharedMaterial = renderer->GetMaterial();
    } else {
        engine::Log::Error("BulletShield: " + Name() + " has no renderer; it does not flash");
    }
    _blackColor = engine::Color(0, 0, 0, 1);
}

void BulletShield::SetCurrentlyFront(bool front) {
    // Recorded before the parts are checked, so a missing part is reported once per change of side
    // and not on every physics step.
    _currentlyFront = front;
    engine::Transform* t = Transform.Get();
    engine::Transform* part = (front ? FrontPartTransform : BackPartTransform).Get();
    if (t == nullptr || part == nullptr) {
        engine::Log::Error("BulletShield: " + Name() + " lacks a part to sit on; it stays");
        return;
    }
    // Passing false keeps the local values instead of the world placement; position and angle are
    // then set relative to the new part.
    t->SetParent(part, false);
    const engine::Vector3 scale = t->LocalScale();
    // The absolute value makes the result independent of the previous side: a scale of -2 becomes
    // 2 in front and -2 at the back, however often this is called.
    t->SetLocalScale(engine::Vector3(std::abs(scale.x) * (front ? 1.0f : -1.0f), scale.y, scale.z));
    const engine::Vector2 at = front ? FrontPosition : BackPosition;
    t->SetLocalPosition(engine::Vector3(at.x, at.y, 0));
    t->SetLocalEulerAngles(engine::Vector3(0, 0, front ? FrontAngle : BackAngle));
}

void BulletShield::FixedUpdate() {
    FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    engine::Transform* back = BackPartTransform.Get();
    engine::Transform* front = FrontPartTransform.Get();
    engine::Transform* owner = MainParenTransform.Get();
    if (hero == nullptr || back == nullptr || front == nullptr || owner == nullptr) return;
    // Facing left (s > 0) the back part is the dividing line, facing right (s < 0) the front part.
    // With s = 1 and the back part at 12, a hero at 4 puts the shield in front and a hero at 15
    // moves it to the back. On the line itself nothing changes.
    const float b = back->Position().x;
    const float f = front->Position().x;
    const float h = hero->GetTransform()->Position().x;
    const float s = owner->LocalScale().x;
    if (b > h && s > 0 && !_currentlyFront) {
        SetCurrentlyFront(true);
    } else if ((f > h && s < 0 && _currentlyFront) || (b < h && s > 0 && _currentlyFront)) {
        SetCurrentlyFront(false);
    } else if (f < h && s < 0 && !_currentlyFront) {
        SetCurrentlyFront(true);
    }
}

void BulletShield::HitLightUp(engine::Vector2 point) {
    if (engine::GameObject* source = HitEffectTemplate.Get()) {
        engine::GameObject* effect = engine::Instantiate(
            source, engine::Vector3(point.x, point.y, HitEffectZ), engine::Quaternion::Identity());
        if (effect != nullptr) {
            effect->SetActive(true);
            if (auto* holder = effect->GetComponent<BulletHitHolder>())
                holder->Hit = BulletHitHolder::HitType::Shield;
        }
    } else {
        engine::Log::Error("BulletShield: " + Name() + " has no hit effect template");
    }
    // Runs even without an effect template, so the hit still shows on the shield.
    StartSequence("Light", Light());
}

void BulletShield::WriteBlack() {
    if (_sharedMaterial) _sharedMaterial->SetColor("_Black", _blackColor);
}

engine::Sequence BulletShield::Light() {
    _blackColor = engine::Color(1, 1, 1, 1);
    WriteBlack();
    float s = 1;
    // Steps of 0.3 s give 0.7, 0.4, 0.1 and -0.2; the write after the loop replaces that overshoot
    // with exact black.
    while (s > 0) {
        co_await engine::NextFrame();
        s -= engine::Time::DeltaTime();
        _blackColor = engine::Color(s, s, s, 1);
        WriteBlack();
    }
    _blackColor = engine::Color(0, 0, 0, 1);
    WriteBlack();
}

void BulletShield::OnDestroy() {
    // The shared material can outlive this shield, so one destroyed in mid-flash would leave its
    // other users lit.
    if (!_sharedMaterial) return;
    _blackColor = engine::Color(0, 0, 0, 1);
    WriteBlack();
}

}  // namespace game
