#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/particle_system.hpp"

// Tiny components that level designers put on decorative objects.
namespace game {

// Trembles within about a degree of its starting z angle.
class LittleAngleRotator : public engine::ScriptComponent {
    ENGINE_CLASS(LittleAngleRotator)
  public:
    void Start() override;
    void FixedUpdate() override;

  private:
    engine::Handle<engine::Transform> _transform;
    float _originalZrotation = 0;
    float _lastZ = 0;
    float _ref = 0;
};

// Its height flickers upward by up to 0.4 every frame.
class SizeDragger : public engine::ScriptComponent {
    ENGINE_CLASS(SizeDragger)
  public:
    engine::Vector3 TargetSize;

    void Start() override;
    void Update() override;

  private:
    engine::Handle<engine::Transform> _transform;
};

// Copies ToFollow's turn about z onto TransformToRotate every frame.
class PositionUpdater : public engine::ScriptComponent {
    ENGINE_CLASS(PositionUpdater)
  public:
    engine::Handle<engine::Transform> ToFollow;
    engine::Handle<engine::Transform> TransformToRotate;

    void Start() override;
    void Update() override;

  private:
    engine::Handle<engine::Transform> _transform;
    bool _reportedMissing = false;
};

// Keeps Transform at the hero's position.
class TargetLookAt : public engine::ScriptComponent {
    ENGINE_CLASS(TargetLookAt)
  public:
    engine::Handle<engine::Transform> Transform;

    void Update() override;
};

// A particle burst that the hero's checkpoint contact sets off where the hero stands.
class ParticlesAnable : public engine::ScriptComponent {
    ENGINE_CLASS(ParticlesAnable)
  public:
    engine::Handle<engine::ParticleSystem> ParticleSystem;

    // Moves the particle system there and plays it with its children.
    void ParticleEnable(engine::Vector3 position);
    // Destroys its own object (an animation-event target).
    void Destr();
};

// Marks an on-screen control; it has no behaviour.
class CommonOnScreenControl : public engine::ScriptComponent {
    ENGINE_CLASS(CommonOnScreenControl)
};

}  // namespace game
