/*
 * Keeps the data and entry points of the village boss fight in one component. The state machine
 * member switches between state objects that hold a plain pointer to the boss, so the boss has to
 * outlive them, and they read and write its public fields directly. A state plays an animation on
 * the action track, may wait on a flag such as _rideRunning or RocketLaunched, and control moves
 * on through SetTransition. Counters and flags outlast a single state, so the states reset them in
 * their entering and leaving hooks.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/containers.hpp"
#include "engine/core/event.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/character_controller_2d.hpp"
#include "engine/physics/collider_2d.hpp"
#include "engine/physics/rigidbody_2d.hpp"
#include "engine/render/material.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/skeleton/bone_follower.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "engine/skeleton/skeleton_event.hpp"
#include "engine/skeleton/track_entry.hpp"
#include "game/enemies/npc.hpp"
#include "game/foundation/fsm_system.hpp"
#include "game/foundation/sound_additional_event.hpp"
#include "game/foundation/sound_loop_additional_event.hpp"

namespace game {

// The names are enough here because the class holds these types through handles; code that calls
// their members needs the full headers, as the states' source includes them.
class BossFightZone;
class DoorOpenedByAction;
class WatchConstraint;

// The first chapter's boss: a vehicle with a gun turret in a closed arena. It drives in, shuts
// the door behind it and cycles through turret volleys, reloads (vulnerable), rams across the
// arena and, once the boss bar is at a third, a rocket with a corn shower (vulnerable). Its
// states read the bar's fill at the end of a volley and of a ram instead of switching stages.
//
// Skeleton tracks: 0 idle base, 1 main action, 2 hit, 3 close attack.
class Village_Boss_NPC : public NPC {
    ENGINE_CLASS(Village_Boss_NPC)
  public:
    using OnBossDied = engine::Event<>;

    static constexpr const char* FirstShootEventName = "FirstShoot";
    static constexpr const char* ShootEventName = "Shoot";
    static constexpr const char* ShootingFinishedEventName = "ShootingFinished";
    static constexpr const char* ReloadFinishedEventName = "ReloadFinished";
    static constexpr const char* VulnerableEventName = "Vulnerable";
    static constexpr const char* InvulnerableEventName = "Invulnerable";
    static constexpr const char* RocketLaunchEventName = "Launch";
    static constexpr const char* DeathEvent = "Death";
    static constexpr const char* RocketParticlesEventName = "RocketParticles";

    // The states hand these strings to BossKit along with the skeleton and a track. They have to
    // match the names in the skeleton's data to the letter, uneven spacing included. The idle
    // animation serves two tracks: the idle state plays it on IdleTrack, the ram on ActionTrack
    // for the way back.
    static constexpr const char* IdleAnimation = "01-Idle";
    static constexpr const char* DriveInAnimation = "02a - Intro_Drive_In";
    static constexpr const char* RevealAnimation = "02b - Intro_Shooter_Reveal";
    static constexpr const char* ShootingAnimation = "03 - Shooting";
    static constexpr const char* ReloadAnimation = "04 - Reload";
    static constexpr const char* RushPrepareAnimation = "05 - Kettle_Rush_prepare";
    static constexpr const char* RushAnimation = "06 - Kettle_Rush";
    static constexpr const char* RushStopAnimation = "07 - Kettle_Rush_stop";
    static constexpr const char* BigRocketAnimation = "08 - Big_Rocket";
    static constexpr const char* DamageAnimation = "09 - Damage";
    static constexpr const char* DeathAnimation = "10 - Death";
    static constexpr const char* NewRaidAnimation = "12 - New Raid";

    static constexpr int IdleTrack = 0;
    static constexpr int ActionTrack = 1;
    static constexpr int HitTrack = 2;
    static constexpr int CloseAttackTrack = 3;

    static constexpr float DamageCooldown = 0.3f;
    static constexpr float ActivationDelay = 0.5f;
    // Seconds the drive-in state counts after reaching its point before it hands over to the
    // turret.
    static constexpr float RevealTime = 1.333f;
    static constexpr float WhiteyTime = 0.33f;
    static constexpr float DeathSoundDelay = 1;
    static constexpr float BombInterval = 1.466f;
    static constexpr float AfterShowerWait = 2;
    static constexpr float DeathWait = 2;
    static constexpr float DeathFade = 1;
    static constexpr float TargetDistance = 50;
    static constexpr float CloseAttackDistance = 5;
    static constexpr float CloseAttackHeight = 3;

    engine::Handle<engine::SkeletonAnimation> SplashAnimation;
    engine::Vector3 SplashShootPosition;
    engine::Handle<engine::Transform> ShootTransformForSplash;
    engine::Handle<engine::Transform> BaseTransformForSplash;
    bool _canBounce = false;
    float TurnOutDelay = 0.5f;
    float CornRainTime = 5;
    float Gravity = -25;
    float RunSpeed = 4;
    float GroundDamping = 20;
    float InAirDamping = 5;
    engine::Vector3 Velocity;
    float NotGroundedTime = 0;
    int CachedDamage = 0;
    int _damage = 0;
    NPCtype _type = NPCtype::Boss;
    int _hitPoints = 0;
    // The ram reads its far end and the door it must stop short of from this zone. Without a zone
    // it has no end to head for and stops where it starts.
    engine::Handle<BossFightZone> FightZone;
    engine::Handle<engine::CharacterController2D> Controller;
    engine::Vector3 TargetLockedPosition;
    // The BoneFollower on this transform is switched to Override when a ram begins and back to
    // Follow when the boss has returned.
    engine::Handle<engine::Transform> CharacterBone;
    engine::Handle<engine::Transform> TargetBone;
    // Moved along x by the rocket state while RocketLaunched is set; empty handles in the array
    // are skipped.
    engine::Array<engine::Handle<engine::BoneFollower>> RocketBones;
    // Cleared on entering the rocket state, so the bones stay put until the flag is raised during
    // that state.
    bool RocketLaunched = false;
    engine::Handle<engine::GameObject> CornRainObject;
    engine::Handle<engine::GameObject> ShellFollowTemplate;
    engine::Handle<engine::SkeletonAnimation> AnimationSystem;
    // The member has the same name as its type and hides it inside the class, hence the qualified
    // type here.
    engine::Handle<game::WatchConstraint> WatchConstraint;
    engine::Array<engine::Handle<engine::Transform>> GunpointTransforms;
    engine::Handle<engine::Transform> Transform;
    // Where the drive-in ends. If it is empty, the state logs an error and starts its closing
    // countdown at once.
    engine::Handle<engine::Transform> PositionToReachTransform;
    engine::Handle<DoorOpenedByAction> DoorToClose;
    bool IsActive = false;
    // A close attack runs (the ram keeps its own flag, so the two cannot cut each other short).
    bool CurrentlyOnRade = false;
    bool Vulnarable = false;
    engine::Array<std::shared_ptr<engine::Material>> BossMaterials;
    engine::Handle<engine::ParticleSystem> RocketParticleSystem;
    engine::Handle<engine::GameObject> TailParticleObject;
    engine::Array<engine::Handle<engine::Rigidbody2D>> PartsToMove;
    OnBossDied OnBossDiedDelegate;
    FSMSystem fsm;
    // Rams finished since the last volley began: the turret state zeroes it on entry and the ram
    // adds one on its return. The rocket is chosen only at exactly 1, so a second ram with no
    // volley between goes back to the turret.
    int RidesCount = 0;
    // Zeroed when the reload ends, so counting starts afresh for the volleys after it.
    int ShootCount = 0;
    float _lastDamage = 0;
    bool _whitey = false;
    engine::Array<engine::Handle<engine::Collider2D>> CollidersToEnalbeForDeath;
    engine::Color _whiteColor = engine::Color(1, 1, 1, 1);
    // The ram moves only between the end of its prepare animation and its return.
    bool _rideRunning = false;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    NPC_FIELD_ACCESSORS(_lastDamageTime)
    void SetTransition(Transition transition) override;
    void ApplyDamageWithDelay(int damage, float delay) override;
    void MoveFromPlayerRunHit(engine::Vector3) override {}

    void Activate();
    void CheckpointActivation();
    // The reload state calls this on entry and MakeInvulnerable on leaving. The rocket state calls
    // just MakeInvulnerable on its way out, so the boss does not carry an open moment into the
    // next state.
    void MakeVulnerable();
    void MakeInvulnerable();
    // One ground step at a normalised horizontal speed.
    void Move(float normalizedHorizontalSpeed);

    SoundAdditionalEvent& SoundEvent();
    SoundLoopAdditionalEvent& SoundLoopEvent();

    // Skeleton callbacks.
    void OnSkeletonEvent(engine::TrackEntry* entry, const engine::SkeletonEvent& e);
    void OnSkeletonComplete(engine::TrackEntry* entry);
    void OnSkeletonStart(engine::TrackEntry* entry);

    // Steps the states use.
    void StartVulnerableLook();
    void StartCornShower();
    void StartTurnOut();
    void ParentSplash(engine::Transform* parent, engine::Vector3 localPosition,
                      const std::string& animation);
    // Check `found` before using the result; the idle state ignores the position when it is false.
    engine::Vector3 HeroPosition(bool& found) const;
    void SetBonesMode(engine::BoneFollowerMode mode);
    bool HasDied() const { return _died; }

  private:
    void MakeFSM();
    void CloseAttackCheck();
    void DeathSequence();
    engine::Sequence ActivateLater();
    engine::Sequence DeathSound();
    engine::Sequence TurnOut();
    engine::Sequence CornShower();
    engine::Sequence DeathFadeOut();

    float _lastDamageTime = 0;
    bool _died = false;
    bool _noControllerLogged = false;
    SoundAdditionalEvent _soundEvent;
    SoundLoopAdditionalEvent _soundLoopEvent;
};

}  // namespace game
