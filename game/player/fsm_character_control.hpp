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
#include "engine/physics/character_controller_2d.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/skeleton/bone_follower.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "engine/tilemap/tilemap.hpp"
#include "game/enemies/npc.hpp"
#include "game/foundation/fsm_system.hpp"
#include "game/foundation/fsm_types.hpp"
#include "game/foundation/snapshot_hero.hpp"
#include "game/foundation/sound_additional_event.hpp"
#include "game/foundation/sound_loop_additional_event.hpp"
#include "game/player/custom_ground_constraint.hpp"

namespace game {

// Classes of the hero's hit boxes, its combat states and the level objects that take it over.
// Their links are kept here so that the data model is whole; they are registered as fields, and
// used, once those classes exist.
class BoxHolder;
class SwordController;
class CharacterFightingState;
class Liana;
class SplineWalker;
class Mushroom;
class SlowingDirtBuilder;

// The hero: its data model and tuning, its state machine and the frame step that drives it,
// the one-frame button requests, the movement steps every state uses, the dispatch of its
// skeletal animation's callbacks and its events.
//
// Facing: right while the world x scale is positive, left while it is negative; it turns only
// through Utils::SetGlobalScale with (1, 1, 1) or (-1, 1, 1). Units: world units and seconds.
class FSMCharacterControl : public engine::ScriptComponent, public SnapshotHero {
    ENGINE_CLASS(FSMCharacterControl)
  public:
    using OnPlayerDied = engine::Event<>;
    using OnDamageFromObject = engine::Event<>;
    using OnPlayerShoot = engine::Event<>;
    using OnMushroomJump = engine::Event<>;
    using OnFightUsed = engine::Event<>;
    // The signed push direction, plus or minus 0.5.
    using OnBoxedMove = engine::Event<float>;

    // The living hero; reads none once it is destroyed.
    static engine::Handle<FSMCharacterControl> Instance;

    engine::Handle<engine::Transform> Transform;
    float NPCMovementOnHit = 6;
    bool BlurOnShake = true;
    float BlurAmount = 0.3f;
    float ShakeCameraAmount = 0.5f;
    float ShakeCameraDuration = 0.003f;
    bool HitInMovement = true;
    float FightMoveSpeed = 4;
    bool IsHittingInMovement = false;
    float ShootDelay = 0.3f;
    float MicroDelayTime = 0.3f;
    float Gravity = -25;
    float RunSpeed = 8;
    float OnIceActivatedCoeffitient = 0;
    float IceMaximumSpeed = 16;
    float IceInertiaValue = 0.5f;
    float GroundDamping = 20;
    float InAirDamping = 5;
    float MushroomInAirDamping = 0.5f;
    float InitialInAirDamping = 0;
    float JumpHeight = 3;
    engine::Handle<engine::GameObject> Soul1;
    engine::Handle<engine::GameObject> Soul2;
    engine::Handle<engine::GameObject> Soul3;
    float cachedRunSpeed = 0;
    int Lives = 2;
    int HitPoints = 1;
    engine::Handle<engine::CharacterController2D> Controller;
    engine::Vector3 Velocity;
    bool BouncingSomeone = false;
    float LastNpcJumpTime = 0;
    engine::Vector2 _stickyDirectionOffset;
    bool _upOffsetReached = false;
    float NotGroundedTime = 0;
    engine::Vector3 StartPosition;
    int Beans = 0;
    engine::Handle<BoxHolder> BoxToMove;
    engine::Handle<engine::Light> Directional;
    std::shared_ptr<engine::Material> TilesMaterial;
    engine::Handle<engine::GameObject> FxAnimTemplate;
    engine::Handle<engine::SkeletonAnimation> AnimationSystem;
    engine::Handle<SwordController> Sword;
    engine::Handle<engine::Transform> GunBarrelTransform;
    // A scene object (as a rule inactive) that each shot copies.
    engine::Handle<engine::GameObject> ShellTemplate;
    std::unique_ptr<FSMSystem> Fsm;
    engine::Handle<CustomGroundConstraint> LeftLegIkConstraint;
    engine::Handle<CustomGroundConstraint> LeftFootIkConstraint;
    engine::Handle<CustomGroundConstraint> RightLegIkConstraint;
    engine::Handle<CustomGroundConstraint> RightFootIkConstraint;
    bool WasAttackPressed = false;
    bool WasJumpPressed = false;
    bool WasShootPressed = false;
    bool NpcJump = false;
    std::shared_ptr<CharacterFightingState> FightState;
    std::shared_ptr<engine::Material> _originalMaterial;
    std::shared_ptr<engine::Material> PlatformsMaterial;
    std::shared_ptr<engine::Material> AdditionalObjectsMaterial;
    engine::Handle<Liana> LianaToHandle;
    engine::Handle<SplineWalker> Platform;
    float LastNotGroundedTime = 0;
    StateID LastStateId = StateID::NullStateID;
    engine::Handle<Mushroom> MushroomToHandle;
    engine::LayerMask PlatformsToClingMask;
    engine::Handle<SlowingDirtBuilder> DirtBuilder;
    bool CanMoveRight = true;
    bool CanMoveLeft = true;
    engine::List<engine::Handle<NPC>> ChasingPlayerNpcs;
    engine::Handle<engine::Tilemap> Map;
    engine::Handle<engine::GameObject> Spit;
    OnPlayerDied OnPlayerDiedDelegate;
    OnDamageFromObject OnPlayerDiedFromObjectDelegate;
    OnPlayerShoot OnPlayerShootDelegate;
    engine::Handle<engine::Transform> BodyBoneTransform;
    engine::Handle<engine::BoneFollower> ShootArmBone;
    OnMushroomJump OnMushroomJumpDelegate;
    OnFightUsed OnFightUsedDelegate;
    OnBoxedMove OnBoxedMoveDelegate;
    std::string SwordActivateEvent;
    std::string SwordDeactivateEvent;
    std::string ShootEventName;
    std::string StepEventName;
    std::string DirtStretchEventName;

    FSMCharacterControl();
    ~FSMCharacterControl() override;

    // Records the current state's identifier in LastStateId, then performs t on the machine.
    void SetTransition(Transition t) override;
    // One movement step: horizontal speed towards RunSpeed x s, gravity, wall stop, facing, move.
    void Move(float normalizedHorizontalSpeed);
    // One movement step on ice: on the ground the speed keeps its inertia (Move in the air).
    void MoveWithInertia(float normalizedHorizontalSpeed);
    // Moves in `dir` on top of the current state's own step, every frame for `time` seconds.
    void DashActivation(float time, float dir);
    engine::Sequence Dash(float time, float dir);
    // Keeps the ice speed as RunSpeed until the hero stands on ground in a state other than ice
    // or jump; the ice state starts it.
    engine::Sequence IceInertiaSpeedAdjuster();
    // The one door through which harm reaches the hero: accepted only while the current state
    // accepts CharacterDmgd, then an accepted hit costs one hit point whatever `damage` says.
    // `fromObject` (a level hazard) raises OnDamageFromObject.
    void ApplyDamage(int damage, bool fromObject);
    // Redraws the HUD's hearts.
    void UpdateHitpointIndicatiors() override;
    // Enemies call it on every hit they take; it does nothing.
    void MicroDelay();
    void RegisterJumpButton();
    void RegisterFightButton();
    // The shot request: from idle through the shooting state, from any other state that accepts
    // a shot as a running shot on track 2. Dropped while one runs or within ShootDelay.
    void RegisterShootButton();

    // The footstep sound for the ground under the hero and the chapter; nothing in the air.
    void StepHandle();
    // A dust effect below the feet: "Ground" (landing, fitted to the slope after the frame),
    // "Run" and "Second_Jump"; gone after FxLifetime seconds.
    void AddFx(const std::string& animation, int id);
    // Fade the "Directional light" down to DarkIntensity or up to LightIntensity at one unit per
    // second; each stops the other when it starts. Started by name.
    engine::Sequence MakeDark();
    engine::Sequence MakeLight();
    // Plays `anim` (followed by `id` unless 0) on the effect after the end of the frame; with
    // `rotation` the effect first faces the input and lies along the ground's slope.
    engine::Sequence StartFxInTime(engine::Handle<engine::Animator> animator, std::string anim,
                                   int id, bool rotation);

    // The one-shot and loop sound events, bound to the hero's own object on every read.
    SoundAdditionalEvent& SoundEvent();
    SoundLoopAdditionalEvent& SoundLoopEvent();

    // The four leg and foot ground constraints that are set, in the order left leg, left foot,
    // right foot, right leg.
    template <class F>
    void ForEachLegConstraint(F&& f) const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

    // What the checkpoint snapshots use.
    int GetLives() const override { return Lives; }
    void SetLives(int lives) override { Lives = lives; }
    void SetHitPoints(int hitPoints) override { HitPoints = hitPoints; }
    engine::Transform* GetHeroTransform() const override { return Transform.Get(); }
    engine::Vector3 GetStartPosition() const override { return StartPosition; }
    void SetLegConstraintsLastHitY(float y) override;
    engine::SkeletonAnimation* GetAnimationSystem() const override { return AnimationSystem.Get(); }

    // The state machine's current state identifier, NullStateID before it is built.
    StateID CurrentStateID() const { return Fsm ? Fsm->CurrentStateID() : StateID::NullStateID; }
    // The sign of the world x scale: +1 facing right, -1 facing left.
    float FacingSign() const;
    // The skeleton's animation state, or null when the hero has none.
    engine::AnimationState* AnimationStateOrNull() const;
    // Sets track `track` when the hero has a skeleton; null otherwise.
    engine::TrackEntry* SetAnimation(int track, const std::string& name, bool loop);
    // The name of the animation on track 0, empty without one.
    std::string BodyAnimationName() const;

    static constexpr float DarkIntensity = 0.4f;
    static constexpr float LightIntensity = 0.8f;
    // Below this light the dust is tinted.
    static constexpr float DimLightBelow = 0.75f;
    static constexpr float FxLifetime = 4;

  private:
    // The level contacts of the controller: collision, trigger enter, stay and exit.
    void OnControllerCollided(const engine::RaycastHit2D& hit);
    void OnTriggerEnterEvent(engine::Collider2D* other);
    void OnTriggerStayEvent(engine::Collider2D* other);
    void OnTriggerExitEvent(engine::Collider2D* other);
    void TouchCheckpoint(engine::Collider2D* other);
    void CollectSoul(engine::Collider2D* other);
    void AttachToPlatform(engine::Collider2D* other);
    void PressInteractable(engine::Collider2D* other, bool inside);
    // The dirt footstep event: a footprint between the feet of the leg that is further ahead.
    void StretchDirt();
    // The track a running shot plays on, over the body's animation on track 0.
    static constexpr int kShotTrack = 2;
    void MakeFSM();
    void StepGravity(float dt);
    void StopAtWall();
    void HandleAnimationStart(engine::TrackEntry* entry);
    void HandleAnimationEnd(engine::TrackEntry* entry);
    void HandleAnimationInterrupt(engine::TrackEntry* entry);
    void HandleEvent(engine::TrackEntry* entry, const engine::SkeletonEvent& e);
    void EndLedgeClimb();
    // The combat branches of the completion callback: a sword swing, a running shot and the
    // death animation have ended.
    void EndSwing();
    void EndRunningShot();
    void RunDeathFlow();
    void SetSwordActive(bool on);
    void FireShell();
    void ResetMaterialPositions();

    SoundAdditionalEvent _soundEvent;
    SoundLoopAdditionalEvent _soundLoopEvent;
    float _lastShootTime = 0;
    bool _shooting = false;
    float _damageBlinkDamp = 0;
    bool _noControllerLogged = false;
    bool _noFxLogged = false;
};

template <class F>
void FSMCharacterControl::ForEachLegConstraint(F&& f) const {
    for (const auto* h : {&LeftLegIkConstraint, &LeftFootIkConstraint, &RightFootIkConstraint,
                          &RightLegIkConstraint}) {
        if (CustomGroundConstraint* c = h->Get()) f(*c);
    }
}

}  // namespace game
