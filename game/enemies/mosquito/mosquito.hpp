#pragma once

#include "engine/core/containers.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"
#include "game/enemies/enemy_kit.hpp"
#include "game/enemies/grid_flier.hpp"
#include "game/enemies/npc.hpp"
#include "game/foundation/fsm_state.hpp"
#include "game/foundation/sound_loop_additional_event.hpp"

namespace game {

// A flying enemy: it hovers, then patrols between PatrolPoint1 and PatrolPoint2 (straight, or
// along a grid path round level geometry). Within SeePlayerDistance it turns to the hero and
// chases: through the grid while level geometry lies between them, else it flies to a spot
// beside and above the hero, and from its attack band (RetreatRadius .. StartAttackDistance,
// measured from 1.12 above it) it attacks with its damage parts on. Losing the hero sends it back
// to its patrol path.
class Mosquito : public NPC, public EnemyKit, public GridFlier {
    ENGINE_CLASS(Mosquito)
    ENEMY_KIT_MEMBERS()
  public:
    static constexpr float SearchLift = 1.12f;  // the chase measures and searches from here
    static constexpr float PatrolArrival = 0.3f;
    static constexpr float PatrolSlowDown = 2.5f;  // "4.Fine" within this of the patrol point
    static constexpr float SlowFactor = 0.75f;
    static constexpr float SideRayLength = 2.5f;
    static constexpr float BackToChaseTime = 0.4f;
    static constexpr float DeathWait = 1.5f;

    float SeePlayerDistance = 10;
    float StartAttackDistance = 4;
    float RetreatRadius = 3;
    float AttackAnimationSpeed = 1;
    // The patrol points in world coordinates; empty when no way joins the patrol ends.
    engine::List<engine::Vector2> path;
    int currentPoint = 0;
    // While "1.Reaction" or "5.Attack" plays: the chase does nothing.
    bool MovementBlocked = false;
    engine::Handle<engine::Transform> PatrolPoint1;
    engine::Handle<engine::Transform> PatrolPoint2;

    Mosquito();

    void MakeFSM() override;
    void CheckpointActivation() override;
    void MoveFromPlayerRunHit(engine::Vector3 d) override { Velocity = d; }

    // The sight test of the idle and patrol states: within SeePlayerDistance it turns to the
    // hero (the turn also advances currentPoint) and asks for the chase.
    bool SightTest();
    void AdvancePoint();
    engine::Vector2 Position2D() const;
    // A ray on the layer "Map" from `from` to `to` hits level geometry.
    static bool Blocked(engine::Vector2 from, engine::Vector2 to);
    void SetDamageParts(bool active);
    SoundLoopAdditionalEvent& SoundLoopEvent();

  protected:
    void KitStart() override;
    void KitSwitchedOn() override { FlierSwitchedOn(); }
    void HandleCompleteEvent(engine::TrackEntry* entry) override;
    void HandleStartEvent(engine::TrackEntry* entry) override;

  private:
    void BuildPatrolPath();

    SoundLoopAdditionalEvent _soundLoopEvent;
};

class MosquitoIdleState final : public FSMState {
  public:
    explicit MosquitoIdleState(Mosquito& owner);
    void DoBeforeEntering() override;
    void Reason() override;
    void Act() override {}

    float nextIdle = 0;
    float time = 0;

  private:
    Mosquito& npc;
};

class MosquitoPatrolState final : public FSMState {
  public:
    explicit MosquitoPatrolState(Mosquito& owner);
    void DoBeforeEntering() override;
    void DoBeforeLeaving() override {}
    void Reason() override { npc.SightTest(); }
    void Act() override;

    int _cyclesCount = 0;
    int _cyclesToIdle = 0;
    bool _returningToPath = false;
    FlightPath _returningPath;
    bool _reverceFollow = false;

  private:
    void ReturnToPath();
    void FlyBetweenTwoPoints();
    void WalkGridPath();

    Mosquito& npc;
    // The end of the path it returns to.
    engine::Vector2 returnEnd_;
};

class MosquitoDamagedState final : public FSMState {
  public:
    explicit MosquitoDamagedState(Mosquito& owner);
    void DoBeforeEntering() override;
    void Reason() override;
    void Act() override {}

    float time = 0;

  private:
    Mosquito& npc;
};

class MosquitoChasePlayerState final : public FSMState {
  public:
    explicit MosquitoChasePlayerState(Mosquito& owner);
    void DoBeforeEntering() override;
    void DoBeforeLeaving() override;
    void Reason() override;
    void Act() override;

    bool _reacted = false;
    engine::Vector2 _cachedPlayerPosition;

  private:
    Mosquito& npc;
};

}  // namespace game
