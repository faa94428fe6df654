#pragma once

#include <memory>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/physics/collider_2d.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "game/enemies/grid_flier.hpp"
#include "game/enemies/npc.hpp"
#include "game/foundation/fsm_state.hpp"
#include "game/foundation/fsm_system.hpp"
#include "game/foundation/sound_additional_event.hpp"
#include "game/foundation/sound_loop_additional_event.hpp"

namespace game {

// The swamp boss's little flier: it chases the hero from the moment it exists, straight while
// nothing lies between them and through the grid otherwise, and hurts by contact. Any hit kills
// it once the hit's delay has passed: no hit points are counted, no souls, no death event; it
// fades out within a quarter of a second and is removed.
class Bee : public NPC, public GridFlier {
    ENGINE_CLASS(Bee)
    NPC_FIELD_ACCESSORS(lastSwordHitTime)
  public:
    static constexpr float DeathFade = 1;

    bool _canBounce = false;
    engine::Handle<engine::SkeletonAnimation> AnimationSystem;
    // Switched off by the hit that kills it.
    engine::Handle<engine::Collider2D> Collider;
    int _hitPoints = 1;
    int _damage = 1;
    NPCtype _type = NPCtype::Small;
    std::unique_ptr<FSMSystem> fsm;
    bool IS_ALIVE = true;
    float lastSwordHitTime = 0;

    Bee();

    void SetTransition(Transition t) override;
    void ApplyDamageWithDelay(int damage, float delay) override;
    void MoveFromPlayerRunHit(engine::Vector3 d) override { Velocity = d; }

    void Start() override;
    void OnEnable() override { FlierSwitchedOn(); }
    void FixedUpdate() override;

    void MakeFSM();
    engine::Sequence ApplyDmg(float delay);
    engine::Sequence DeactivationInTime(float time);
    void DestroyInTime(float time);

    SoundAdditionalEvent& SoundEvent();
    SoundLoopAdditionalEvent& SoundLoopEvent();

  private:
    engine::Sequence sound();

    SoundAdditionalEvent _soundEvent;
    SoundLoopAdditionalEvent _soundLoopEvent;
};

// Its one state: chases from entering to leaving, as one of the hero's chasers.
class BeeChasePlayerState final : public FSMState {
  public:
    explicit BeeChasePlayerState(Bee& owner);
    void DoBeforeEntering() override;
    void DoBeforeLeaving() override;
    void Reason() override {}
    void Act() override;

    engine::Vector2 _cachedPlayerPosition;

  private:
    Bee& npc;
};

}  // namespace game
