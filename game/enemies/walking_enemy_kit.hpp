#pragma once

#include "engine/core/containers.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/physics/character_controller_2d.hpp"
#include "engine/tilemap/tilemap.hpp"
#include "game/enemies/enemy_kit.hpp"

namespace game {

// When a walker notices the hero (dy = hero y - enemy y, both strict), before the ray test.
struct SightRule {
    float dyMin = -0.5f;
    float dyMax = 0.5f;
    float distance = 5;
    // The "Map" ray towards the hero starts this high above the enemy's position.
    float rayHeight = 0;
    // A hero hidden behind "Map" ends the idle or patrol state's Reason for that step (no timer
    // test).
    bool hiddenEndsReason = false;
};

// What the rays of a patrol-path build found around the ground below the enemy (rays on "Map").
struct PlatformProbe {
    engine::Vector2 ground;  // where the ray down hit
    engine::Vector2 cell;    // the tile map's cell size
    bool rightWall = false;  // the ray to the right hit, at rightWallX
    bool leftWall = false;
    float rightWallX = 0;
    float leftWallX = 0;
    bool rightLedge = false;  // a probe on that side found no ground, at rightLedgeX
    bool leftLedge = false;
    float rightLedgeX = 0;
    float leftLedgeX = 0;
    // Where a side without ledge and wall ends: the last probe's x.
    float OpenRight() const;
    float OpenLeft() const;
};

// What the sight test found: the hero out of the rule, hidden behind "Map", or seen.
enum class Sighting { NotSeen, Hidden, Seen };

// The values in which the walkers' copies of the ground kit differ.
struct WalkingKitOptions {
    // Airborne longer than this (seconds) rebuilds path and machine on every physics step.
    float rebuildAfterAirborne = 1.0f;
    // The patrol ends sit this far inside the obstacle: cellInset x cell width + scaleInset x the
    // signed horizontal scale.
    float cellInset = 0.5f;
    float scaleInset = 0.5f;
    // An enemy tagged "NPC" entering one of the walker's triggers (its hit box, which sits on its
    // body) turns a patrolling walker.
    bool turnAtEnemies = true;
    // The machine and the movement run once per rendered frame on the frame's step (FrameStep,
    // called from the enemy's Update), the movement's smoothing included; else on the physics
    // step.
    bool perFrame = false;
    // Start takes the controller from the enemy's own object; else the scene must set it, and
    // without one the enemy's step does nothing (logged once).
    bool findController = true;
    // The step stops with the enemy's death.
    bool stopsWhenDead = false;
};

// The kit of the walking enemies, on top of EnemyKit: ground movement with damping and gravity
// (Move), the two-point patrol path found by ray casts on "Map" (BuildPath), the sight test, the
// facing rule, the two knock-back probes, the turn at other enemies, and the physics step that
// rebuilds after a long fall. Facing: a positive horizontal scale faces left.
//
// The shared walker states (idle, patrol, chase, damaged) are in walker_states.hpp.
class WalkingEnemyKit : public EnemyKit {
  public:
    static constexpr float HeroLostDistance = 10;  // a chase ends beyond this
    static constexpr float HeroLostHeight = 2;     // or beyond this height difference
    static constexpr float ChaseSpeed = 2;         // normalised run speed of a chase
    static constexpr int LedgeProbes = 50;
    static constexpr float WallRayLength = 100;
    static constexpr float GroundRayLength = 100;
    static constexpr float KnockBackProbe = 0.1f;

    bool CanPatrol = true;
    float Gravity = -25;       // units per second squared
    float RunSpeed = 4;        // units per second at a normalised speed of 1
    float GroundDamping = 20;  // horizontal smoothing rates, per second
    float InAirDamping = 5;
    engine::Vector3 Velocity;
    float NotGroundedTime = 0;
    // Set while an alarm or attack animation plays; the chase does nothing meanwhile.
    bool MovementBlocked = false;
    // Patrol points; two after BuildPath (a scene path is used once).
    engine::Array<engine::Vector3> path;
    int currentPoint = 0;
    bool _firstInitPath = true;
    engine::Handle<engine::CharacterController2D> Controller;
    engine::Handle<engine::Tilemap> Map;

    template <class T>
    static void ReflectWalkingKit(engine::ClassBuilder<T>& c) {
        ReflectKit(c);
        c.Field("path", &WalkingEnemyKit::path)
            .Field("currentPoint", &WalkingEnemyKit::currentPoint)
            .Field("CanPatrol", &WalkingEnemyKit::CanPatrol)
            .Field("Gravity", &WalkingEnemyKit::Gravity)
            .Field("RunSpeed", &WalkingEnemyKit::RunSpeed)
            .Field("GroundDamping", &WalkingEnemyKit::GroundDamping)
            .Field("InAirDamping", &WalkingEnemyKit::InAirDamping)
            .Field("Velocity", &WalkingEnemyKit::Velocity)
            .Field("NotGroundedTime", &WalkingEnemyKit::NotGroundedTime)
            .Field("Controller", &WalkingEnemyKit::Controller)
            .Field("Map", &WalkingEnemyKit::Map)
            .Field("MovementBlocked", &WalkingEnemyKit::MovementBlocked)
            .Field("_firstInitPath", &WalkingEnemyKit::_firstInitPath, engine::Private);
    }

    // One movement step at a normalised horizontal speed (-1..1, 0 stands).
    void Move(float normalizedHorizontalSpeed);
    void BuildPath() override;
    // The enemy's death steps, run by the damaged state between the shake and the sound.
    virtual void Death() = 0;

    // The sight test of the idle and patrol states: the hero within the rule and no "Map"
    // between; an enemy facing away turns and takes the next patrol point. True: SawPlayer.
    bool SightTest(const SightRule& rule);
    // The same test, telling a hidden hero from one out of the rule.
    Sighting Look(const SightRule& rule);
    // The chase is over: the hero beyond HeroLostDistance or HeroLostHeight.
    bool HeroLost();
    // The same with the height measured from `bandCentre` above the enemy, against `band`.
    bool HeroLost(float bandCentre, float band);
    // Turns towards a point (facing rule) / towards the hero when facing away.
    void FaceTowards(float x);
    void FaceHero();
    // Negates the horizontal scale.
    void Turn();
    void NextPoint();
    // The current patrol point; false when there is none.
    bool PatrolPoint(engine::Vector3& point) const;
    // The horizontal part of the normalised 3D direction to the hero (0 without one).
    float HeroDirectionX();

    // Knock-back steps: the ledge probe at the bottom corner on the side of the push (a refused
    // push stops the controller's horizontal motion), and the box probe one box further out.
    void LedgeKnockBack(engine::Vector3 d);
    void BoxKnockBack(engine::Vector3 d);

    // The rays of a path build from the enemy's position: false without a tile map or without
    // ground within GroundRayLength below. The wall rays start above the ground by the enemy's
    // world vertical scale (right) and local vertical scale (left), or both by the local one.
    bool ProbePlatform(PlatformProbe& out, bool lossyRightWall = true);
    // The first steps of every path build: nothing without a tile map; a scene path stays on the
    // first build (when `keepScenePath`); otherwise the path becomes two copies of the position
    // and the platform is probed. True when the caller lays the two ends from `probe`.
    bool StartPath(PlatformProbe& probe, bool keepScenePath = true, bool lossyRightWall = true);
    // The tile below the lower left corner of the controller's box, `depth` under it, is empty
    // (false without a controller box).
    bool NoGroundBelowLowerLeft(float depth);

    // Tile data of the map at a world point is empty (a point off the map reads empty; no map
    // reads as ground).
    bool NoGroundAt(engine::Vector3 world);

    // Every damage part off.
    void DamagePartsOff();
    void DamagePartsOn();

  protected:
    WalkingEnemyKit(NPC& host, EnemyKitOptions options, WalkingKitOptions walk)
        : EnemyKit(host, options), walk_(walk) {}

    void PhysicsStep() override;
    // The per-frame step of a walker with perFrame.
    void FrameStep();
    void KitTriggerEnter(engine::Collider2D* other) override;
    void KitAwake() override;
    void KitStart() override;

  private:
    void Step(float dt);

    WalkingKitOptions walk_;
};

}  // namespace game
