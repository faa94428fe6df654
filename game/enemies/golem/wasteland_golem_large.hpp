#pragma once

#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "game/enemies/npc.hpp"
#include "game/enemies/walker_states.hpp"
#include "game/enemies/walking_enemy_kit.hpp"
#include "game/foundation/fsm_state.hpp"

namespace game {

// The large brawler of the desert chapter. It idles, then walks its patrol path until it sees
// the hero about 1.4 units above its feet within 5 units; it runs after him at twice its walking
// speed and punches within 3 units ("attack_1" or "attack_2" on level ground, always "attack_1"
// on a slope), its fists live from the punch's start to "HitAnimationFinished". It runs once per
// frame, never rebuilds its path in the air, and dies as a ragdoll pushed away from the sword.
class Wasteland_Golem_Large : public NPC, public WalkingEnemyKit {
    ENGINE_CLASS(Wasteland_Golem_Large)
    ENEMY_KIT_MEMBERS()
  public:
    static constexpr const char* HitAnimationFinishedEventName = "HitAnimationFinished";
    static constexpr const char* HitEventName = "hit";
    static constexpr const char* DeathEventName = "death";
    static constexpr const char* StepEventName = "Step";
    static constexpr float PunchRange = 3;
    // Beyond this slope (degrees) the punch is always the first; the blow tilts beyond TiltSlope.
    static constexpr float LevelSlope = 5;
    static constexpr float TiltSlope = 10;
    static constexpr float TiltTime = 0.4f;
    static constexpr float DeathFade = 2.5f;

    // Removed when the golem dies.
    engine::Handle<engine::GameObject> ShieldObject;
    // Its walking speed, taken from RunSpeed at start; a snapshot never holds the chase's double.
    float walkingSpeed = 4;

    Wasteland_Golem_Large();

    void MakeFSM() override;
    void BuildPath() override;
    void Death() override;
    void MoveFromPlayerRunHit(engine::Vector3 d) override { BoxKnockBack(d); }
    void LivingRestore() override;
    void Update() override;
    // Tilts the golem by `rot` degrees at once and rights it over `time` seconds.
    engine::Sequence RatateInTime(float rot, float time);
    void RotateToFloor();
    // The punch: "attack_1" on a slope, else one of the two at random; fists on.
    void Punch();

  protected:
    // It runs on the frame, not on the physics step.
    void PhysicsStep() override {}
    void KitStart() override;
    void HandleEvent(engine::TrackEntry* entry, const engine::SkeletonEvent& e) override;

  private:
    bool deathRan_ = false;
};

// Idles for 3 to 10 s, then walks; the sight test runs every frame as well.
using WastelandGolemLargeIdleState = WalkerIdleState;

// Walks to and fro between the path's points for as long as it sees nobody, turning about at
// each point.
class WastelandGolemLargeWalkState final : public FSMState {
  public:
    explicit WastelandGolemLargeWalkState(Wasteland_Golem_Large& owner);
    void DoBeforeEntering() override;
    void Reason() override;
    void Act() override;

  private:
    Wasteland_Golem_Large& _golem;
};

// Runs at the hero at twice the walking speed and punches within PunchRange; the punch ends at
// "HitAnimationFinished". Leaving puts the walking speed back and the fists off.
class WastelandGolemLargeChaseState final : public WalkerChaseState {
  public:
    explicit WastelandGolemLargeChaseState(Wasteland_Golem_Large& owner);
    void DoBeforeEntering() override;
    void DoBeforeLeaving() override;

  protected:
    void Attack() override;

  private:
    Wasteland_Golem_Large& _golem;
};

using WastelandGolemLargeDamagedState = WalkerDamagedState;

}  // namespace game
