#pragma once

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/physics/collider_2d.hpp"
#include "game/enemies/npc.hpp"

namespace game {

// The hero's sword hit box, on the hero's child object named "SwordColliders" (the hero's
// Sword). The skeletal events of a swing switch it on and off through IsActive: on, it enables
// the collider of the hero's current state (the regular one on the ground, the jump one in a
// jump); off, both. Each contact then hits an enemy part (at most once per HitInterval per
// enemy, with a knock-back unless the part is static), opens a coin box or breaks a breakable.
class SwordController : public engine::ScriptComponent {
    ENGINE_CLASS(SwordController)
  public:
    // An enemy takes at most one sword hit in this many game seconds.
    static constexpr float HitInterval = 0.2f;
    // The knock-back moves the enemy for this many seconds.
    static constexpr float KnockBackTime = 0.3f;
    // Downward part of the knock-back direction.
    static constexpr float KnockBackDown = -0.1f;
    // Speed factor of the hero's push-back.
    static constexpr float FallbackSpeed = 2;

    engine::Handle<engine::Collider2D> RegularCollider2D;
    engine::Handle<engine::Collider2D> JumpHitCollider2D;
    // A swing hit an enemy; read and cleared at the end of the swing.
    bool WasHitted = false;
    // Raised with "IsActive" on every write of IsActive.
    engine::PropertyChangedEvent PropertyChanged;

    bool IsActive() const { return isActive; }
    void SetIsActive(bool value);

    void Start() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    // A staying breakable is broken again (it breaks once).
    void OnTriggerStay2D(engine::Collider2D* other) override;

    // Knock-back: moves `npc` by `vel` x time step x the hero's NPCMovementOnHit every frame for
    // KnockBackTime; ends early once the enemy is gone.
    engine::Sequence MoveNPCDueToPlayer(engine::Handle<NPC> npc, engine::Vector2 vel);
    // Pushes the hero against `direction` for `time` seconds with that side blocked.
    engine::Sequence PlayerFallback(engine::Vector3 direction, float time);

  private:
    void OnPropertyChanged(const std::string& property);

    bool isActive = false;
    engine::Handle<engine::Collider2D> _collider;
};

}  // namespace game
