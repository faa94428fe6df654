#pragma once

#include "engine/core/math.hpp"
#include "game/foundation/fsm_state.hpp"

namespace game {

class Village_Boss_NPC;

// The village boss's six states; each holds the boss it belongs to.

// Waits before the fight; once active, sends the boss to the turret when the hero is near.
class VillageBossIdleState : public FSMState {
  public:
    explicit VillageBossIdleState(Village_Boss_NPC* npc);
    bool IsLoaded = true;
    void DoBeforeEntering() override;
    void Reason() override;
    void Act() override {}

  private:
    Village_Boss_NPC* _npc;
};

// Volleys of shells at the point the first shot locked.
class VillageBossTurretShootingState : public FSMState {
  public:
    explicit VillageBossTurretShootingState(Village_Boss_NPC* npc);
    void DoBeforeEntering() override;
    void DoBeforeLeaving() override;
    void Reason() override {}
    void Act() override {}

  private:
    Village_Boss_NPC* _npc;
};

// The drive-in: to the arena's point, shut the door, reveal the turret.
class VillageBossActivatedState : public FSMState {
  public:
    explicit VillageBossActivatedState(Village_Boss_NPC* npc);
    void DoBeforeEntering() override;
    void DoBeforeLeaving() override;
    void Reason() override {}
    void Act() override;
    // Puts the drive-in back to its start (a restore during it).
    void Restart();
    bool Stopping() const { return _stopping; }

  private:
    Village_Boss_NPC* _npc;
    bool _stopping = false;
    float _stopTime = 0;
};

// The ram across the arena and back.
class VillageBossRidingState : public FSMState {
  public:
    explicit VillageBossRidingState(Village_Boss_NPC* npc);
    void DoBeforeEntering() override;
    void DoBeforeLeaving() override;
    void Reason() override {}
    void Act() override;

  private:
    Village_Boss_NPC* _npc;
    bool _wasPlayerReached = false;
    engine::Vector3 _initialPosition;
    engine::Vector3 _targetBoneInitial;
    float _firstStopTime = 0;
    bool _idlePlayed = false;
};

// The rocket; its end starts the corn shower.
class VillageBossRocketingState : public FSMState {
  public:
    explicit VillageBossRocketingState(Village_Boss_NPC* npc);
    void DoBeforeEntering() override;
    void DoBeforeLeaving() override;
    void Reason() override {}
    void Act() override;

  private:
    Village_Boss_NPC* _npc;
};

// The reload, the turret's vulnerable moment.
class VillageBossReloadingState : public FSMState {
  public:
    explicit VillageBossReloadingState(Village_Boss_NPC* npc);
    void DoBeforeEntering() override;
    void DoBeforeLeaving() override;
    void Reason() override {}
    void Act() override {}

  private:
    Village_Boss_NPC* _npc;
};

}  // namespace game
