#pragma once

#include <string>

#include "engine/anim/animator.hpp"
#include "engine/core/component.hpp"
#include "engine/core/containers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collider_2d.hpp"
#include "engine/skeleton/path_constraint.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "engine/skeleton/track_entry.hpp"
#include "game/bosses/spit_on_platform.hpp"
#include "game/foundation/sound_additional_event.hpp"

namespace game {

class DarkWoodBoss;

// The backdrop of the dark-wood boss's arena: an endless wall of two parts that rise and
// leapfrog, and the platforms' floating, started out of step.
class DarkWoodBossFightMapParallax : public engine::ScriptComponent {
    ENGINE_CLASS(DarkWoodBossFightMapParallax)
  public:
    static constexpr const char* LevitationState = "PlatformLevitation";

    float WallMoveSpeed = 0;
    engine::Handle<engine::Transform> WallPart1;
    engine::Handle<engine::Transform> WallPart2;
    engine::Vector3 _initialWallPart1Position;
    engine::Vector3 _initialWallPart2Position;
    engine::Array<engine::Handle<engine::Animator>> Levitators;
    bool _wallFirstUp = true;

    void Start() override;
    void Update() override;

  private:
    bool _noWallLogged = false;
};

// A platform that flies to its place in the arena.
class PlatformToPosition : public engine::ScriptComponent {
    ENGINE_CLASS(PlatformToPosition)
  public:
    static constexpr float FlightTime = 1;

    engine::Handle<engine::Transform> Transform;
    engine::Vector3 FlyTo;

    void MoveTo();
    // x evenly, y easing out; a platform level or plumb with its target flies straight.
    engine::Sequence MovementToPoint(engine::Vector3 moveTo, float t);
};

// A marker that stays on the hero.
class DarkWoodBossSpitTarget : public engine::ScriptComponent {
    ENGINE_CLASS(DarkWoodBossSpitTarget)
  public:
    void Start() override;
    void Update() override;

  private:
    engine::Handle<engine::Transform> _transform;
};

// A small spider that drops on its thread above a platform when the boss releases it, hangs
// there and climbs away (switching itself off) after one sword hit.
class DarkWoodLittleSpiderOnBoss : public engine::ScriptComponent {
    ENGINE_CLASS(DarkWoodLittleSpiderOnBoss)
  public:
    static constexpr const char* PathConstraintName = "DownPathConst";

    float OnStartTimeOffset = 0;
    bool IsDark = false;
    engine::Handle<engine::SkeletonAnimation> AnimationSystem;
    engine::Handle<engine::Transform> ColliderTransform;
    engine::Handle<engine::Transform> TentHolderTransform;
    engine::Handle<engine::Transform> TargetTransform;
    bool _activated = false;
    bool _currentlyIdle = false;
    engine::Handle<engine::Collider2D> Collider;

    void OnEnable() override;
    void Update() override;

    void OnCollider(engine::Collider2D* other);
    void HandleComplete(engine::TrackEntry* entry);
    SoundAdditionalEvent& SoundEvent();

  private:
    engine::Sequence Drop();
    void Play(const std::string& light, bool loop);
    engine::PathConstraint* Constraint() const;

    bool _listening = false;
    SoundAdditionalEvent _soundEvent;
};

// The spider's hit area: passes every collider that enters it on to the spider.
class DarkWoodLittleSpiderOnBossCollider : public engine::ScriptComponent {
    ENGINE_CLASS(DarkWoodLittleSpiderOnBossCollider)
  public:
    engine::Handle<game::DarkWoodLittleSpiderOnBoss> DarkWoodLittleSpiderOnBoss;

    void OnTriggerEnter2D(engine::Collider2D* other) override;
};

// The dark-wood arena's trigger: zooms the camera out as the hero nears, and at his entry flies
// the platforms in, starts the boss music, shakes the camera, shows the bar and starts the boss
// 2.5 s later.
class DarkWoodBossFightZone : public engine::ScriptComponent {
    ENGINE_CLASS(DarkWoodBossFightZone)
  public:
    static constexpr float ZoomDistance = 5;
    static constexpr float ZoomBaseSize = 5;
    static constexpr float ZoomExtraSize = 2;
    static constexpr float EnableDelay = 1;
    static constexpr float AnimatorStopDelay = 1.5f;
    static constexpr float BossHeight = 2.8f;
    static constexpr float ActivationDelay = 2.5f;

    engine::Handle<engine::Animator> Animator;
    std::string AnimationToPlay;
    engine::Handle<DarkWoodBoss> Boss;
    engine::Array<engine::Handle<PlatformToPosition>> PlatformToPositions;
    engine::Array<engine::Handle<engine::Component>> ComponentsToEnable;
    engine::Array<engine::Handle<engine::GameObject>> ObjectsToActivate;
    engine::Handle<engine::Transform> Transform;
    bool _isActivated = false;

    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    SoundAdditionalEvent& SoundEvent();

  private:
    engine::Sequence AfterFrame();
    engine::Sequence EnableLater();
    engine::Sequence Shake();
    engine::Sequence StopAnimator();
    engine::Sequence ActivateBoss();

    bool _noCameraLogged = false;
    SoundAdditionalEvent _soundEvent;
};

// A platform's link to the dark-wood boss: reports the platform the hero touches and hurts him
// there when the boss's strike lands.
class PlatformAdditional : public engine::ScriptComponent {
    ENGINE_CLASS(PlatformAdditional)
  public:
    static constexpr int ContactCapacity = 3;

    int Index = 0;
    engine::Handle<DarkWoodBoss> Boss;
    engine::Handle<engine::Collider2D> Collider;

    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerStay2D(engine::Collider2D* other) override;
    void TakeAttack();

  private:
    void Report(engine::Collider2D* other);
};

}  // namespace game
