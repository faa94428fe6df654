#pragma once

#include "engine/core/registry.hpp"
#include "game/services/game_fact.hpp"

namespace game {

// Unlocks at the tenth entry into the same level (reloads count), counted over all runs under
// "FinishedSome" + chapter + level.
class RepeaterAchievement : public GameFact {
    ENGINE_CLASS(RepeaterAchievement)
  public:
    RepeaterAchievement() : GameFact(ConditionEvent::Repeater) {}

    void PrepareEvent() override;
    // Subscribed to the level switch: it runs on every entry into a level.
    void HandleLevelFinished(int chapter, int level);

    static constexpr int kEntries = 10;
};

}  // namespace game
