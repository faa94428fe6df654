#pragma once

#include "engine/core/registry.hpp"
#include "game/services/game_fact.hpp"

namespace game {

// Unlocks when a regular enemy dies while the hero wades in slowing dirt.
class DirtyBusinessAchievement : public GameFact {
    ENGINE_CLASS(DirtyBusinessAchievement)
  public:
    DirtyBusinessAchievement() : GameFact(ConditionEvent::DirtyBusiness) {}

    void PrepareEvent() override;
    void HandleNPCDied();
};

}  // namespace game
