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

// One beam of the scorpion boss, along its transform's right axis. Every frame it casts its ray
// on `_layerMask` and stops at the nearest hit that is neither a save point ("SaveObject") nor
// an "Interactable Objects" object: its visual, its hurting box collider (on its own object)
// and the effects along it shorten there, with a spark at the hit. With nothing in reach it
// shows its full length and no spark. The boss switches the beams on and off as a group.
class ScorpionLaser : public engine::ScriptComponent {
    ENGINE_CLASS(ScorpionLaser)
  public:
    // The visual's y scale per unit of length, and its x scale.
    static constexpr float LengthScale = 0.25f;
    static constexpr float VisualWidth = 5;
    static constexpr float ColliderHeight = 1;
    // The effects along the beam: their x scale at full length (a blocked beam scales them from
    // 0 to EffectBlockedScale), and their y and z scale.
    static constexpr float EffectFullScale = 3.22f;
    static constexpr float EffectBlockedScale = 5;
    static constexpr float EffectScale = 2;
    static constexpr float SparkZ = -4;

    engine::Handle<engine::Transform> Transform;
    engine::Handle<engine::Transform> LengthTransform;
    engine::Handle<engine::GameObject> EffectTemplate;
    engine::Array<engine::Handle<engine::Transform>> _xEffectTransforms;
    engine::LayerMask _layerMask;
    float LaserLength = 0;

    void Start() override;
    void Update() override;
    void OnDisable() override;

    // The live spark, or null.
    engine::Transform* Spark() const { return _effecTransform.Get(); }

  private:
    void CheckBeam();
    void SetCollider(float length);
    void SetEffects(float x);
    void RemoveSpark();

    engine::Handle<engine::BoxCollider2D> _collider;
    engine::Handle<engine::Transform> _effecTransform;
    engine::Vector3 _cachedScale;
    bool _started = false;
};

}  // namespace game
