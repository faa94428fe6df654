#pragma once

#include "engine/core/registry.hpp"
#include "game/services/game_fact.hpp"

namespace game {

// Unlocks when a won level's best stored grade is three stars.
class ExcelentResultAchievement : public GameFact {
    ENGINE_CLASS(ExcelentResultAchievement)
  public:
    ExcelentResultAchievement() : GameFact(ConditionEvent::ExcellentResult) {}

    void PrepareEvent() override;
    void HandleLevelFinished(int chapter, int level);
};

}  // namespace game
