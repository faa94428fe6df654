#pragma once

#include "engine/core/component.hpp"
#include "engine/core/containers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/box_collider_2d.hpp"

namespace game {

// The drawn parts of a beam that stops at the first obstacle: its visual (stretched in y), its
// damaging trigger, an impact effect kept at the obstacle and effect pieces along the beam whose
// x scale follows its length. The hazards' Laser and the winter crystal's beam are drawn so.
class LaserBeam {
  public:
    // The visual's y scale per unit of length.
    static constexpr float LengthScale = 0.25f;
    static constexpr float ColliderWidth = 0.5f;
    // The effect pieces along the beam: full x scale, and their y and z scale.
    static constexpr float EffectFullScale = 3.22f;
    static constexpr float EffectScale = 2;

    engine::Handle<engine::Transform> LengthTransform;
    engine::Handle<engine::GameObject> EffectTemplate;
    engine::Handle<engine::BoxCollider2D> BoxCollider2D;
    engine::Array<engine::Handle<engine::Transform>> _xEffectTransforms;

    // The live impact effect, or null.
    engine::Transform* Effect() const { return _effecTransform.Get(); }

  protected:
    LaserBeam() = default;
    ~LaserBeam() = default;

    // One physics step of the beam: a ray from `origin` along `direction`, `length` long, on
    // `mask`. Free, the beam shows its full length (the visual's cached scale) without an
    // effect; blocked, it is shortened to the hit, where the effect stands.
    void Shine(engine::Vector2 origin, engine::Vector2 direction, float length,
               engine::LayerMask mask);
    void SetColliderLength(float length);
    void SetEffectPieces(float x);
    // The effect pieces' x scale for a beam of `length`.
    float EffectPieceScale(float length) const;
    void RemoveEffect();

    engine::Handle<engine::Transform> _effecTransform;
    engine::Vector3 _cachedScale;
};

// A beam along its transform's right axis that stops at the first obstacle on LayerMask: every
// physics step it shortens its visual and its damaging trigger to the hit and keeps an impact
// effect there; free, it shows its full length. The fifth chapter's boss aims beams of this
// kind (it keeps its aim in Offset) and switches them on and off.
class Laser : public engine::ScriptComponent, public LaserBeam {
    ENGINE_CLASS(Laser)
  public:
    engine::Vector3 Offset;
    float LaserLength = 0;
    engine::Handle<engine::Transform> Transform;
    engine::LayerMask LayerMask;

    void Awake() override;
    void FixedUpdate() override;
    void OnDisable() override;
};

}  // namespace game
