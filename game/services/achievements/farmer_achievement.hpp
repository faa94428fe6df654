#pragma once

#include "engine/core/registry.hpp"
#include "game/services/game_fact.hpp"

namespace game {

// Unlocks when beans have been planted on six different levels, counted over all runs: a level
// is marked under "BeanUsedOn" + chapter + level the first time, and "BeansValue" counts the
// marked levels.
class FarmerAchievement : public GameFact {
    ENGINE_CLASS(FarmerAchievement)
  public:
    FarmerAchievement() : GameFact(ConditionEvent::Farmer) {}

    void PrepareEvent() override;
    void OnBeanUsed();

  private:
    static constexpr int _maximumBeans = 6;
};

}  // namespace game
