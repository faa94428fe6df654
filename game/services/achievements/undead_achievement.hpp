#pragma once

#include "engine/core/registry.hpp"
#include "game/services/game_fact.hpp"

namespace game {

// Unlocks at the thirtieth life lost, counted over all runs under "NumberDied" (the counter
// stays at 29).
class UndeadAchievement : public GameFact {
    ENGINE_CLASS(UndeadAchievement)
  public:
    UndeadAchievement() : GameFact(ConditionEvent::Undead) {}

    void PrepareEvent() override;
    void HandleLevelSwitched(int chapter, int level);
    void HandleDeath();

    static constexpr int kDeaths = 30;
    static constexpr const char* kCounterKey = "NumberDied";

  protected:
    void OnUnlockKeyCreated() override;
};

}  // namespace game
