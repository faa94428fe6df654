#pragma once

#include <span>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/containers.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/tilemap/tile_map_data.hpp"
#include "engine/tilemap/tilemap.hpp"
#include "game/enemies/grid_path_finder.hpp"
#include "game/enemies/npc.hpp"

namespace game {

// Waypoints in world coordinates; the next one is the LAST element. A shared list: a running
// move removes its waypoint from the list it was given, even after the flier took a new one.
using FlightPath = engine::Shared<std::vector<engine::Vector2>>;

// What the shared chase steps did in one physics step.
enum class FlierChaseStep {
    Busy,      // a timed move runs: nothing was done
    InSight,   // nothing of the level lies between flier and hero: the state steers itself
    PathMove,  // a move to the next waypoint began (kPathMoveTime)
    Fallback,  // no way was found: a move half a cell up or down began (kFallbackMoveTime)
    NoMove,    // the hero is off the map or the flier off the grid: the step ends here
};

struct FlightOptions {
    // World units above the flier where its search for the hero starts.
    float pathStartLift = 0;
    // When set, a waypoint move stops once this reads false, leaving IsInTimedMovement set and
    // its list untouched.
    const bool* alive = nullptr;
};

// The flight of the flying enemies: the grid search to the hero, the timed waypoint mover, direct
// flight, and the chase steps their chase states share.
//
// A plain mixin, not a component: a flier derives from NPC (its declared base, which the
// checkpoint snapshot reads) and from this, handing over itself and its options,
//
//   class Bee : public NPC, public GridFlier {
//     public:
//       Bee() : GridFlier(*this, {0.0f, &IS_ALIVE}) {}
//   };
//   void Bee::Reflect(engine::ClassBuilder<Bee>& c) { ReflectFlight(c); ... }
//
// and calls FindMap() at start. Positions are world positions unless named local.
class GridFlier {
  public:
    static constexpr float kPathMoveTime = 0.5f;      // seconds per waypoint
    static constexpr float kFallbackMoveTime = 0.3f;  // the half-cell move when no way is found
    static constexpr float kSpreadDistance = 1.0f;    // chasers nearer than this hop apart
    static constexpr float kSpreadHopTime = 0.5f;
    static constexpr float kRebuildDistance = 1.0f;  // hero moves beyond this rebuild the path
    static constexpr float kHeroGoalLift = 1.5f;     // the goal cell, in cells above the hero

    // The tile map on the object tagged "Map" (FindMap).
    engine::Handle<engine::Tilemap> Map;
    // Grid path waypoints; none until a search sets it.
    FlightPath CurrentFollow;
    // From a MoveTo call until its movement sequence ends.
    bool IsInTimedMovement = false;
    // Direct-flight velocity (units per second); knock-back writes it too.
    engine::Vector3 Velocity;
    float RunSpeed = 8;        // units per second
    float GroundDamping = 20;  // velocity blend rate, per second

    // Registers the flight fields on the flier's class.
    template <class T>
    static void ReflectFlight(engine::ClassBuilder<T>& c) {
        c.Field("IsInTimedMovement", &GridFlier::IsInTimedMovement);
        c.Field("Velocity", &GridFlier::Velocity);
        c.Field("RunSpeed", &GridFlier::RunSpeed);
        c.Field("GroundDamping", &GridFlier::GroundDamping);
    }

    // Takes the tile map of the object tagged "Map"; logs when there is none.
    void FindMap();

    // (lowest cell index x, lowest cell index y) of the map; (0, 0) without one.
    engine::CellCoord MinOffset() const;
    // Grid coordinates of a world point, not yet truncated: map-local position / cell size -
    // MinOffset(). The map must exist.
    engine::Vector2 WorldToGrid(engine::Vector3 world) const;

    // Searches the grid (grid coordinates) and sets CurrentFollow: the way in world waypoints
    // when the goal is reached, none when the open list ran empty, unchanged otherwise (a solid
    // goal, the iteration limit, a start off the grid, no map; the last two count as
    // OutsideGrid, after which the calling step makes no move).
    GridPathFinder::Outcome AStar(engine::Vector2 start, engine::Vector2 goal,
                                  engine::CellCoord minOffset);
    // AStar from the flier (lifted by FlightOptions::pathStartLift) to the cell one and a half
    // cells above the hero.
    GridPathFinder::Outcome BuildPathFromNpcToPlayer(engine::Vector3 heroPosition);
    // World waypoints (cell centres) of grid cells, in the same order.
    FlightPath TransformFoundPathToWorldSpace(const std::vector<engine::CellCoord>& cells,
                                              engine::CellCoord minOffset) const;

    // Turns to face `moveTo` and starts MovementToPoint: `t` seconds of game time to get there
    // whatever the distance. Its first step runs inside this call, later ones at the end of
    // each frame; at the end the flier stands on `moveTo`, the last waypoint of `movementList`
    // (if given) is removed and IsInTimedMovement is cleared.
    void MoveTo(FlightPath movementList, engine::Vector3 moveTo, float t);

    // Turns to face `target` (a positive horizontal scale faces left); true when it turned.
    bool FaceTowards(engine::Vector3 target);
    // The hero's ChasingPlayerNpcs: the chase states join it on entering and leave it on leaving.
    void JoinChasers();
    void LeaveChasers();

    // One physics step of direct flight along a 2D direction.
    void Fly(engine::Vector2 normalizedDirection);

    // Shared chase step 1: hops away (kSpreadHopTime) from every other live chaser nearer than
    // kSpreadDistance, once each.
    void SpreadOut(std::span<const engine::Handle<NPC>> chasers);
    // Shared chase steps 2 and 3: the line of sight to the hero over `heroDistance` on the layer
    // "Map", then, when it is blocked, the grid path. `cachedPlayerPosition` is the chase
    // state's hero position of the last rebuild.
    FlierChaseStep FollowHero(engine::Vector3 heroPosition, float heroDistance,
                              engine::Vector2& cachedPlayerPosition);
    // The three shared chase steps in order, while no timed move runs.
    FlierChaseStep ChaseSteps(engine::Vector3 heroPosition,
                              std::span<const engine::Handle<NPC>> chasers, float heroDistance,
                              engine::Vector2& cachedPlayerPosition);

    // For the flier's OnEnable: switching its object off stopped any running move, so nothing
    // would clear IsInTimedMovement and the flier would hang in the air for good.
    void FlierSwitchedOn() { IsInTimedMovement = false; }
    // Stops a running move where it is and clears IsInTimedMovement.
    void StopMove();

  protected:
    GridFlier(engine::ScriptComponent& host, FlightOptions options)
        : host_(host), options_(options) {}
    ~GridFlier() = default;
    GridFlier(const GridFlier&) = delete;
    GridFlier& operator=(const GridFlier&) = delete;

  private:
    engine::Sequence MovementToPoint(FlightPath movementList, engine::Vector3 moveTo, float t);
    engine::Transform* Body() const;

    // One finder serves every flier (main thread only): its work arrays stay warm.
    static GridPathFinder& Finder();

    engine::ScriptComponent& host_;
    FlightOptions options_;
};

}  // namespace game
