/*
 * Fits one beam's picture, hit box and effects to the distance its ray can travel. Start checks
 * the length and stores the full-size scale, then CheckBeam runs at once and again on each Update,
 * working out the beam's reach anew from the ray. The spark is carried from frame to frame: made
 * at the first block, moved while the beam stays blocked, and destroyed when the way clears or the
 * beam is disabled.
 */
#include "game/bosses/scorpion_boss_laser.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/physics_2d.hpp"

namespace game {

ENGINE_REGISTER(ScorpionLaser, "Assets.Scripts.NPC.Bosses.ScorpionLaser",
                engine::kScriptComponentClassName);

void ScorpionLaser::Reflect(engine::ClassBuilder<ScorpionLaser>& c) {
    using L = ScorpionLaser;
    c.Field("Transform", &L::Transform)
        .Field("LengthTransform", &L::LengthTransform)
        .Field("EffectTemplate", &L::EffectTemplate)
        .Field("_effecTransform", &L::_effecTransform, engine::Private)
        .Field("_xEffectTransforms", &L::_xEffectTransforms)
        .Field("_layerMask", &L::_layerMask)
        .Field("_cachedScale", &L::_cachedScale, engine::Private)
        .Field("LaserLength", &L::LaserLength);
}

namespace {

// Objects with these two tags never stop the beam; the search goes on to the next hit behind them.
bool PassesThrough(const engine::Collider2D* collider) {
    const engine::GameObject* o = collider->GetGameObject();
    return o->CompareTag("SaveObject") || o->CompareTag("Interactable Objects");
}

}  // namespace

void ScorpionLaser::Start() {
    // The length feeds the ray, the scale and the collider, so a negative, infinite or NaN value
    // is replaced before any of them uses it.
    if (!std::isfinite(LaserLength) || LaserLength < 0) {
        engine::Log::Error("ScorpionLaser: " + Name() + " has an invalid LaserLength; it is 0");
        LaserLength = 0;
    }
    _collider = GetComponent<engine::BoxCollider2D>();
    if (!_collider)
        engine::Log::Error("ScorpionLaser: " + Name() + " has no box collider; it hurts nobody");
    // A LaserLength of 20 gives a y scale of 5.
    _cachedScale = engine::Vector3(VisualWidth, LaserLength * LengthScale, 1);
    if (engine::Transform* length = LengthTransform.Get()) {
        length->SetLocalScale(_cachedScale);
    } else {
        engine::Log::Error("ScorpionLaser: " + Name() + " has no LengthTransform; it is not drawn");
    }
    // Update waits for this flag, as CheckBeam relies on the cached scale and the collider found
    // above.
    _started = true;
    CheckBeam();
}

void ScorpionLaser::Update() {
    if (_started) CheckBeam();
}

void ScorpionLaser::CheckBeam() {
    const engine::Transform* origin = Transform.Get() != nullptr ? Transform.Get() : GetTransform();
    const engine::Vector3 p = origin->Position();
    const engine::Vector3 right = origin->Right();
    // This points into the hits vector below, so that vector must live for as long as the pointer
    // is used.
    const engine::RaycastHit2D* blocking = nullptr;
    const std::vector<engine::RaycastHit2D> hits =
        engine::Physics2D::RaycastAll({p.x, p.y}, {right.x, right.y}, LaserLength, _layerMask);
    // The hits come nearest first.
    for (const engine::RaycastHit2D& hit : hits) {
        if (hit.collider && !PassesThrough(hit.collider.Get())) {
            blocking = &hit;
            break;
        }
    }
    engine::Transform* length = LengthTransform.Get();
    if (blocking == nullptr) {
        // A blocked frame shortened all these parts, so a clear one must set each of them back.
        RemoveSpark();
        SetCollider(LaserLength);
        if (length != nullptr) length->SetLocalScale(_cachedScale);
        SetEffects(EffectFullScale);
        return;
    }
    const engine::Vector3 at(blocking->point.x, blocking->point.y, SparkZ);
    if (engine::Transform* spark = _effecTransform.Get()) {
        spark->SetPosition(at);
    } else if (engine::GameObject* source = EffectTemplate.Get()) {
        if (engine::GameObject* made =
                engine::Instantiate(source, at, engine::Quaternion::Identity())) {
            // A template kept in the scene is switched off.
            made->SetActive(true);
            // Remembering the spark lets the next blocked frame move it instead of making another.
            _effecTransform = made->GetTransform();
        }
    }
    const float d = engine::Vector2::Distance({p.x, p.y}, blocking->point);
    // With the hit 8 units away the y scale becomes 2; x keeps its present value.
    if (length != nullptr) length->SetLocalScale({length->LocalScale().x, d * LengthScale, 1});
    SetCollider(d);
    // A beam of no length has no share to give its effects.
    float share = _cachedScale.y > 0 ? d / _cachedScale.y * LengthScale : 0;
    // The share equals the distance over LaserLength: for a length of 20 and a hit at 8 it is 8 /
    // 5 * 0.25 = 0.4, which gives the effects an x scale of 2. The clamp keeps rounding from
    // pushing it past 1.
    share = engine::Mathf::Clamp01(share);
    SetEffects(engine::Mathf::Lerp(0, EffectBlockedScale, share));
}

void ScorpionLaser::SetCollider(float length) {
    if (engine::BoxCollider2D* box = _collider.Get()) {
        box->SetSize({length, ColliderHeight});
        // A box is centred on its offset, so half the length makes it begin at the beam's origin:
        // a length of 8 covers 0 to 8.
        box->SetOffset({box->Size().x / 2, 0});
    }
}

void ScorpionLaser::SetEffects(float x) {
    for (const engine::Handle<engine::Transform>& h : _xEffectTransforms) {
        if (engine::Transform* effect = h.Get())
            effect->SetLocalScale({x, EffectScale, EffectScale});
    }
}

void ScorpionLaser::RemoveSpark() {
    if (engine::Transform* spark = _effecTransform.Get()) engine::Destroy(spark->GetGameObject());
    // Cleared at once, so the next block makes a new spark instead of moving the one being
    // destroyed.
    _effecTransform = nullptr;
}

// The spark is made without a parent, so it would stay in the scene after its beam is switched
// off.
void ScorpionLaser::OnDisable() {
    RemoveSpark();
}

}  // namespace game
