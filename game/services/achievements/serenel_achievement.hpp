#pragma once

#include "engine/core/registry.hpp"
#include "game/services/game_fact.hpp"

namespace game {

// Unlocks when a level is won without a regular enemy dying since the last level switch.
class SerenelAchievement : public GameFact {
    ENGINE_CLASS(SerenelAchievement)
  public:
    SerenelAchievement() : GameFact(ConditionEvent::Serenel) {}

    void PrepareEvent() override;
    void HandleLevelSwitched(int chapter, int level);
    void HandleKill();
    void HandleLevelFinished(int chapter, int level);

  private:
    bool _killed = false;
};

}  // namespace game
