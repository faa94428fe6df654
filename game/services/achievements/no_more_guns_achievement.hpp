#pragma once

#include "engine/core/registry.hpp"
#include "game/services/game_fact.hpp"

namespace game {

// Unlocks when a level is won without an accepted shot since the last level switch.
class NoMoreGunsAchievement : public GameFact {
    ENGINE_CLASS(NoMoreGunsAchievement)
  public:
    NoMoreGunsAchievement() : GameFact(ConditionEvent::NoMoreGuns) {}

    void PrepareEvent() override;
    void HandleLevelSwitched(int chapter, int level);
    void HandleShoot();
    void HandleLevelFinished(int chapter, int level);

  private:
    bool _shooted = false;
};

}  // namespace game
