#pragma once

#include <limits>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"
#include "game/enemies/npc_type.hpp"
#include "game/foundation/fsm_types.hpp"

namespace game {

// Hit points after a hit of `damage`, stopping at the int range instead of overflowing: the
// earlier hero's shot deals the int maximum, and some enemies take one hit twice.
constexpr int SubtractHitPoints(int hitPoints, int damage) {
    const long long left = static_cast<long long>(hitPoints) - damage;
    if (left < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (left > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(left);
}

// Base of every enemy, boss and damage part: the members through which the rest of the game
// reaches an adversary without knowing its class. It holds no state of its own.
//
// Adversary classes derive from it directly (shared behaviour comes by composition):
// checkpoint snapshots pack only components whose class's direct base is this one (or the
// script base or the level-object base).
class NPC : public engine::ScriptComponent {
    ENGINE_CLASS(NPC)
  public:
    using OnDeath = engine::Event<>;
    // Raised once by a regular enemy when it dies (bosses have their own death events).
    static OnDeath OnNPCDiedDelegate;

    virtual NPCtype Type() const = 0;
    virtual void SetType(NPCtype value) = 0;
    // 0 or less means dead.
    virtual int HitPoints() const = 0;
    virtual void SetHitPoints(int value) = 0;
    // What its hit colliders deal; below 1 they never hurt the hero by contact.
    virtual int Damage() const = 0;
    virtual void SetDamage(int value) = 0;
    // The scene object the adversary sits on (the stomp squashes its local scale).
    virtual engine::GameObject* Object() const = 0;
    // Game time of the last sword hit, in seconds.
    virtual float LastDamageTime() const = 0;
    virtual void SetLastDamageTime(float value) = 0;
    // The stomping hero squashes the adversary's object.
    virtual bool CanBounce() const = 0;
    // Asks the adversary's state machine to perform a transition.
    virtual void SetTransition(Transition transition) = 0;
    // The one entry for damage from the hero; `delay` in seconds.
    virtual void ApplyDamageWithDelay(int damage, float delay) = 0;
    // One knock-back step after a sword hit (z is 0).
    virtual void MoveFromPlayerRunHit(engine::Vector3 displacement) = 0;
};

}  // namespace game

// Inside the body of an NPC class that keeps the members in fields of these names (`_type`,
// `_hitPoints`, `_damage`, `_canBounce`) and the last sword hit's time in `stamp`: the accessors
// of the NPC members. Leaves the class body public.
#define NPC_FIELD_ACCESSORS(stamp)                  \
  public:                                           \
    ::game::NPCtype Type() const override {         \
        return _type;                               \
    }                                               \
    void SetType(::game::NPCtype value) override {  \
        _type = value;                              \
    }                                               \
    int HitPoints() const override {                \
        return _hitPoints;                          \
    }                                               \
    void SetHitPoints(int value) override {         \
        _hitPoints = value;                         \
    }                                               \
    int Damage() const override {                   \
        return _damage;                             \
    }                                               \
    void SetDamage(int value) override {            \
        _damage = value;                            \
    }                                               \
    ::engine::GameObject* Object() const override { \
        return GetGameObject();                     \
    }                                               \
    float LastDamageTime() const override {         \
        return stamp;                               \
    }                                               \
    void SetLastDamageTime(float value) override {  \
        stamp = value;                              \
    }                                               \
    bool CanBounce() const override {               \
        return _canBounce;                          \
    }
