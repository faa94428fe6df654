#pragma once

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "game/foundation/fsm_types.hpp"

namespace engine {
class SkeletonAnimation;
class Transform;
}  // namespace engine

namespace game {

// What the checkpoint snapshots use of the hero (FSMCharacterControl), which is built on this
// library and so cannot be named here. The hero registers itself when it comes alive.
class SnapshotHero {
  public:
    virtual ~SnapshotHero() = default;

    virtual int GetLives() const = 0;
    virtual void SetLives(int lives) = 0;
    virtual void SetHitPoints(int hitPoints) = 0;
    virtual engine::Transform* GetHeroTransform() const = 0;
    // The respawn point.
    virtual engine::Vector3 GetStartPosition() const = 0;
    // LastHitY of the four leg and foot ground constraints.
    virtual void SetLegConstraintsLastHitY(float y) = 0;
    virtual void SetTransition(Transition transition) = 0;
    // Null when the hero has none.
    virtual engine::SkeletonAnimation* GetAnimationSystem() const = 0;
    // Redraws the HUD's hearts from the hero's lives.
    virtual void UpdateHitpointIndicatiors() = 0;

    // The living hero, or null (none yet, or its object was destroyed).
    static SnapshotHero* Instance();
    // Called by the hero; `life` is the hero's component, whose destroy unregisters it.
    static void SetInstance(SnapshotHero* hero, const engine::Object* life);
};

}  // namespace game
