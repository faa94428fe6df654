/*
 * Brings a flier to the hero along a grid path of cell centres, flown one timed move at a time,
 * and leaves the steering to the chase state while the line to him is clear. FindMap has to run
 * first, because the map converts positions between world and grid. A chase step that finds no
 * move running spreads the flier from its neighbours, tests the line of sight and, if it is
 * blocked, searches when needed and hands the last waypoint to MoveTo. The movement sequence
 * removes that waypoint on arrival and clears IsInTimedMovement, which lets the next chase step
 * through.
 */
#include "game/enemies/grid_flier.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/random.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/physics_2d.hpp"
#include "game/player/fsm_character_control.hpp"

namespace game {

using engine::CellCoord;
using engine::Mathf;
using engine::Vector2;
using engine::Vector3;

GridPathFinder& GridFlier::Finder() {
    static GridPathFinder finder;
    return finder;
}

engine::Transform* GridFlier::Body() const {
    return host_.GetTransform();
}

void GridFlier::FindMap() {
    engine::GameObject* holder = engine::GameObject::FindWithTag("Map");
    Map = holder != nullptr ? holder->GetComponent<engine::Tilemap>() : nullptr;
    if (!Map) engine::Log::Error(host_.Name() + ": no tile map on an object tagged \"Map\"");
}

CellCoord GridFlier::MinOffset() const {
    const engine::Tilemap* map = Map.Get();
    if (map == nullptr) return {0, 0};
    return {map->GetGridBounds().xMin, map->GetGridBounds().yMin};
}

Vector2 GridFlier::WorldToGrid(Vector3 world) const {
    const engine::Tilemap& map = *Map.Get();
    const CellCoord min = MinOffset();
    const Vector3 local = map.WorldToLocal(world);
    // Subtracting the lowest cell index makes the grid start at 0 even where the map has negative
    // cells: with cell size 1 and lowest index -12, local x -9.5 becomes 2.5, which the finder
    // truncates to column 2.
    return {local.x / map.CellSize().x - static_cast<float>(min.x),
            local.y / map.CellSize().y - static_cast<float>(min.y)};
}

GridPathFinder::Outcome GridFlier::AStar(Vector2 start, Vector2 goal, CellCoord minOffset) {
    const engine::Tilemap* map = Map.Get();
    if (map == nullptr) return GridPathFinder::Outcome::OutsideGrid;
    GridPathFinder::Result result = Finder().Search(*map, start, goal, minOffset);
    switch (result.outcome) {
        case GridPathFinder::Outcome::Found:
            CurrentFollow = TransformFoundPathToWorldSpace(result.cells, minOffset);
            break;
        case GridPathFinder::Outcome::NoPath:
            CurrentFollow = nullptr;
            break;
        default:  // a search that stopped early leaves the old path to follow
            break;
    }
    return result.outcome;
}

GridPathFinder::Outcome GridFlier::BuildPathFromNpcToPlayer(Vector3 heroPosition) {
    const engine::Tilemap* map = Map.Get();
    if (map == nullptr) return GridPathFinder::Outcome::OutsideGrid;
    const Vector3 position = Body()->Position();
    const Vector2 start(WorldToGrid(position).x,
                        WorldToGrid(position + Vector3(0, options_.pathStartLift, 0)).y);
    // Only the height is taken from the raised point; the column comes from the hero's own
    // position.
    const Vector2 goal(
        WorldToGrid(heroPosition).x,
        WorldToGrid(heroPosition + Vector3(0, kHeroGoalLift * map->CellSize().y, 0)).y);
    return AStar(start, goal, MinOffset());
}

FlightPath GridFlier::TransformFoundPathToWorldSpace(const std::vector<CellCoord>& cells,
                                                     CellCoord minOffset) const {
    FlightPath path = FlightPath::Make();
    const engine::Tilemap* map = Map.Get();
    if (map == nullptr) return path;
    path->reserve(cells.size());
    // The finder lists cells from the goal back to the start, leaving both ends out. Keeping that
    // order makes the last element the nearest waypoint, so pop_back uses up the path in flying
    // order.
    for (CellCoord e : cells) {
        // Reverses WorldToGrid for the middle of the cell: column 2 with lowest index -12 gives
        // -9.5, which is then scaled by the cell size.
        Vector2 centre(static_cast<float>(e.x) + 0.5f + static_cast<float>(minOffset.x),
                       static_cast<float>(e.y) + 0.5f + static_cast<float>(minOffset.y));
        Vector2 local = GridPathFinder::GridPosToTilePos(*map, centre);
        path->push_back(Vector2(map->LocalToWorld(Vector3(local.x, local.y, 0))));
    }
    return path;
}

void GridFlier::MoveTo(FlightPath movementList, Vector3 moveTo, float t) {
    // Set before the sequence starts, because its first step runs inside StartSequence. With a `t`
    // of 0 it would finish there, and a flag set afterwards would stay on.
    IsInTimedMovement = true;
    FaceTowards(moveTo);
    host_.StartSequence("MovementToPoint", MovementToPoint(std::move(movementList), moveTo, t));
}

engine::Sequence GridFlier::MovementToPoint(FlightPath movementList, Vector3 moveTo, float t) {
    engine::Transform* body = Body();
    const Vector3 start = body->Position();
    float timer = 0;
    while (timer < t) {
        // Ending here skips the clearing of the flag, so ChaseSteps keeps answering Busy for a
        // dead flier.
        if (options_.alive != nullptr && !*options_.alive) co_return;
        const float u = timer / t;
        if (start.x == moveTo.x || start.y == moveTo.y) {
            body->SetPosition(start + (moveTo - start) * u);
        } else {
            // The vertical leads the horizontal.
            const float v = (std::sin(u * Mathf::PI / 2) + u) / 2;
            body->SetPosition(
                Vector3(start.x + (moveTo.x - start.x) * u, start.y + (moveTo.y - start.y) * v, 0));
        }
        timer += engine::Time::DeltaTime();
        co_await engine::EndOfFrame();
    }
    // The last pass of the loop still had u below 1, so the exact target is set here.
    body->SetPosition(moveTo);
    // Overlapping moves on one list may have used it up already.
    if (movementList && !movementList->empty()) movementList->pop_back();
    IsInTimedMovement = false;
}

bool GridFlier::FaceTowards(Vector3 target) {
    engine::Transform* body = Body();
    const Vector3 position = body->Position();
    Vector3 scale = body->LocalScale();
    // A target straight above or below turns nothing, which avoids flipping back and forth.
    if ((target.x < position.x && scale.x < 0) || (target.x > position.x && scale.x > 0)) {
        scale.x = -scale.x;
        body->SetLocalScale(scale);
        return true;
    }
    return false;
}

void GridFlier::JoinChasers() {
    if (FSMCharacterControl* hero = FSMCharacterControl::Instance.Get())
        hero->ChasingPlayerNpcs.Add(engine::Handle<NPC>(dynamic_cast<NPC*>(&host_)));
}

void GridFlier::LeaveChasers() {
    if (FSMCharacterControl* hero = FSMCharacterControl::Instance.Get())
        hero->ChasingPlayerNpcs.Remove(engine::Handle<NPC>(dynamic_cast<NPC*>(&host_)));
}

void GridFlier::StopMove() {
    host_.StopSequence("MovementToPoint");
    // A stopped sequence never reaches its own clearing line. Its waypoint also stays in the list,
    // so the path can be resumed.
    IsInTimedMovement = false;
}

void GridFlier::Fly(Vector2 direction) {
    const float dt = engine::Time::DeltaTime();
    // The share of the gap to the wanted velocity closed in this step: at a rate of 20 and a step
    // of 0.02 s it is 0.4, so from rest towards 8 the speed goes 3.2, then 5.12.
    const float k = GroundDamping * dt;
    Velocity.x = Mathf::Lerp(Velocity.x, RunSpeed * direction.x, k);
    Velocity.y = Mathf::Lerp(Velocity.y, RunSpeed * direction.y, k);
    Body()->Translate(Velocity * dt, engine::Space::World);
}

void GridFlier::SpreadOut(std::span<const engine::Handle<NPC>> chasers) {
    if (chasers.size() <= 1) return;
    for (const engine::Handle<NPC>& entry : chasers) {
        const NPC* other = entry.Get();
        if (other == nullptr || static_cast<const engine::ScriptComponent*>(other) == &host_)
            continue;
        const Vector3 position = Body()->Position();
        if (Vector2::Distance(Vector2(other->GetTransform()->Position()), Vector2(position)) >=
            kSpreadDistance)
            continue;
        // The offset is random on both axes and does not depend on where the neighbour is. The
        // null list keeps the hop from using up a path waypoint.
        const float r1 = engine::Random::Range(-1.0f, 1.0f);
        const float r2 = engine::Random::Range(-1.0f, 1.0f);
        MoveTo(nullptr, position + Vector3(r1, r2, 0), kSpreadHopTime);
    }
}

FlierChaseStep GridFlier::FollowHero(Vector3 heroPosition, float heroDistance,
                                     Vector2& cachedPlayerPosition) {
    const Vector2 self(Body()->Position());
    const Vector2 hero(heroPosition);
    static const engine::LayerMask kMapMask = engine::Layers::GetMask({"Map"});
    if (!engine::Physics2D::Raycast(self, hero - self, heroDistance, kMapMask))
        return FlierChaseStep::InSight;

    // A path is kept until it is used up or the hero has moved more than one unit since the last
    // rebuild: from (10, 2) to (10.8, 2.5) is 0.94 and keeps it, to (11, 2.5) is 1.12 and
    // rebuilds.
    if (!CurrentFollow || CurrentFollow->empty() ||
        Vector2::Distance(hero, cachedPlayerPosition) > kRebuildDistance) {
        const engine::Tilemap* map = Map.Get();
        if (map == nullptr || !map->ContainsWorld(Vector3(hero))) {
            engine::Log::Info("not in map");
            return FlierChaseStep::NoMove;
        }
        // Stored before the search, so when the search gives up or the goal is solid, a remaining
        // old path is flown on without a new search in every step.
        cachedPlayerPosition = hero;
        if (BuildPathFromNpcToPlayer(heroPosition) == GridPathFinder::Outcome::OutsideGrid)
            return FlierChaseStep::NoMove;
        // Null after NoPath, but empty also when the goal cell is the flier's own or a
        // neighbouring one, as the path leaves out both ends.
        if (!CurrentFollow || CurrentFollow->empty()) {
            engine::Log::Info("to player path is null");
            const Vector3 position = Body()->Position();
            const float half = map->CellSize().y / 2;
            const bool clearAbove =
                map->GetTileDataAtLocal(map->WorldToLocal(position + Vector3(0, 1, 0))) ==
                engine::kEmptyTile;
            const Vector2 waypoint(position.x, position.y + (clearAbove ? half : -half));
            // Wrapped in a list of its own so that arrival empties it and the next blocked step
            // searches again.
            CurrentFollow = FlightPath::Make(std::vector<Vector2>{waypoint});
            MoveTo(CurrentFollow, Vector3(waypoint), kFallbackMoveTime);
            return FlierChaseStep::Fallback;
        }
    }
    // The list cannot be empty here: it either passed the test above or was just filled by the
    // search.
    MoveTo(CurrentFollow, Vector3(CurrentFollow->back()), kPathMoveTime);
    return FlierChaseStep::PathMove;
}

FlierChaseStep GridFlier::ChaseSteps(Vector3 heroPosition,
                                     std::span<const engine::Handle<NPC>> chasers,
                                     float heroDistance, Vector2& cachedPlayerPosition) {
    // Tested once for both steps, so a hop begun by SpreadOut does not hold back FollowHero in the
    // same step.
    if (IsInTimedMovement) return FlierChaseStep::Busy;
    SpreadOut(chasers);
    return FollowHero(heroPosition, heroDistance, cachedPlayerPosition);
}

}  // namespace game
