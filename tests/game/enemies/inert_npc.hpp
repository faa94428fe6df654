#pragma once

#include "engine/core/game_object.hpp"
#include "game/enemies/npc.hpp"

namespace game::tests {

// An enemy that answers every enemy member with a fixed value and does nothing, for tests and
// benchmarks that only need something to count as an enemy.
class InertNpc : public NPC {
  public:
    NPCtype Type() const override { return NPCtype::Small; }
    void SetType(NPCtype) override {}
    int HitPoints() const override { return 1; }
    void SetHitPoints(int) override {}
    int Damage() const override { return 1; }
    void SetDamage(int) override {}
    engine::GameObject* Object() const override { return GetGameObject(); }
    float LastDamageTime() const override { return 0; }
    void SetLastDamageTime(float) override {}
    bool CanBounce() const override { return bounces_; }
    void SetTransition(Transition) override {}
    void ApplyDamageWithDelay(int, float) override {}
    void MoveFromPlayerRunHit(engine::Vector3) override {}

  protected:
    explicit InertNpc(bool bounces = false) : bounces_(bounces) {}

  private:
    bool bounces_;
};

}  // namespace game::tests
