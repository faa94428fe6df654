#pragma once

#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "game/enemies/npc.hpp"
#include "game/enemies/walker_states.hpp"
#include "game/enemies/walking_enemy_kit.hpp"

namespace game {

// The large melee enemy of the first chapter: patrols, chases and, within 3 units, strikes with
// its damage parts (on between the "Hit" event and the end of "06-hit"). It breaks off a chase
// at the edge of its ground and patrols again. Kind Large: the hero's bullet only sparks on it,
// and it drops 5 souls.
class Village_Large_NPC : public NPC, public WalkingEnemyKit {
    ENGINE_CLASS(Village_Large_NPC)
    ENEMY_KIT_MEMBERS()
  public:
    static constexpr const char* Step = "Step";
    static constexpr const char* Hit = "Hit";
    static constexpr float StrikeRange = 3;
    // The edge check looks this far below the collider's lower left corner.
    static constexpr float EdgeProbeDepth = 0.3f;

    // Removed when the enemy dies.
    engine::Handle<engine::GameObject> ShieldObject;

    Village_Large_NPC();

    void MakeFSM() override;
    void Death() override;
    void MoveFromPlayerRunHit(engine::Vector3 d) override { BoxKnockBack(d); }

  protected:
    void HandleEvent(engine::TrackEntry* entry, const engine::SkeletonEvent& e) override;
    void HandleCompleteEvent(engine::TrackEntry* entry) override;
    void HandleInterruptEvent(engine::TrackEntry* entry) override;
};

using VillageLargeIdleState = WalkerIdleState;
using VillageLargeFollowPathState = WalkerPatrolState;
using VillageLargeTakingDmgState = WalkerDamagedState;

// Within StrikeRange: the strike; running onto a gap (no tile below the lower left corner) ends
// the chase.
class VillageLargeChasePlayerState final : public WalkerChaseState {
  public:
    explicit VillageLargeChasePlayerState(Village_Large_NPC& owner);

  protected:
    void Attack() override;
    bool AfterRun() override;
};

}  // namespace game
