#pragma once

#include "engine/core/registry.hpp"
#include "game/services/game_fact.hpp"

namespace game {

// Unlocks when the hero loses a life less than 20 units (in the plane) from the "Finish".
class ItWasCloseAchievement : public GameFact {
    ENGINE_CLASS(ItWasCloseAchievement)
  public:
    ItWasCloseAchievement() : GameFact(ConditionEvent::ItWasClose) {}

    void PrepareEvent() override;
    void HandleLevelSwitched(int chapter, int level);
    void HandleDeath();

    static constexpr float kDistance = 20.0f;
};

}  // namespace game
