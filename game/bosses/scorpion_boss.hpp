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
#include "engine/render/material.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "engine/skeleton/skeleton_event.hpp"
#include "engine/skeleton/track_entry.hpp"
#include "game/enemies/npc.hpp"
#include "game/foundation/fsm_system.hpp"
#include "game/foundation/sound_additional_event.hpp"
#include "game/foundation/sound_loop_additional_event.hpp"

namespace game {

// The third chapter's boss: a scorpion that never moves. Its fight states each run a fixed list
// of actions in a cycle (claw strike, rocks dropped on the hero, beams, a vulnerable pause), and
// only the pause lets hits count. Below two thirds and one third of its hit points the list
// grows. The attacks come from its animations: the claw strike's "Damage" window, the rock
// event and the beam events switch what hurts the hero.
//
// Skeleton tracks: 0 the actions, 1 the hit reaction.
class ScorpionBoss : public NPC {
    ENGINE_CLASS(ScorpionBoss)
  public:
    using OnBossDied = engine::Event<>;

    enum class ScorpionBossActions : int {
        ClawsAttack = 0,
        RockAttack = 1,
        LaserAttack = 2,
        Vulnarable = 3,
    };

    static constexpr const char* RockEventName = "Release Rock!";
    static constexpr const char* LaserPrepareEventName = "laser_prepare";
    static constexpr const char* LaserActivateEventName = "laser_active";
    static constexpr const char* LaserInactiveEventName = "laser_inactive";

    static constexpr const char* IdleAnimation = "idle";
    static constexpr const char* IntroAnimation = "intro";
    static constexpr const char* ClawsAnimation = "attack_claws";
    static constexpr const char* LegsAnimation = "attack_legs";
    static constexpr const char* LaserAnimation = "attack_laser";
    static constexpr const char* HitAnimation = "hit";
    static constexpr const char* DeathAnimation = "death3";

    static constexpr int ActionTrack = 0;
    static constexpr int HitTrack = 1;

    static constexpr float DamageCooldown = 0.4f;
    static constexpr float WhiteyTime = 0.33f;
    static constexpr float LaserOffDelay = 0.25f;
    static constexpr float RockZ = -1;
    // Where the hero comes back for the rest of the fight.
    static constexpr float RespawnX = -16;
    static constexpr float RespawnY = -1.312f;

    float DelayBetweenActions = 1;
    float VulnarableTime = 4;
    float FallingRockInitialHeight = 14;
    int _damage = 0;
    NPCtype _type = NPCtype::Boss;
    int _hitPoints = 0;
    bool _activated = false;
    bool _canBounce = false;
    engine::Handle<engine::SkeletonAnimation> AnimationSystem;
    engine::Handle<engine::Transform> Transform;
    engine::Handle<engine::GameObject> RockTemplate;
    engine::Handle<engine::GameObject> LasersHolderObject;
    engine::Handle<engine::GameObject> LaserPrepareHolder;
    int _maximumHP = 0;
    bool Vulnarable = false;
    FSMSystem fsm;
    OnBossDied OnBossDiedDelegate;
    float _lastDamageTime = 0;
    bool _firstCheckpointReached = false;
    bool _secondCheckpointReached = false;
    engine::Array<std::shared_ptr<engine::Material>> BossMaterials;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    NPC_FIELD_ACCESSORS(_swordStamp)
    void SetTransition(Transition transition) override;
    void ApplyDamageWithDelay(int damage, float delay) override;
    void MoveFromPlayerRunHit(engine::Vector3) override {}

    // The arena calls it: the intro plays, and the fight starts when it ends.
    void Activate();
    // Runs one action of the current list (nothing once the boss is dead).
    void PerformAction(ScorpionBossActions act);

    SoundAdditionalEvent& SoundEvent();
    SoundLoopAdditionalEvent& SoundLoopEvent();

    void HandleAnimationEvent(engine::TrackEntry* entry, const engine::SkeletonEvent& e);
    void HandleCompleteEvent(engine::TrackEntry* entry);
    void HandleInterruptEvent(engine::TrackEntry* entry);
    void HandleStartEvent(engine::TrackEntry* entry);

    bool HasDied() const { return _died; }

  private:
    void MakeFSM();
    void StartFight();
    // Advances the current stage's list.
    void NextAction();
    void ReleaseRock();
    void SwitchObject(const engine::Handle<engine::GameObject>& object, bool on, const char* what);
    engine::Sequence IntroSound();
    engine::Sequence ActionSequence(ScorpionBossActions act);
    engine::Sequence VulnerableWait();
    engine::Sequence LasersOffLater();

    // The hero's sword debounce stamp, apart from the boss's own cooldown.
    float _swordStamp = 0;
    bool _died = false;
    bool _rockLogged = false;
    bool _shakeLogged = false;
    SoundAdditionalEvent _soundEvent;
    SoundLoopAdditionalEvent _soundLoopEvent;
};

}  // namespace game
