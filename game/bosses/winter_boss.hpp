#pragma once

#include <memory>
#include <string>

#include "engine/anim/animator.hpp"
#include "engine/core/component.hpp"
#include "engine/core/containers.hpp"
#include "engine/core/event.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/material.hpp"
#include "engine/skeleton/bone_follower.hpp"
#include "engine/skeleton/eye_constraint.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "engine/skeleton/skeleton_event.hpp"
#include "engine/skeleton/track_entry.hpp"
#include "game/enemies/npc.hpp"
#include "game/foundation/fsm_state.hpp"
#include "game/foundation/fsm_system.hpp"
#include "game/foundation/sound_additional_event.hpp"
#include "game/foundation/sound_loop_additional_event.hpp"
#include "game/world/laser.hpp"

namespace game {

// The ice platforms of the winter boss's arena: they fall without end, faster near the top, and
// reappear at the top at a random x inside the arena's edges.
class WinterBossPlatformsFly : public engine::ScriptComponent {
    ENGINE_CLASS(WinterBossPlatformsFly)
  public:
    static constexpr float BaseSpeed = 2;
    static constexpr float InsetStep = 2.5f;
    static constexpr float SlowDownTime = 6;

    float FlySpeed = 0;
    engine::Vector2 UpperLeft;
    engine::Vector2 UpperRight;
    float BottomY = 0;
    engine::Array<engine::Handle<engine::Transform>> PlatformTransforms;
    float _yDist = 0;
    float xDiv = 0;
    float _slowy = 1;

    void Start() override;
    void Update() override;
    // After the boss's death: the platforms slow to a stop.
    void SetSlowy();
    float Slowy() const { return _slowy; }

  private:
    engine::Sequence SlowDown();
    bool _flatLogged = false;
};

// The fifth chapter's boss: a giant head hovering in a figure of eight above falling ice
// platforms. In a fixed cycle it snarls, fires two eye beams that follow the falling platform
// nearest the hero, and then stays vulnerable, blinking. Its stages differ only in how fast the
// platforms fall. At its death it sinks out of the arena and the platforms slow to a stop.
class WinterBoss : public NPC {
    ENGINE_CLASS(WinterBoss)
  public:
    using OnBossDied = engine::Event<>;

    static constexpr const char* LaserActivateEventName = "laser_active";
    static constexpr const char* LaserInactiveEventName = "laser_inactive";

    static constexpr float DamageCooldown = 0.4f;
    static constexpr float WhiteyTime = 0.33f;
    static constexpr float FallSpeed = 3;
    static constexpr float FallEnd = -25;
    static constexpr int HitTrack = 0;
    static constexpr int ClearedTrack = 2;
    // Where the beams' target is measured from on a platform, and where the hero is put back.
    static constexpr engine::Vector3 AimOnPlatform{3.25f, 1, 0};
    static constexpr engine::Vector3 RestoreOnPlatform{3.2f, 2.6f, 0};

    bool _canBounce = false;
    float VulnarableDelay = 2;
    float PlatfromsSpeedState1 = 2;
    float PlatfromsSpeedState2 = 3;
    float PlatfromsSpeedState3 = 4;
    int _damage = 0;
    NPCtype _type = NPCtype::Boss;
    int _hitPoints = 0;
    bool _activated = false;
    engine::Handle<engine::SkeletonAnimation> AnimationSystem;
    engine::Handle<engine::Transform> Transform;
    float LastAttackTime = 0;
    bool IsAttacking = false;
    engine::Handle<WinterBossPlatformsFly> Platforms;
    engine::Array<engine::Handle<engine::BoneFollower>> EyeBones;
    engine::Array<engine::Handle<engine::EyeConstraint>> EyeConstraints;
    engine::Array<engine::Handle<Laser>> Lasers;
    engine::Array<std::shared_ptr<engine::Material>> BossMaterials;
    int _maximumHP = 0;
    engine::Vector3 _initialPosition;
    bool Vulnarable = false;
    int PlatformToHitIn = 0;
    OnBossDied OnBossDiedDelegate;
    FSMSystem fsm;
    float _lastDamageTime = 0;
    bool _firstCheckpointReached = false;
    bool _secondCheckpointReached = false;
    bool _lasersActive = false;
    bool _whitey = false;
    engine::Vector3 _firstOffsetFromPlatform{1.5f, 1, 0};
    engine::Vector3 _secondOffsetFromPlatform{4.5f, 1, 0};
    engine::Color _whiteColor = engine::Color(1, 1, 1, 1);

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    NPC_FIELD_ACCESSORS(_swordStamp)
    void SetTransition(Transition transition) override;
    void ApplyDamageWithDelay(int damage, float delay) override;
    void MoveFromPlayerRunHit(engine::Vector3) override {}

    void Activate();
    void CheckpointActivation();

    SoundAdditionalEvent& SoundEvent();
    SoundLoopAdditionalEvent& SoundLoopEvent();

    void HandleAnimationEvent(engine::TrackEntry* entry, const engine::SkeletonEvent& e);
    void HandleCompleteEvent(engine::TrackEntry* entry);
    void HandleInterruptEvent(engine::TrackEntry* entry);
    void HandleStartEvent(engine::TrackEntry* entry);

    // Steps of the fight states.
    void EnterStage(float platformSpeed);
    void StartEyeAttack();
    // The platform whose aim point is nearest the hero (the earlier one on a tie).
    int ChooseTargetPlatform() const;
    bool RightOfHero() const;
    bool DeathFallRunning() const { return _falling; }

  private:
    void MakeFSM();
    void SetEyeBonesMode(engine::BoneFollowerMode mode);
    void SetEyeConstraintsActive(bool active);
    engine::Sequence Hover(float a);
    engine::Sequence BeamFollower();
    engine::Sequence VulnarableBlink();
    engine::Sequence DeathFall();

    float _swordStamp = 0;
    bool _died = false;
    bool _falling = false;
    bool _won = false;
    SoundAdditionalEvent _soundEvent;
    SoundLoopAdditionalEvent _soundLoopEvent;
};

// The four states; the three fight states differ only in the platforms' speed.
class WinterBossIdleState : public FSMState {
  public:
    explicit WinterBossIdleState(WinterBoss* boss);
    void DoBeforeEntering() override;
    void Reason() override {}
    void Act() override {}

  private:
    WinterBoss* _boss;
};

class WinterBossFightState : public FSMState {
  public:
    WinterBossFightState(WinterBoss* boss, StateID id, float WinterBoss::*speed);
    void DoBeforeEntering() override;
    void Reason() override {}
    void Act() override;

  private:
    WinterBoss* _boss;
    float WinterBoss::*_speed;
};

// The winter arena's trigger: at the hero's entry the boss music starts, the camera hangs under
// the arena's animator, the bar appears and the boss starts 0.5 s later.
class WinterBossFightZone : public engine::ScriptComponent {
    ENGINE_CLASS(WinterBossFightZone)
  public:
    static constexpr float Delay = 0.5f;

    engine::Handle<engine::Animator> Animator;
    std::string AnimationToPlay;
    engine::Handle<WinterBoss> Boss;
    engine::Array<engine::Handle<engine::Component>> ComponentsToEnable;
    engine::Handle<engine::Transform> Transform;
    bool _isActivated = false;

    void OnTriggerEnter2D(engine::Collider2D* other) override;

  private:
    engine::Sequence AfterFrame();
    engine::Sequence EnableLater();
    engine::Sequence ActivateLater();
};

}  // namespace game
