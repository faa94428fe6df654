/*
 * Fits a beam's drawing, collider and end effect to what a ray hits. Awake stores the drawing's
 * scale and sets the full length; FixedUpdate then calls Shine, which casts along the transform's
 * right axis and either shows the whole beam or cuts it at the hit. The effect is created on the
 * first hit, moved while hits go on, and removed when the ray misses or the laser is disabled.
 */
#include "game/world/laser.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/physics_2d.hpp"

namespace game {

ENGINE_REGISTER(Laser, "Assets.Scripts.AdditionalObjects.Laser", engine::kScriptComponentClassName);

void Laser::Reflect(engine::ClassBuilder<Laser>& c) {
    using L = Laser;
    c.Field("Offset", &L::Offset)
        .Field("LaserLength", &L::LaserLength)
        .Field("Transform", &L::Transform)
        .Field("LengthTransform", &L::LengthTransform)
        .Field("EffectTemplate", &L::EffectTemplate)
        .Field("BoxCollider2D", &L::BoxCollider2D)
        .Field("_effecTransform", &L::_effecTransform, engine::Private)
        .Field("LayerMask", &L::LayerMask)
        .Field("_xEffectTransforms", &L::_xEffectTransforms)
        .Field("_cachedScale", &L::_cachedScale, engine::Private);
}

float LaserBeam::EffectPieceScale(float length) const {
    // The beam's drawn length as a share of the cached y scale; a beam drawn at half that scale
    // gives half of EffectFullScale.
    float share = length / _cachedScale.y * LengthScale;
    // A zero cached length over a zero beam is no share at all.
    if (!std::isfinite(share)) share = 0;
    return engine::Mathf::Lerp(0, EffectFullScale, share);
}

void LaserBeam::SetColliderLength(float length) {
    if (engine::BoxCollider2D* box = BoxCollider2D.Get()) {
        box->SetSize({length, ColliderWidth});
        // The offset is the box's centre, so half the length keeps its near end at the origin: a
        // length of 6 covers 0 to 6.
        box->SetOffset({length / 2, 0});
    }
}

void LaserBeam::SetEffectPieces(float x) {
    for (const engine::Handle<engine::Transform>& h : _xEffectTransforms) {
        if (engine::Transform* piece = h.Get()) piece->SetLocalScale({x, EffectScale, EffectScale});
    }
}

void LaserBeam::RemoveEffect() {
    if (engine::Transform* effect = _effecTransform.Get()) engine::Destroy(effect->GetGameObject());
    // Clearing the handle makes the next hit create a new effect.
    _effecTransform = nullptr;
}

void Laser::Awake() {
    if (!std::isfinite(LaserLength) || LaserLength < 0) {
        engine::Log::Error("Laser: " + Name() + " has an invalid LaserLength; it shows nothing");
        LaserLength = 0;
    }
    engine::Transform* length = LengthTransform.Get();
    if (length == nullptr) {
        engine::Log::Error("Laser: " + Name() + " has no LengthTransform; its beam is not drawn");
    } else {
        // The scale must be read before the next line overwrites it; EffectPieceScale divides by
        // it and a miss restores it.
        _cachedScale = length->LocalScale();
        length->SetLocalScale({1, LaserLength * LengthScale, 1});
    }
    SetColliderLength(LaserLength);
    SetEffectPieces(EffectPieceScale(LaserLength));
}

void Laser::FixedUpdate() {
    engine::Transform* origin = Transform.Get() != nullptr ? Transform.Get() : GetTransform();
    const engine::Vector3 p = origin->Position();
    const engine::Vector3 right = origin->Right();
    Shine({p.x, p.y}, {right.x, right.y}, LaserLength, LayerMask);
}

void LaserBeam::Shine(engine::Vector2 origin, engine::Vector2 direction, float length,
                      engine::LayerMask mask) {
    const engine::RaycastHit2D hit = engine::Physics2D::Raycast(origin, direction, length, mask);
    engine::Transform* visual = LengthTransform.Get();
    if (!hit) {
        RemoveEffect();
        SetColliderLength(length);
        // A miss brings back the scale that Awake read from the scene, whatever the length passed
        // in.
        if (visual != nullptr) visual->SetLocalScale(_cachedScale);
        SetEffectPieces(EffectFullScale);
        return;
    }
    const engine::Vector3 at(hit.point.x, hit.point.y, 0);
    if (engine::Transform* effect = _effecTransform.Get()) {
        effect->SetPosition(at);
    } else if (engine::GameObject* source = EffectTemplate.Get()) {
        if (engine::GameObject* made =
                engine::Instantiate(source, at, engine::Quaternion::Identity())) {
            // A template kept in the scene is switched off.
            made->SetActive(true);
            _effecTransform = made->GetTransform();
        }
    }
    const float d = engine::Vector2::Distance(origin, hit.point);
    // Only the length follows the hit; the x scale keeps its current value.
    if (visual != nullptr) visual->SetLocalScale({visual->LocalScale().x, d * LengthScale, 1});
    SetColliderLength(d);
    // The pieces use the same distance as the drawing and the collider, so all three end together.
    SetEffectPieces(EffectPieceScale(d));
}

void Laser::OnDisable() {
    // No physics step runs while the laser is disabled, so the effect would otherwise stay at the
    // last hit.
    RemoveEffect();
}

}  // namespace game
