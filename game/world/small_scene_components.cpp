/*
 * Gives simple objects small per-frame or per-step effects, each component working alone with no
 * shared state. Those that tremble or flicker record their rest pose in Start and compute from it
 * afterwards, so random offsets do not add up. Those that act on other transforms or particles
 * look their handles up on each call and, when one is missing, at most log it.
 */
#include "game/world/small_scene_components.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/random.hpp"
#include "game/player/fsm_character_control.hpp"

namespace game {

ENGINE_REGISTER(LittleAngleRotator, "LittleAngleRotator", engine::kScriptComponentClassName);
ENGINE_REGISTER(SizeDragger, "SizeDragger", engine::kScriptComponentClassName);
ENGINE_REGISTER(PositionUpdater, "PositionUpdater", engine::kScriptComponentClassName);
ENGINE_REGISTER(TargetLookAt, "TargetLookAt", engine::kScriptComponentClassName);
ENGINE_REGISTER(ParticlesAnable, "ParticlesAnable", engine::kScriptComponentClassName);
ENGINE_REGISTER(CommonOnScreenControl, "CommonOnScreenControl", engine::kScriptComponentClassName);

void LittleAngleRotator::Reflect(engine::ClassBuilder<LittleAngleRotator>& c) {
    using S = LittleAngleRotator;
    c.Field("_transform", &S::_transform, engine::Private)
        .Field("_originalZrotation", &S::_originalZrotation, engine::Private)
        .Field("_lastZ", &S::_lastZ, engine::Private)
        .Field("_ref", &S::_ref, engine::Private);
}

void SizeDragger::Reflect(engine::ClassBuilder<SizeDragger>& c) {
    c.Field("_transform", &SizeDragger::_transform, engine::Private)
        .Field("TargetSize", &SizeDragger::TargetSize);
}

void PositionUpdater::Reflect(engine::ClassBuilder<PositionUpdater>& c) {
    c.Field("ToFollow", &PositionUpdater::ToFollow)
        .Field("TransformToRotate", &PositionUpdater::TransformToRotate)
        .Field("_transform", &PositionUpdater::_transform, engine::Private);
}

void TargetLookAt::Reflect(engine::ClassBuilder<TargetLookAt>& c) {
    c.Field("Transform", &TargetLookAt::Transform);
}

void ParticlesAnable::Reflect(engine::ClassBuilder<ParticlesAnable>& c) {
    c.Field("ParticleSystem", &ParticlesAnable::ParticleSystem);
    c.Method("Destr", &ParticlesAnable::Destr);
}

void CommonOnScreenControl::Reflect(engine::ClassBuilder<CommonOnScreenControl>&) {}

namespace {

// The tremble's reach either side of the start angle, degrees.
constexpr float kTremble = 1;
// The smoothing time, in physics steps.
constexpr float kSmoothSteps = 2;
// The height flicker's reach, local-scale units.
constexpr float kFlicker = 0.4f;

}  // namespace

void LittleAngleRotator::Start() {
    _transform = GetTransform();
    // _lastZ starts at the rest angle, so the first step has no jump to make up.
    _originalZrotation = _lastZ = GetTransform()->LocalEulerAngles().z;
}

void LittleAngleRotator::FixedUpdate() {
    const float target = _originalZrotation + engine::Random::Range(-kTremble, kTremble);
    const float step = engine::Time::FixedDeltaTime();
    // _ref carries the smoothing speed from step to step and must not be reset between calls. With
    // a 0.02 second step the smoothing time is 2 * 0.02 = 0.04 seconds.
    _lastZ = engine::Mathf::SmoothDamp(_lastZ, target, _ref, kSmoothSteps * step, step);
    // Local x and y angles are set to zero, so any tilt about them is lost.
    GetTransform()->SetLocalEulerAngles({0, 0, _lastZ});
}

void SizeDragger::Start() {
    _transform = GetTransform();
    // Overwrites whatever TargetSize held, so the object's own scale at start is the base.
    TargetSize = GetTransform()->LocalScale();
}

void SizeDragger::Update() {
    // Adds to the stored height rather than the current one: a height of 2 stays between 2 and
    // 2.4.
    GetTransform()->SetLocalScale(
        {TargetSize.x, TargetSize.y + engine::Random::Range(0.0f, kFlicker), TargetSize.z});
}

void PositionUpdater::Start() {
    _transform = GetTransform();
}

void PositionUpdater::Update() {
    engine::Transform* follow = ToFollow.Get();
    engine::Transform* rotate = TransformToRotate.Get();
    if (follow == nullptr || rotate == nullptr) {
        // Update comes back every frame, so the flag keeps the error to one entry.
        if (!_reportedMissing) {
            _reportedMissing = true;
            engine::Log::Error("PositionUpdater: " + Name() +
                               " lacks a transform to follow or turn");
        }
        return;
    }
    // Aligning the right axes turns the target; its position is not touched.
    rotate->SetRight(follow->Right());
}

void TargetLookAt::Update() {
    FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    engine::Transform* t = Transform.Get();
    if (hero == nullptr || t == nullptr) return;
    t->SetPosition(hero->GetTransform()->Position());
}

void ParticlesAnable::ParticleEnable(engine::Vector3 position) {
    engine::ParticleSystem* particles = ParticleSystem.Get();
    if (particles == nullptr) {
        engine::Log::Error("ParticlesAnable: " + Name() + " has no particle system");
        return;
    }
    // Moved before playing, so the burst starts at the new place.
    particles->GetTransform()->SetPosition(position);
    particles->Play(true);
}

void ParticlesAnable::Destr() {
    engine::Destroy(GetGameObject());
}

}  // namespace game
