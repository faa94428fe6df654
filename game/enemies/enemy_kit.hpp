#pragma once

#include <memory>
#include <string>

#include "engine/core/containers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collider_2d.hpp"
#include "engine/physics/rigidbody_2d.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "engine/skeleton/skeleton_event.hpp"
#include "engine/skeleton/track_entry.hpp"
#include "game/enemies/npc.hpp"
#include "game/enemies/npc_damage_part.hpp"
#include "game/foundation/dont_save_field.hpp"
#include "game/foundation/fsm_state.hpp"
#include "game/foundation/fsm_system.hpp"
#include "game/foundation/sound_additional_event.hpp"

namespace game {

// How a dead enemy fades before its object is removed. `time` is the fade's length, t the time
// since death.
enum class CorpseFade {
    AlphaTimeLeft,        // "_Color" alpha = time - t (opaque while above 1)
    AlphaTimeLeftCapped,  // the same, capped at 1
    // Opaque until one second of `time` is left, which then passes four times faster with
    // "_Color" alpha = time - t.
    FastLastSecond,
    None,  // no fade: the object is removed after `time`
};

// The values in which the regular enemies' copies of the kit differ (one constexpr set per
// enemy class, handed to the kit's constructor).
struct EnemyKitOptions {
    // A damage request within this many seconds of the last accepted one is dropped (0: none).
    float damageCooldown = 0;
    // The delayed hit also needs IsActive (a restored, never seen enemy takes no hits).
    bool hitNeedsActive = false;
    // "Damage_" is requested with a random suffix from 1 to this.
    int damageSoundMax = 2;
    // What waking and a restore request after building the machine (NullTransition: nothing).
    Transition wakeTransition = Transition::NullTransition;
    // A restore of a living enemy switches its own colliders on again.
    bool enableCollidersOnRestore = false;
    CorpseFade fade = CorpseFade::AlphaTimeLeft;
    // The hit flash tints every skeleton slot's dark colour instead of the material's "_Black".
    bool flashSlots = false;
    // An accepted hit flashes (Whitey).
    bool hitFlash = true;
    // A damage request is dropped at once, before anything is stored, once hit points are gone.
    bool dropHitsWhenDead = false;
    // A restore of a living enemy also requests the wake transition.
    bool wakeTransitionOnRestore = true;
    // A restore also removes an enemy whose IS_ALIVE is false (not only one without hit points).
    bool restoreRemovesDead = false;
    // Start hands the enemy's Damage to its damage parts (else each keeps its own).
    bool damageToParts = true;
    // A hit that lands (after its delay) stamps LastDamageTime with the game time.
    bool stampLandedHit = false;
};

// The kit of the regular enemies: what every one of them does the same way, once.
//
// Every adversary class derives directly from NPC, since the checkpoint snapshot saves only
// components whose declared base is NPC (or the script base, or the level-object base). So the
// kit is not a base between NPC and the enemy: it is a plain second base (not a component, not
// registered) that the enemy owns and registers the fields of, next to its own:
//
//   class Bear : public NPC, public WalkingEnemyKit {   // or EnemyKit for a rooted enemy
//       ENGINE_CLASS(Bear)
//       ENEMY_KIT_MEMBERS()                               // the NPC members and callbacks
//     public:
//       Bear() : WalkingEnemyKit(*this, kOptions, kWalk) {}
//       void MakeFSM() override;                          // its states, idle first
//       void MoveFromPlayerRunHit(engine::Vector3 d) override { BoxKnockBack(d); }
//   };
//   void Bear::Reflect(engine::ClassBuilder<Bear>& c) { ReflectWalkingKit(c); ... }
//
// What the kit holds (the fields keep the names the levels and snapshots use): kind, hit
// points, damage and bounce for the NPC members; the state machine `fsm`, none until the first
// MakeFSM; the skeleton and its renderer (hit flash "_Black", fade "_Color"); damage parts,
// ragdoll bodies, the sound event.
//
// What it does:
// - Dormancy: nothing runs until "OcculsionActivation" (OcculsionActivation: path, machine,
//   optional wake transition, IsActive). IsActive is never saved by a snapshot, so a restore
//   keeps it; "CheckpointActivation" destroys a dead enemy and rebuilds a living one.
// - Damage: ApplyDamageWithDelay (RequestDamage) records LastDmg and starts ApplyDmg, which after
//   the delay asks the machine for TakingDmg when the current state accepts it (and the enemy
//   lives, and is active when the options say so), then flashes (Whitey). Hits the current
//   state does not accept are dropped.
// - The damaged state's steps: TakeLastDamage, HitReaction (shake, "Damage_" sound, animation),
//   DeathShakeAndDelay, and the death's pieces: RaiseDied, ReleaseConstraints,
//   StopDamagePartBodies, ReleaseRagdoll, CoinsOnDeath, DisableOwnColliders, DestroyInTime /
//   DeactivationInTime (the fade, then the object is destroyed).
// - The animation callbacks of track entries reach the four virtual handlers.
// Each enemy's own class keeps only its states, its attack and its animation handlers.
//
// An enemy's template (assets/resources/Enemies/<class>.json) holds: the enemy object (tag "NPC",
// an ObjectIdentifier naming the template, for walkers the controller's box collider first), a
// child hit box (tag "NPCPart", a trigger with an NPCAdditionalPart naming the enemy) that
// reaches the hero's gun height, the skeleton child with its renderer and the ActivationHelper,
// ragdoll parts (bone followers with bodies that do not simulate yet), damage parts and
// projectile templates as switched-off children.
//
// Missing scene links (no hero, no camera, no skeleton) are logged once per enemy and the step
// is skipped.
class EnemyKit {
  public:
    static constexpr float HitFlashTime = 0.33f;  // seconds
    static constexpr int SmallCoins = 3;
    static constexpr int LargeCoins = 5;
    static constexpr float RagdollGravityScale = 2;
    static constexpr float RagdollImpulseMin = 0.5f;
    static constexpr float RagdollImpulseMax = 1;

    bool _canBounce = true;
    int _hitPoints = 0;
    int _damage = 0;
    NPCtype _type = NPCtype::Small;
    std::unique_ptr<FSMSystem> fsm;
    // Damage of the latest request, subtracted by the damaged state.
    int LastDmg = 0;
    // Game time of the last sword hit (registered as "LastDamageTime").
    float lastSwordHitTime = 0;
    // Seen at least once: the machine runs. Never saved by a snapshot.
    bool IsActive = false;
    bool IS_ALIVE = true;
    engine::Handle<engine::Transform> Transform;
    engine::Handle<engine::SkeletonAnimation> AnimationSystem;
    engine::Array<engine::Handle<NPCDamagePart>> DamageParts;
    // Ragdoll bodies of skeleton bones (each with a bone follower), released at death.
    engine::Array<engine::Handle<engine::Rigidbody2D>> PartsToMove;

    // Registers the kit's fields and messages on the enemy's class.
    template <class T>
    static void ReflectKit(engine::ClassBuilder<T>& c) {
        c.Field("_canBounce", &EnemyKit::_canBounce, engine::Private)
            .Field("_hitPoints", &EnemyKit::_hitPoints, engine::Private)
            .Field("_damage", &EnemyKit::_damage, engine::Private)
            .Field("_type", &EnemyKit::_type, engine::Private)
            .Field("LastDmg", &EnemyKit::LastDmg)
            .Field("LastDamageTime", &EnemyKit::lastSwordHitTime)
            .Field("IsActive", &EnemyKit::IsActive, engine::Public | DontSaveField)
            .Field("IS_ALIVE", &EnemyKit::IS_ALIVE)
            .Field("_lastDmgTime", &EnemyKit::_lastDmgTime, engine::Private)
            .Field("Transform", &EnemyKit::Transform)
            .Field("AnimationSystem", &EnemyKit::AnimationSystem)
            .Field("DamageParts", &EnemyKit::DamageParts)
            .Field("PartsToMove", &EnemyKit::PartsToMove)
            .Field("_renderer", &EnemyKit::_renderer, engine::Private);
        c.Method("OcculsionActivation", &EnemyKit::OcculsionActivation)
            .Method("CheckpointActivation", &EnemyKit::CheckpointActivation)
            .Method("DestroyInTime", &EnemyKit::DestroyInTime);
        c.SequenceMethod("DeactivationInTime", &EnemyKit::DeactivationInTime);
    }

    NPC& Host() const { return host_; }
    const EnemyKitOptions& Options() const { return options_; }

    // Builds a new machine with fresh states; the first added is current (without its entry).
    virtual void MakeFSM() = 0;
    // The walkers' patrol path; rooted enemies have none.
    virtual void BuildPath() {}

    void OcculsionActivation();
    virtual void CheckpointActivation();

    // SetTransition: the machine's transition; nothing before the machine exists.
    void PerformTransition(Transition t);
    // The current state has an output for t.
    bool Accepts(Transition t) const;
    // ApplyDamageWithDelay.
    void RequestDamage(int damage, float delay);
    engine::Sequence ApplyDmg(float delay);
    // The hit flash: "_Black" from white to black over `time` seconds.
    engine::Sequence Whitey(float time);

    // The damaged state's first step: hit points -= LastDmg; true when that killed.
    bool TakeLastDamage();
    // A hit that did not kill: the camera's hit shake, "Damage_" with a random suffix and the
    // damage animation once on track 0.
    void HitReaction(const char* damageAnimation);
    // The camera's hit shake alone.
    void HitShake();
    // The camera's death shake and the hero's MicroDelay.
    void DeathShakeAndDelay();
    // The death's pieces, in the order each enemy's death names them.
    void RaiseDied();
    void ReleaseConstraints();
    void StopDamagePartBodies();
    // Every ragdoll body follows physics, its bone follows the body, and it is struck at the
    // hero's sword (unless `struck` is false: it only falls). `dynamic`: the body also becomes
    // dynamic and its collider solid.
    void ReleaseRagdoll(bool dynamic, bool struck = true);
    // Souls: 3 for a Small enemy, 5 for a Large one, through a coin box on its own object.
    void CoinsOnDeath();
    void DisableOwnColliders();
    void EnableOwnColliders();
    void DestroyInTime(float time);
    engine::Sequence DeactivationInTime(float time);

    // Track 0 animations.
    void PlayOnce(const char* animation);
    void PlayLoop(const char* animation);
    void PlayLoopUnlessCurrent(const char* animation);
    void ClearAnimations();
    std::string CurrentAnimation() const;

    // The one-shot sound event, bound to the enemy's own object on every read.
    SoundAdditionalEvent& SoundEvent();
    void Sound(const char* clip) { SoundEvent().Invoke(clip, false, 0, 0); }
    void Sound(const char* clip, int max) { SoundEvent().Invoke(clip, true, 1, max); }

    // The hero, or null (logged once).
    engine::Transform* HeroTransform();
    engine::Vector3 Position() const;
    // The sign of the horizontal scale: +1 faces left.
    float Facing() const;

  protected:
    EnemyKit(NPC& host, EnemyKitOptions options) : host_(host), options_(options) {}
    virtual ~EnemyKit() = default;
    EnemyKit(const EnemyKit&) = delete;
    EnemyKit& operator=(const EnemyKit&) = delete;

    // Engine callbacks, forwarded by ENEMY_KIT_MEMBERS.
    virtual void KitAwake();
    void KitEnable();
    virtual void KitStart();
    // The enemy's object was switched on again (also at its first enable).
    virtual void KitSwitchedOn() {}
    virtual void PhysicsStep();
    virtual void KitTriggerEnter(engine::Collider2D*) {}

    // Animation callbacks of the skeleton's state.
    virtual void HandleEvent(engine::TrackEntry*, const engine::SkeletonEvent&) {}
    virtual void HandleCompleteEvent(engine::TrackEntry*) {}
    virtual void HandleInterruptEvent(engine::TrackEntry*) {}
    virtual void HandleStartEvent(engine::TrackEntry*) {}

    // Reason of the current state, then Act of the state current after it.
    void RunMachine();
    // A delayed hit that the current state accepts (ApplyDmg): TakingDmg. False: the enemy
    // ignores the hit (a charging enemy), and it does not flash either.
    virtual bool DelayedHit();
    // A restore of a living enemy, before its path and machine are rebuilt: what the snapshot may
    // have left of a move that the restore does not keep.
    virtual void LivingRestore() {}
    // One error line per kind of missing link and enemy.
    enum Missing : unsigned {
        NoHero = 1,
        NoSword = 2,
        NoCamera = 4,
        NoSkeleton = 8,
        NoMap = 16,
        NoController = 32,
        NoTemplate = 64,
        BadData = 128,
    };
    void ReportMissing(Missing what, const std::string& line);
    engine::AnimationState* AnimationState();

    float _lastDmgTime = 0;
    engine::Handle<engine::MeshRenderer> _renderer;
    SoundAdditionalEvent _soundEvent;

  private:
    std::shared_ptr<engine::Material> RendererMaterial();

    NPC& host_;
    EnemyKitOptions options_;
    unsigned reported_ = 0;
};

}  // namespace game

// Inside the body of a class that derives from NPC and from the kit: the NPC members answered
// from the kit's fields, and the engine callbacks handed to the kit. MoveFromPlayerRunHit is the
// enemy's own (the knock-back differs).
#define ENEMY_KIT_MEMBERS()                                       \
    NPC_FIELD_ACCESSORS(lastSwordHitTime)                         \
    void SetTransition(::game::Transition t) override {           \
        PerformTransition(t);                                     \
    }                                                             \
    void ApplyDamageWithDelay(int damage, float delay) override { \
        RequestDamage(damage, delay);                             \
    }                                                             \
    void Awake() override {                                       \
        KitAwake();                                               \
    }                                                             \
    void OnEnable() override {                                    \
        KitEnable();                                              \
    }                                                             \
    void Start() override {                                       \
        KitStart();                                               \
    }                                                             \
    void FixedUpdate() override {                                 \
        PhysicsStep();                                            \
    }                                                             \
    void OnTriggerEnter2D(::engine::Collider2D* other) override { \
        KitTriggerEnter(other);                                   \
    }                                                             \
                                                                  \
  private:
