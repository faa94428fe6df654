#pragma once

#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "game/enemies/npc.hpp"
#include "game/enemies/walker_states.hpp"
#include "game/enemies/walking_enemy_kit.hpp"

namespace game {

// The small enemy of the first chapter: idles and patrols its platform, notices the hero close
// by on its own level, sounds an alarm, runs at him and, within 6 units, throws forks
// (ShellTemplate, a VillageSmallFork that hurts while its thrower lives). Kind Small: the hero's
// bullet hurts it, and it drops 3 souls. Everything else is the walkers' kit.
class Village_Small_NPC : public NPC, public WalkingEnemyKit {
    ENGINE_CLASS(Village_Small_NPC)
    ENEMY_KIT_MEMBERS()
  public:
    static constexpr const char* Step = "Step";
    static constexpr const char* ThrowForkEvent = "Throw shell";
    static constexpr float ThrowRange = 6;  // horizontal distance of the throw
    static constexpr float ForkImpulse = 2;

    // The fork copied at each throw (a switched-off object of the enemy's template).
    engine::Handle<engine::GameObject> ShellTemplate;

    Village_Small_NPC();

    void MakeFSM() override;
    void Death() override;
    void MoveFromPlayerRunHit(engine::Vector3 d) override { LedgeKnockBack(d); }
    // The throw of the "Throw shell" event; the fork it made, or null.
    engine::GameObject* ThrowFork();

  protected:
    void HandleEvent(engine::TrackEntry* entry, const engine::SkeletonEvent& e) override;
    void HandleCompleteEvent(engine::TrackEntry* entry) override;
    void HandleInterruptEvent(engine::TrackEntry* entry) override;
};

using Village_Small_IdleState = WalkerIdleState;
using Village_Small_FollowPathState = WalkerPatrolState;
using Village_Small_TakingDmgState = WalkerDamagedState;

// Within ThrowRange: the attack animation, whose "Throw shell" event throws.
class Village_Small_ChasePlayerState final : public WalkerChaseState {
  public:
    explicit Village_Small_ChasePlayerState(Village_Small_NPC& owner);
    void DoBeforeLeaving() override;

  protected:
    void Attack() override;
};

}  // namespace game
