#pragma once

#include "engine/core/registry.hpp"
#include "engine/physics/raycast_hit_2d.hpp"
#include "game/services/game_fact.hpp"

namespace game {

// Unlocks after ten mushroom launches in chapter 2 with no other contact between them; the count
// outlasts level switches.
class SkipjackAchievement : public GameFact {
    ENGINE_CLASS(SkipjackAchievement)
  public:
    SkipjackAchievement() : GameFact(ConditionEvent::Skipjack) {}

    void PrepareEvent() override;
    void HandleLevelSwitched(int chapter, int level);
    void HandleCollided(const engine::RaycastHit2D& hit);
    void HandleJump();

    static constexpr int kJumps = 10;

  private:
    int _jumps = 0;
};

}  // namespace game
