#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/core/component.hpp"
#include "engine/core/containers.hpp"
#include "engine/core/event.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/material.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "engine/skeleton/skeleton_event.hpp"
#include "engine/skeleton/track_entry.hpp"
#include "game/enemies/npc.hpp"
#include "game/foundation/fsm_state.hpp"
#include "game/foundation/fsm_system.hpp"
#include "game/foundation/sound_additional_event.hpp"
#include "game/foundation/sound_loop_additional_event.hpp"

namespace game {

class PlatformAdditional;

// The fourth chapter's boss: a giant spider hanging above a row of floating platforms. It never
// moves; it strikes the platform the hero last stood on, spits a blob that glues him there,
// releases small spiders above the other platforms and, in its last stage, brings darkness in
// which only its glowing parts show. It can be hurt only while stuck after a vulnerable strike.
//
// Everything indexed by platform (animators, links, transforms, animation names, spiders) shares
// the platform's index.
class DarkWoodBoss : public NPC {
    ENGINE_CLASS(DarkWoodBoss)
  public:
    using OnBossDied = engine::Event<>;

    static constexpr const char* AttackHitEventName = "attack_hit";
    static constexpr const char* VulnarableEventName = "vulnarable";
    static constexpr const char* SpitCreateEventName = "spit_create";

    static constexpr float DamageCooldown = 0.4f;
    static constexpr float WhiteyTime = 0.33f;
    // The spit blob's place under the hero.
    static constexpr engine::Vector3 SpitOffset{0, -0.75f, -1};
    static constexpr int SpiderCount = 5;

    bool _canBounce = false;
    float DelayBetweenAttacks = 1.5f;
    int _damage = 0;
    NPCtype _type = NPCtype::Boss;
    int _hitPoints = 0;
    bool _activated = false;
    engine::Handle<engine::SkeletonAnimation> AnimationSystem;
    engine::Handle<engine::Transform> Transform;
    engine::Array<engine::Handle<engine::Animator>> PlatformAnimators;
    engine::Array<engine::Handle<PlatformAdditional>> PlatformAdditionals;
    engine::Array<engine::Handle<engine::Transform>> PlatformTransforms;
    engine::Array<std::string> RegularAttackOnPlatformAnimationNames;
    engine::Array<std::string> VulnarableAttackOnPlatformAnimationNames;
    engine::Array<std::string> SplitOnPlatformAnimationNames;
    engine::Array<engine::Handle<engine::GameObject>> Spiders;
    engine::Handle<engine::GameObject> DarknessObject;
    std::shared_ptr<engine::Material> DarknessMaterial;
    engine::Handle<engine::GameObject> SpitTemplate;
    engine::Handle<engine::GameObject> LightsOnlyObject;
    engine::Handle<engine::SkeletonAnimation> LightsAnimationSystem;
    int PlayerCurrentlyOn = 0;
    float LastAttackTime = 0;
    bool IsAttacking = false;
    int _maximumHP = 0;
    bool Vulnarable = false;
    OnBossDied OnBossDiedDelegate;
    FSMSystem fsm;
    float _lastDamageTime = 0;
    bool _firstCheckpointReached = false;
    bool _secondCheckpointReached = false;
    bool _whitey = false;
    int LastIndex = 0;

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
    // The three attacks on the platform the hero last stood on.
    void HitClosestPlatform(bool vuln);
    void SplitClosestPlatform();
    void ReleaseSpiders();
    // The third stage's darkness.
    void SetDark();

    SoundAdditionalEvent& SoundEvent();
    SoundLoopAdditionalEvent& SoundLoopEvent();

    void HandleAnimationEvent(engine::TrackEntry* entry, const engine::SkeletonEvent& e);
    void HandleCompleteEvent(engine::TrackEntry* entry);
    void HandleInterruptEvent(engine::TrackEntry* entry);

    // Plays on the boss's track 0, and the same on the glowing parts in the third stage.
    void PlayAlsoOnLights(const std::string& name, bool loop);
    // The slots that pulse red while the boss is stuck.
    const std::vector<std::string>& SlotsForBlink() const { return _slotsForBlink; }

  private:
    void MakeFSM();
    // Ends a strike, spit or spider release (steps shared by its completion and interruption).
    bool EndAttack(const std::string& name);
    // The platform index `i` reaches every array named; logged once otherwise.
    bool PlatformIndexValid(int i, std::initializer_list<int> lengths, const char* what);
    engine::Sequence RedBlink();
    engine::Sequence DarknessFade();

    float _swordStamp = 0;
    bool _died = false;
    bool _badIndexLogged = false;
    std::vector<std::string> _slotsForBlink;
    SoundAdditionalEvent _soundEvent;
    SoundLoopAdditionalEvent _soundLoopEvent;
};

// The four states; each holds the boss it belongs to.
class DarkWoodBossIdleState : public FSMState {
  public:
    explicit DarkWoodBossIdleState(DarkWoodBoss* boss);
    void DoBeforeEntering() override;
    void Reason() override {}
    void Act() override {}

  private:
    DarkWoodBoss* _boss;
};

// Strike, strike, vulnerable strike.
class DarkWoodBossFirstFightState : public FSMState {
  public:
    explicit DarkWoodBossFirstFightState(DarkWoodBoss* boss);
    void DoBeforeEntering() override;
    void Reason() override {}
    void Act() override;
    int AttackCount() const { return _attackCount; }

  private:
    DarkWoodBoss* _boss;
    int _attackCount = 0;
};

// Strike, strike, spit, strike, spider release, vulnerable strike; the third stage adds the
// darkness on entry.
class DarkWoodBossSecondFightState : public FSMState {
  public:
    explicit DarkWoodBossSecondFightState(DarkWoodBoss* boss, bool third = false);
    void DoBeforeEntering() override;
    void Reason() override {}
    void Act() override;
    int AttacksCount() const { return _attacksCount; }

  private:
    DarkWoodBoss* _boss;
    int _attacksCount = 0;
    bool _third;
};

class DarkWoodBossThirdFightState : public DarkWoodBossSecondFightState {
  public:
    explicit DarkWoodBossThirdFightState(DarkWoodBoss* boss)
        : DarkWoodBossSecondFightState(boss, true) {}
};

}  // namespace game
