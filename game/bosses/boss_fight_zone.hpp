#pragma once

#include <string>

#include "engine/anim/animator.hpp"
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collider_2d.hpp"
#include "game/enemies/npc.hpp"

namespace game {

class DoorOpenedByAction;
class Village_Boss_NPC;

// The village boss's arena trigger: when the hero walks in it shuts the door behind the hero,
// starts the boss music, opens `DoorToOpen`, shows the boss bar, starts the boss, moves the
// hero's respawn point to the hero and takes the fight's snapshots; then it removes its own
// trigger, so it fires once. `AreaMin` and `DoorToClose` bound the boss's ram.
class BossFightZone : public engine::ScriptComponent {
    ENGINE_CLASS(BossFightZone)
  public:
    engine::Handle<DoorOpenedByAction> DoorToClose;
    engine::Handle<DoorOpenedByAction> DoorToOpen;
    engine::Handle<Village_Boss_NPC> Boss;
    engine::Handle<engine::Transform> AreaMin;
    engine::Handle<engine::Transform> AreaMax;
    engine::Handle<engine::Animator> Animator;
    std::string AnimationToPlay;

    void OnTriggerEnter2D(engine::Collider2D* other) override;
    bool Fired() const { return _fired; }

  private:
    bool _fired = false;
};

// An extra hit collider of the village boss: passes hits on to the boss.
class VillageBossColliderHelper : public NPC {
    ENGINE_CLASS(VillageBossColliderHelper)
  public:
    engine::Handle<Village_Boss_NPC> ConnecterBossNpc;

    void Start() override;

    NPCtype Type() const override { return _type; }
    void SetType(NPCtype value) override { _type = value; }
    int HitPoints() const override { return _hitPoints; }
    void SetHitPoints(int value) override { _hitPoints = value; }
    int Damage() const override { return _damage; }
    void SetDamage(int value) override { _damage = value; }
    engine::GameObject* Object() const override { return GetGameObject(); }
    float LastDamageTime() const override { return _lastDamageTime; }
    void SetLastDamageTime(float value) override { _lastDamageTime = value; }
    bool CanBounce() const override { return false; }
    void SetTransition(Transition) override {}
    void ApplyDamageWithDelay(int damage, float delay) override;
    void MoveFromPlayerRunHit(engine::Vector3) override {}

  private:
    int _damage = 0;
    NPCtype _type = NPCtype::Boss;
    int _hitPoints = 0;
    float _lastDamageTime = 0;
};

}  // namespace game
