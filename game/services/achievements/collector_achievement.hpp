#pragma once

#include "engine/core/registry.hpp"
#include "game/services/game_fact.hpp"

namespace game {

// Unlocks when a level is won and all fifty levels have three stars; logs the outcome of each
// check as True or False.
class CollectorAchievement : public GameFact {
    ENGINE_CLASS(CollectorAchievement)
  public:
    CollectorAchievement() : GameFact(ConditionEvent::Collector) {}

    void PrepareEvent() override;
    void HandleLevelFinished(int chapter, int level);
};

}  // namespace game
