#pragma once

#include "engine/core/registry.hpp"
#include "game/services/game_fact.hpp"

namespace game {

// Unlocks when a level is won without a life lost since the last level switch with a hero.
class PureVictoryAchivement : public GameFact {
    ENGINE_CLASS(PureVictoryAchivement)
  public:
    PureVictoryAchivement() : GameFact(ConditionEvent::PureVictory) {}

    void PrepareEvent() override;
    void HandleLevelSwitched(int chapter, int level);
    void HandlePlayerDied();
    void HandleLevelFinished(int chapter, int level);

  private:
    bool _death = false;
};

}  // namespace game
