#pragma once

#include "engine/core/registry.hpp"
#include "game/services/game_fact.hpp"

namespace game {

// Unlocks whenever a damaging level object hurts the hero. It never retires within a run: every
// later hurt stores and reports again.
class YogiAchievement : public GameFact {
    ENGINE_CLASS(YogiAchievement)
  public:
    YogiAchievement() : GameFact(ConditionEvent::Yogi) {}

    void PrepareEvent() override;
    void HandleLevelSwitched(int chapter, int level);
    void HandleYogi();
};

}  // namespace game
