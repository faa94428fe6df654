#pragma once

#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "game/enemies/npc.hpp"
#include "game/enemies/walker_states.hpp"
#include "game/enemies/walking_enemy_kit.hpp"

namespace game {

// The large patrolling enemy of the ice chapter. It walks after the hero it has seen and, with
// him within AttackDistance horizontally, makes a shuttle charge: during "attack" it dashes
// ahead to a wall, a gap or AttackDistance ("start_shuttle") and back to where it started
// ("back_shuttle"), ignoring every hit from the dash until the animation has ended. Between two
// charges it waits DelayBetweenAgro. Kind Large: the bullet only sparks on it; 5 souls.
class WinterBear : public NPC, public WalkingEnemyKit {
    ENGINE_CLASS(WinterBear)
    ENEMY_KIT_MEMBERS()
  public:
    static constexpr const char* StartShuttleEventName = "start_shuttle";
    static constexpr const char* BackShuttleEventName = "back_shuttle";
    static constexpr const char* StepEventName = "Step";
    static constexpr const char* StopShuttleEventName = "stop_shuttle";  // not handled
    static constexpr float DashTime = 0.46f;                             // seconds out
    static constexpr float ReturnTime = 0.53f;                           // seconds back
    // The edge checks look this far below the collider.
    static constexpr float EdgeProbeDepth = 0.3f;

    float AttackDistance = 6;
    float DelayBetweenAgro = 1.5f;  // seconds from the end of one charge to the next
    // False from the start of a dash until the charge animation ends.
    bool _vulnarable = true;
    engine::Vector3 _cachedPosition;
    float LastAgroTime = 0;  // game time at which the last charge completed
    // Removed when the bear dies.
    engine::Handle<engine::GameObject> ShieldObject;

    WinterBear();

    void MakeFSM() override;
    void BuildPath() override;
    void Death() override;
    void MoveFromPlayerRunHit(engine::Vector3 d) override { BoxKnockBack(d); }
    // A charging bear ignores hits.
    bool DelayedHit() override { return _vulnarable && WalkingEnemyKit::DelayedHit(); }
    void LivingRestore() override;
    // Carries the bear in a straight line to `moveTo` in `t` seconds, past its controller.
    void MoveTo(engine::Vector3 moveTo, float t);
    engine::Sequence MovementToPoint(engine::Vector3 moveTo, float t);
    // Where a dash started now would end.
    engine::Vector3 DashTarget();

  protected:
    void HandleEvent(engine::TrackEntry* entry, const engine::SkeletonEvent& e) override;
    void HandleCompleteEvent(engine::TrackEntry* entry) override;
    void HandleInterruptEvent(engine::TrackEntry* entry) override;
};

using WinterBearIdleState = WalkerIdleState;
using WinterBearFollowPathState = WalkerPatrolState;
using WinterBearTakingDmgState = WalkerDamagedState;

// Walks (not runs) after the hero; within AttackDistance it charges once DelayBetweenAgro has
// passed since the last charge and waits in "idle" before. Walking onto a gap ends the chase.
// Nothing happens while a charge blocks it.
class WinterBearChasePlayerState final : public WalkerChaseState {
  public:
    explicit WinterBearChasePlayerState(WinterBear& owner);
    void DoBeforeEntering() override {}
    void Reason() override;

  protected:
    void Attack() override;
    bool AfterRun() override;

  private:
    WinterBear& bear_;
};

}  // namespace game
