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
#include "engine/physics/collider_2d.hpp"
#include "engine/render/material.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "engine/skeleton/skeleton_event.hpp"
#include "engine/skeleton/track_entry.hpp"
#include "game/enemies/npc.hpp"
#include "game/enemies/npc_damage_part.hpp"
#include "game/foundation/fsm_system.hpp"
#include "game/foundation/sound_additional_event.hpp"
#include "game/foundation/sound_loop_additional_event.hpp"

namespace game {

// The second chapter's boss: a creature of the swamp that fights from three fixed positions,
// one per stage. It strikes with chains to the side the hero is on, breathes gas clouds in a
// fixed rotation, releases a bee after every third hit, and sends a dirt hand at a hero who
// stands too long in slowing dirt. Hits count whenever it is not attacking.
//
// Skeleton tracks: 0 base and attacks, 1 the bee attack, 2 the hit.
class SwampBoss : public NPC {
    ENGINE_CLASS(SwampBoss)
  public:
    using OnBossDied = engine::Event<>;

    static constexpr const char* GasActiveEventName = "gas_active";
    static constexpr const char* ReleaseBeesEventName = "bees";
    static constexpr const char* ChainHitEventName = "chain_hit";
    static constexpr const char* ChainHitFinishedEventName = "chain_off";

    static constexpr const char* IdleAnimation = "idle";
    static constexpr const char* HitAnimation = "hit";
    static constexpr const char* DeathAnimation = "death";
    static constexpr const char* ChainLeftAnimation = "attack_left_new";
    static constexpr const char* ChainRightAnimation = "attack_right_new";
    static constexpr const char* BeeAnimation = "attack_bee";

    static constexpr int BaseTrack = 0;
    static constexpr int BeeTrack = 1;
    static constexpr int HitTrack = 2;

    static constexpr float DamageCooldown = 0.4f;
    static constexpr float WhiteyTime = 0.33f;
    static constexpr float FirstMoveTime = 0.75f;
    static constexpr float StageMoveTime = 1;
    // The first stage chains only a hero about level with the body.
    static constexpr float ChainHeight = 1.5f;
    // A bee attack lets its bees out over this many seconds.
    static constexpr float BeesTime = 0.76f;
    static constexpr float BeeDepth = -3;
    static constexpr float HandDrop = -0.25f;

    bool _canBounce = false;
    float ChainHitDelay = 6;
    float GasHitDelay = 4;
    float DirtHandDelay = 5;
    int _damage = 0;
    NPCtype _type = NPCtype::Boss;
    int _hitPoints = 0;
    bool _activated = false;
    engine::Handle<engine::SkeletonAnimation> AnimationSystem;
    // The gas clouds' skeleton; plays the boss's gas animation alongside it.
    engine::Handle<engine::SkeletonAnimation> AdditionalAnimationSystem;
    engine::Handle<engine::Transform> Transform;
    engine::Vector3 FirstPosition;
    engine::Vector3 SecondPosition;
    engine::Vector3 ThirdPosition;
    int _hitsGot = 0;
    // Game time at which the last chain (or bee) attack and the last gas attack ended.
    float LastChainAttackTime = 0;
    float LastGasAttackTime = 0;
    bool IsAttacking = false;
    int CurrentGasI = 0;
    engine::Array<engine::Handle<NPCDamagePart>> GasDamageParts;
    engine::Array<engine::Handle<NPCDamagePart>> LeftChainDamageParts;
    engine::Array<engine::Handle<NPCDamagePart>> RightChainDamageParts;
    engine::Handle<engine::Transform> BeesFrom;
    engine::Handle<engine::GameObject> BeeTemplate;
    engine::Handle<engine::GameObject> DirtHandTemplate;
    engine::Handle<engine::Transform> BodyBoneTransform;
    engine::Handle<engine::Collider2D> BodyCol;
    std::shared_ptr<engine::Material> BossMaterial;
    bool IS_ALIVE = true;
    engine::List<engine::Handle<engine::GameObject>> _bees;
    bool IsInTimedMovement = false;
    int _maximumHP = 0;
    FSMSystem fsm;
    OnBossDied OnBossDiedDelegate;
    float _lastDamageTime = 0;
    bool _firstCheckpointReached = false;
    bool _secondCheckpointReached = false;
    engine::Array<std::string> GasAttacks;
    float _dirtTime = 0;
    bool _idle = false;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    NPC_FIELD_ACCESSORS(_swordDamageTime)
    void SetTransition(Transition transition) override;
    void ApplyDamageWithDelay(int damage, float delay) override;
    void MoveFromPlayerRunHit(engine::Vector3) override {}

    void Activate();
    void CheckpointActivation();
    // Moves the boss to `target` in `t` seconds, turned to face it; the states pause meanwhile.
    void MoveTo(engine::Vector3 target, float t);
    void ReleaseBees(int count);

    SoundAdditionalEvent& SoundEvent();
    SoundLoopAdditionalEvent& SoundLoopEvent();

    // Skeleton callbacks.
    void OnSkeletonEvent(engine::TrackEntry* entry, const engine::SkeletonEvent& e);
    void OnSkeletonComplete(engine::TrackEntry* entry);
    void OnSkeletonInterrupt(engine::TrackEntry*) {}
    void OnSkeletonStart(engine::TrackEntry* entry);

    // The attack choice of the fight states; the first stage tests the hero's height.
    void ChooseAttack(bool heightTest);
    // The idle state's enter: the "Idle" loop one frame after.
    void StartIdleLoop();
    bool HasDied() const { return _died; }

  private:
    void MakeFSM();
    void DirtCheck();
    void SwitchParts(const engine::Array<engine::Handle<NPCDamagePart>>& parts, bool on);
    void ChainParts(engine::TrackEntry* entry, bool on);
    void Black();
    engine::Sequence Move(engine::Vector3 target, float t);
    engine::Sequence Bees(int count);
    engine::Sequence Vuln();
    engine::Sequence IdleLoopLater();

    float _swordDamageTime = 0;
    bool _died = false;
    bool _noGasLogged = false;
    SoundAdditionalEvent _soundEvent;
    SoundLoopAdditionalEvent _soundLoopEvent;
};

}  // namespace game
