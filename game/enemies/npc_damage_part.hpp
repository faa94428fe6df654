#pragma once

#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/physics/collider_2d.hpp"
#include "game/enemies/npc.hpp"

namespace game {

// An attack hit box of an enemy or boss (claws, a weapon, a cloud): an inert adversary of kind
// Damage with hit points and damage of its own, whose collider its owner switches on and off.
// Sword hits, knock-back and transitions do nothing to it.
class NPCDamagePart : public NPC {
    ENGINE_CLASS(NPCDamagePart)
  public:
    // Switch the collider off at start.
    bool NeedInactiveOnStart = true;

    void Start() override;

    // Enables and disables the collider.
    void SetActive();
    void SetInactive();

    NPCtype Type() const override { return _type; }
    void SetType(NPCtype value) override { _type = value; }
    int HitPoints() const override { return _hitPoints; }
    void SetHitPoints(int value) override { _hitPoints = value; }
    int Damage() const override { return _damage; }
    void SetDamage(int value) override { _damage = value; }
    engine::GameObject* Object() const override { return GetGameObject(); }
    float LastDamageTime() const override { return 0; }
    void SetLastDamageTime(float) override {}
    bool CanBounce() const override { return false; }
    void SetTransition(Transition) override {}
    void ApplyDamageWithDelay(int, float) override {}
    void MoveFromPlayerRunHit(engine::Vector3) override {}

  private:
    int _hitPoints = 0;
    int _damage = 0;  // owners usually copy their own damage in at start
    NPCtype _type = NPCtype::Damage;
    // The collider on its own object when the scene leaves it empty.
    engine::Handle<engine::Collider2D> _collider2D;
};

}  // namespace game
