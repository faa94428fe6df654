#pragma once

#include <string>

#include "engine/core/registry.hpp"
#include "game/services/game_fact.hpp"

namespace game {

// One object per chapter: unlocks when a level of its chapter is won and all ten levels of that
// chapter have stored stars. Its key and its log line carry the chapter ("ChapterCompleted3").
class ChapterCompletedAchievement : public GameFact {
    ENGINE_CLASS(ChapterCompletedAchievement)
  public:
    ChapterCompletedAchievement() : GameFact(ConditionEvent::ChapterCompleted) {}

    int Chapter = 0;  // 1 to 5, set in each asset

    void PrepareEvent() override;
    void HandleLevelFinished(int chapter, int level);

  protected:
    std::string UnlockKey() const override;
    void Report() override;
};

}  // namespace game
