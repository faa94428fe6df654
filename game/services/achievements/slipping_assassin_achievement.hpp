#pragma once

#include "engine/core/registry.hpp"
#include "game/services/game_fact.hpp"

namespace game {

// Unlocks when a regular enemy dies while the hero slides on ice.
class SlippingAssassinAchievement : public GameFact {
    ENGINE_CLASS(SlippingAssassinAchievement)
  public:
    SlippingAssassinAchievement() : GameFact(ConditionEvent::SlippingAssassin) {}

    void PrepareEvent() override;
    void HandleNPCDied();
};

}  // namespace game
