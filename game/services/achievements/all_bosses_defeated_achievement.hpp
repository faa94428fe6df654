#pragma once

#include "engine/core/registry.hpp"
#include "game/services/game_fact.hpp"

namespace game {

// Unlocks when a level is won and the tenth level of every chapter has stored stars.
class AllBossesDefeatedAchievement : public GameFact {
    ENGINE_CLASS(AllBossesDefeatedAchievement)
  public:
    AllBossesDefeatedAchievement() : GameFact(ConditionEvent::AllBossesDefeated) {}

    void PrepareEvent() override;
    void HandleLevelFinished(int chapter, int level);
};

}  // namespace game
