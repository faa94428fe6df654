#pragma once

#include "engine/core/registry.hpp"
#include "game/services/game_fact.hpp"

namespace game {

// Unlocks when a level is won without a sword press since the last level switch with a hero
// (a press counts even when no blow follows).
class AvoiderAchievement : public GameFact {
    ENGINE_CLASS(AvoiderAchievement)
  public:
    AvoiderAchievement() : GameFact(ConditionEvent::Avoider) {}

    void PrepareEvent() override;
    void HandleLevelSwitched(int chapter, int level);
    void HandleSword();
    void HandleLevelFinished(int chapter, int level);

  private:
    bool _sworded = false;
};

}  // namespace game
