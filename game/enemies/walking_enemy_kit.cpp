/*
 * Moves a walking enemy and answers its states' questions about ground, walls and the hero. Awake
 * and Start find the tile map and the controller; then either the physics step or the frame step
 * calls Step, which updates the airborne time, runs the state machine and may rebuild path and
 * machine. The states call back into Move, Look, the facing methods and the patrol path. Velocity
 * and NotGroundedTime carry the motion from one step to the next, and path with currentPoint
 * carries the patrol.
 */
#include "game/enemies/walking_enemy_kit.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/engine.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/mathf.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/physics_2d.hpp"
#include "engine/tilemap/tile_map_data.hpp"

namespace game {

namespace {

using engine::Vector2;
using engine::Vector3;

engine::LayerMask MapMask() {
    return engine::Layers::GetMask({"Map"});
}

engine::RaycastHit2D MapRay(Vector2 origin, Vector2 direction, float length) {
    return engine::Physics2D::Raycast(origin, direction, length, MapMask());
}

// The first of the probes, stepping `step` from `from`, whose downward ray of `length` finds no
// ground: the ledge's x.
std::optional<float> Ledge(Vector2 from, float step, float length) {
    // Probe 0 stands at the start itself, so the last one is 49 steps away. A negative step
    // searches to the left.
    for (int i = 0; i < WalkingEnemyKit::LedgeProbes; ++i) {
        const Vector2 probe(from.x + step * static_cast<float>(i), from.y);
        if (!MapRay(probe, Vector2(0, -1), length)) return probe.x;
    }
    return std::nullopt;
}

}  // namespace

void WalkingEnemyKit::KitAwake() {
    EnemyKit::KitAwake();
    if (engine::GameObject* map = engine::GameObject::FindWithTag("Map"))
        Map = map->GetComponent<engine::Tilemap>();
}

void WalkingEnemyKit::KitStart() {
    // Set before the base start runs, so that whatever it triggers already finds the controller.
    if (walk_.findController) Controller = Host().GetComponent<engine::CharacterController2D>();
    EnemyKit::KitStart();
}

void WalkingEnemyKit::PhysicsStep() {
    // PhysicsStep and FrameStep test the same option in opposite ways, so just one of them
    // advances the walker.
    if (!walk_.perFrame) Step(engine::Time::FixedDeltaTime());
}

void WalkingEnemyKit::FrameStep() {
    if (walk_.perFrame) Step(engine::Time::DeltaTime());
}

void WalkingEnemyKit::Step(float dt) {
    if (!IsActive || (walk_.stopsWhenDead && !IS_ALIVE)) return;
    engine::CharacterController2D* controller = Controller.Get();
    if (controller == nullptr && !walk_.findController) {
        ReportMissing(NoController, "has no character controller; it does not move");
        return;
    }
    // Updated before the machine runs, because Move reads NotGroundedTime for its fall
    // acceleration.
    if (controller != nullptr && controller->IsGrounded()) {
        NotGroundedTime = 0;
    } else {
        NotGroundedTime += dt;
    }
    RunMachine();
    // The rebuild waits until the machine has finished its step, since MakeFSM replaces it.
    // IS_ALIVE is tested here because the step just run may have killed the enemy. The airborne
    // time is not reset, so the rebuild repeats until the walker lands.
    if (IS_ALIVE && NotGroundedTime > walk_.rebuildAfterAirborne) {
        BuildPath();
        MakeFSM();
    }
}

void WalkingEnemyKit::Move(float s) {
    engine::CharacterController2D* controller = Controller.Get();
    if (controller == nullptr) {
        ReportMissing(NoController, "has no character controller; it does not move");
        return;
    }
    const float dt = engine::Time::DeltaTime();
    const float fixed = walk_.perFrame ? dt : engine::Time::FixedDeltaTime();
    const float damping = controller->IsGrounded() ? GroundDamping : InAirDamping;
    // Closes a part of the gap to the wanted speed at each step. With RunSpeed 4, s = 1, damping
    // 20 and a step of 0.02 the part is 0.4, so a standing walker goes to 1.6 and then to 2.56. In
    // the air the smaller damping makes it respond more slowly.
    Velocity.x = engine::Mathf::Lerp(Velocity.x, RunSpeed * s, damping * fixed);
    if (Velocity.y > -0.5f) {
        Velocity.y += Gravity * dt;
    } else {
        // A fall accelerates with the square of the time in the air.
        const float airborne = NotGroundedTime + 0.5f;
        // With Gravity -25, half a second in the air gives a factor of 1 and an acceleration of
        // -25; a full second gives 1.5 squared, 2.25, and so -56.25.
        Velocity.y += Gravity * airborne * airborne * dt;
    }
    controller->Move(Velocity * dt);
    // Takes back what the controller reports after the move, so the next step's smoothing and
    // gravity start from that and not from the requested speed.
    Velocity = controller->Velocity();
}

float PlatformProbe::OpenRight() const {
    // With the ground hit at x 10 and cells 1 wide this is 59, the place of the last ledge probe.
    return ground.x + cell.x * static_cast<float>(WalkingEnemyKit::LedgeProbes - 1);
}

float PlatformProbe::OpenLeft() const {
    return ground.x - cell.x * static_cast<float>(WalkingEnemyKit::LedgeProbes - 1);
}

bool WalkingEnemyKit::ProbePlatform(PlatformProbe& out, bool lossyRightWall) {
    engine::Tilemap* map = Map.Get();
    if (map == nullptr) return false;
    // The ground hit, not the enemy's position, is the origin of the wall and ledge rays below, so
    // an enemy in the air probes the platform under it.
    const engine::RaycastHit2D ground = MapRay(Position(), Vector2(0, -1), GroundRayLength);
    if (!ground) return false;
    const Vector2 p = ground.point;
    out.ground = p;
    out.cell = map->CellSize();
    const float scaleY = Host().GetTransform()->LocalScale().y;
    const float rightY = lossyRightWall ? Host().GetTransform()->LossyScale().y : scaleY;
    const engine::RaycastHit2D rightWall =
        MapRay(Vector2(p.x, p.y + rightY), Vector2(1, 0), WallRayLength);
    const engine::RaycastHit2D leftWall =
        MapRay(Vector2(p.x, p.y + scaleY), Vector2(-1, 0), WallRayLength);
    out.rightWall = static_cast<bool>(rightWall);
    // The 0 stored for a miss is only a filler; read an x value together with its flag.
    out.rightWallX = rightWall ? rightWall.point.x : 0;
    out.leftWall = static_cast<bool>(leftWall);
    out.leftWallX = leftWall ? leftWall.point.x : 0;
    // Starting 0.1 above the ground keeps the ray's origin out of the floor. With cells 1 high the
    // right ray reaches 0.9 below the ground, the left one, half as long, 0.4.
    const std::optional<float> rightLedge = Ledge(Vector2(p.x, p.y + 0.1f), out.cell.x, out.cell.y);
    const std::optional<float> leftLedge =
        Ledge(Vector2(p.x, p.y + 0.1f), -out.cell.x, out.cell.y / 2);
    out.rightLedge = rightLedge.has_value();
    out.rightLedgeX = rightLedge.value_or(0);
    out.leftLedge = leftLedge.has_value();
    out.leftLedgeX = leftLedge.value_or(0);
    return true;
}

bool WalkingEnemyKit::StartPath(PlatformProbe& probe, bool keepScenePath, bool lossyRightWall) {
    if (Map.Get() == nullptr) return false;
    if (keepScenePath && _firstInitPath && path.Length() > 0) {
        _firstInitPath = false;
        return false;
    }
    const Vector3 position = Position();
    path = engine::Array<Vector3>(2);
    // Both ends start at the enemy's position, so if no ground is found the path has no length and
    // a patrol has nowhere to walk.
    path[0] = position;
    path[1] = position;
    return ProbePlatform(probe, lossyRightWall);
}

void WalkingEnemyKit::BuildPath() {
    PlatformProbe probe;
    if (!StartPath(probe)) return;
    const Vector3 position = Position();

    // An open side (no ledge within the probes, no wall) ends at the last probe.
    float right = probe.OpenRight();
    if (probe.rightLedge && probe.rightWall) {
        // The ledge probes pass through walls, so both can be found on one side and the nearer one
        // counts: a ledge at 14 and a wall at 12 end the path at 12. On the left the nearer one is
        // the larger x.
        right = std::min(probe.rightLedgeX, probe.rightWallX);
    } else if (probe.rightLedge) {
        right = probe.rightLedgeX;
    } else if (probe.rightWall) {
        right = probe.rightWallX;
    }
    float left = probe.OpenLeft();
    if (probe.leftLedge && probe.leftWall) {
        left = std::max(probe.leftLedgeX, probe.leftWallX);
    } else if (probe.leftLedge) {
        left = probe.leftLedgeX;
    } else if (probe.leftWall) {
        left = probe.leftWallX;
    }
    const Vector3 scale = Host().GetTransform()->LocalScale();
    // The horizontal scale keeps its sign, so the inset depends on the facing. With cells 1 wide
    // and the default options, a scale of 1 gives 0.5 + 0.5 = 1 and moves a right end from 12 to
    // 11; a scale of -1 gives 0.
    const float inset = probe.cell.x * walk_.cellInset + scale.x * walk_.scaleInset;
    const float y = probe.ground.y + scale.y;
    path[1] = Vector3(right - inset, y, position.z);
    path[0] = Vector3(left + inset, y, position.z);
}

bool WalkingEnemyKit::SightTest(const SightRule& rule) {
    return Look(rule) == Sighting::Seen;
}

Sighting WalkingEnemyKit::Look(const SightRule& rule) {
    engine::Transform* hero = HeroTransform();
    if (hero == nullptr) return Sighting::NotSeen;
    const Vector3 me = Position();
    const Vector3 him = hero->Position();
    const float dy = him.y - me.y;
    const float distance = Vector2::Distance(Vector2(me), Vector2(him));
    // The limits themselves are outside: with the default rule a hero exactly 0.5 higher, or
    // exactly 5 units away, is not noticed.
    if (!(dy > rule.dyMin && dy < rule.dyMax) || !(distance < rule.distance))
        return Sighting::NotSeen;
    const bool heroLeft = him.x < me.x;
    const Vector2 eye(me.x, me.y + rule.rayHeight);
    // The ray runs level at eye height, not towards the hero's own height, and is as long as the
    // full distance between the two.
    if (MapRay(eye, Vector2(heroLeft ? -1.0f : 1.0f, 0), distance)) return Sighting::Hidden;
    const float scaleX = Host().GetTransform()->LocalScale().x;
    // A positive scale faces left, so these are the two cases of looking away. A hero at the same
    // x counts as being on the right.
    if ((!heroLeft && scaleX > 0) || (heroLeft && scaleX < 0)) {
        Turn();
        NextPoint();
    }
    return Sighting::Seen;
}

bool WalkingEnemyKit::HeroLost() {
    return HeroLost(0, HeroLostHeight);
}

bool WalkingEnemyKit::HeroLost(float bandCentre, float band) {
    engine::Transform* hero = HeroTransform();
    // Without a hero the chase counts as lost, so the walker does not stay in it.
    if (hero == nullptr) return true;
    const Vector3 me = Position();
    const Vector3 him = hero->Position();
    // A centre of 1 and a band of 2 keep a hero between 1 below and 3 above the enemy.
    return Vector2::Distance(Vector2(me), Vector2(him)) > HeroLostDistance ||
           std::abs(him.y - (me.y + bandCentre)) > band;
}

void WalkingEnemyKit::FaceTowards(float x) {
    engine::Transform* t = Host().GetTransform();
    Vector3 scale = t->LocalScale();
    // Built from the absolute value, so repeated calls for the same side change nothing, unlike
    // Turn. A point at the walker's own x makes it face right.
    scale.x = x < Position().x ? std::abs(scale.x) : -std::abs(scale.x);
    t->SetLocalScale(scale);
}

void WalkingEnemyKit::FaceHero() {
    engine::Transform* hero = HeroTransform();
    if (hero == nullptr) return;
    const float heroX = hero->Position().x;
    const float me = Position().x;
    const float scaleX = Host().GetTransform()->LocalScale().x;
    // At equal x neither case applies, which keeps a walker right under the hero from flipping at
    // every step.
    if ((heroX < me && scaleX < 0) || (heroX > me && scaleX > 0)) Turn();
}

void WalkingEnemyKit::Turn() {
    engine::Transform* t = Host().GetTransform();
    Vector3 scale = t->LocalScale();
    scale.x = -scale.x;
    t->SetLocalScale(scale);
}

void WalkingEnemyKit::NextPoint() {
    ++currentPoint;
    // With an empty path this also gives 0, so the index never becomes negative or grows.
    if (currentPoint >= path.Length()) currentPoint = 0;
}

bool WalkingEnemyKit::PatrolPoint(Vector3& point) const {
    if (path.Length() == 0) return false;
    // A rebuild may have shortened the path.
    const int i = currentPoint < path.Length() ? currentPoint : 0;
    point = path[i];
    return true;
}

float WalkingEnemyKit::HeroDirectionX() {
    engine::Transform* hero = HeroTransform();
    if (hero == nullptr) return 0;
    // A hero 4 units to the left and 3 up gives -0.8, so a chase runs more slowly the steeper the
    // direction is.
    return (hero->Position() - Position()).Normalized().x;
}

void WalkingEnemyKit::LedgeKnockBack(Vector3 d) {
    // A killed enemy is no longer pushed.
    if (_hitPoints <= 0) return;
    engine::CharacterController2D* controller = Controller.Get();
    engine::BoxCollider2D* box = controller != nullptr ? controller->GetBoxCollider() : nullptr;
    if (box == nullptr) return;
    const engine::Bounds bounds = box->GetBounds();
    // A push without a horizontal part tests the left corner.
    const Vector2 probe(d.x > 0 ? bounds.Max().x : bounds.Min().x, bounds.Min().y);
    if (MapRay(probe, Vector2(0, -1), KnockBackProbe)) {
        controller->Move(d);
        return;
    }
    // Never pushed off a ledge.
    Vector3 v = controller->Velocity();
    v.x = 0;
    controller->SetVelocity(v);
}

void WalkingEnemyKit::BoxKnockBack(Vector3 d) {
    if (_hitPoints <= 0) return;
    engine::CharacterController2D* controller = Controller.Get();
    engine::BoxCollider2D* box = controller != nullptr ? controller->GetBoxCollider() : nullptr;
    if (box == nullptr) return;
    const engine::Bounds bounds = box->GetBounds();
    const Vector3 size = bounds.Size();
    const Vector3 centre =
        Host().GetTransform()->TransformPoint(Vector3(box->Offset().x, box->Offset().y, 0));
    // One full size from the centre is half a box beyond the edge: for a box 1 wide and 2 high
    // centred at (0, 1), a push to the right probes at (1, -1). Without a hit nothing happens, and
    // the controller keeps its velocity.
    const Vector2 probe(centre.x + (d.x > 0 ? size.x : -size.x), centre.y - size.y);
    if (MapRay(probe, Vector2(0, -1), KnockBackProbe)) controller->Move(d);
}

bool WalkingEnemyKit::NoGroundBelowLowerLeft(float depth) {
    engine::CharacterController2D* controller = Controller.Get();
    engine::BoxCollider2D* box = controller != nullptr ? controller->GetBoxCollider() : nullptr;
    // Without a box the answer is the same as for solid ground, so a caller sees no edge.
    if (box == nullptr) return false;
    return NoGroundAt(box->GetBounds().Min() - Vector3(0, depth, 0));
}

bool WalkingEnemyKit::NoGroundAt(Vector3 world) {
    engine::Tilemap* map = Map.Get();
    if (map == nullptr) {
        ReportMissing(NoMap, "there is no tile map tagged \"Map\"; it does not look for edges");
        return false;
    }
    // The tile lookup works in the map's own space, so the world point is converted first.
    return map->GetTileDataAtLocal(map->WorldToLocal(world)) == engine::kEmptyTile;
}

void WalkingEnemyKit::DamagePartsOff() {
    for (const engine::Handle<NPCDamagePart>& h : DamageParts) {
        // Handles that no longer lead to a part are skipped.
        if (NPCDamagePart* part = h.Get()) part->SetInactive();
    }
}

void WalkingEnemyKit::DamagePartsOn() {
    for (const engine::Handle<NPCDamagePart>& h : DamageParts) {
        if (NPCDamagePart* part = h.Get()) part->SetActive();
    }
}

void WalkingEnemyKit::KitTriggerEnter(engine::Collider2D* other) {
    if (!walk_.turnAtEnemies || !other->CompareTag("NPC")) return;
    // The machine may not exist yet when a trigger fires. In the other states the facing is left
    // alone, since a chase turns towards the hero by itself.
    if (!fsm || fsm->CurrentStateID() != StateID::FollowingPath) return;
    NextPoint();
    engine::Transform* t = Host().GetTransform();
    Vector3 scale = t->LocalScale();
    // The patrol turns only on arrival at a point, so the flip has to accompany the change of goal
    // here. The z scale is set to 1, whatever it was.
    t->SetLocalScale(Vector3(-scale.x, scale.y, 1));
}

}  // namespace game
