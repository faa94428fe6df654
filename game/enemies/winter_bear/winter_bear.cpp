/*
 * Builds a patrolling enemy from the shared walking kit and adds its path ends and its charge. A
 * charge crosses two classes: the chase state sets MovementBlocked and starts "attack", events in
 * that animation start the dash out and the way back, and the end or interruption of the animation
 * releases the bear. MovementBlocked and _vulnarable are shared between them and must be released
 * together, or the chase stays frozen or hits stay ignored. The dash writes positions directly, so
 * walls and gaps are checked in DashTarget before it starts.
 */
#include "game/enemies/winter_bear/winter_bear.hpp"

#include <memory>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/physics_2d.hpp"

namespace game {

ENGINE_REGISTER(WinterBear, "Assets.Scripts.NPC.WinterBear", "Assets.Scripts.NPC.NPC");

namespace {

using engine::Vector2;
using engine::Vector3;

constexpr EnemyKitOptions kKit{.damageSoundMax = 4};
constexpr WalkingKitOptions kWalk{.rebuildAfterAirborne = 0.2f};
// Behind the map the hero is hidden, and that step's timer test is skipped.
constexpr SightRule kSight{.hiddenEndsReason = true};
// A patrol point whose x is nearer than this is reached.
constexpr float kArrival = 1.0f;

constexpr const char* kIdle = "idle";
constexpr const char* kWalkAnimation = "walk";
constexpr const char* kAttack = "attack";
constexpr const char* kHit = "hit";
constexpr const char* kDeath = "death";

}  // namespace

// The registered names are plain strings, separate from the C++ identifiers: renaming a member
// leaves its string as it was.
void WinterBear::Reflect(engine::ClassBuilder<WinterBear>& c) {
    ReflectWalkingKit(c);
    c.Field("AttackDistance", &WinterBear::AttackDistance)
        .Field("DelayBetweenAgro", &WinterBear::DelayBetweenAgro)
        .Field("_vulnarable", &WinterBear::_vulnarable, engine::Private)
        .Field("ShieldObject", &WinterBear::ShieldObject)
        .Field("_cachedPosition", &WinterBear::_cachedPosition, engine::Private)
        .Field("LastAgroTime", &WinterBear::LastAgroTime);
}

// NPC is the first base, so it is already constructed when the kit receives *this; the bear's own
// fields are not yet initialised at that point.
WinterBear::WinterBear() : WalkingEnemyKit(*this, kKit, kWalk) {
    _type = NPCtype::Large;
}

// The chase is the bear's own state class; the other three are shared walker states set up by
// their configs. Idle and patrol get the same sight rule.
void WinterBear::MakeFSM() {
    fsm = MakeWalkerMachine(std::make_shared<WinterBearIdleState>(*this, IdleConfig{kIdle, kSight}),
                            std::make_shared<WinterBearFollowPathState>(
                                *this, PatrolConfig{kWalkAnimation, kSight, kArrival, 4, 8, true}),
                            std::make_shared<WinterBearChasePlayerState>(*this),
                            std::make_shared<WinterBearTakingDmgState>(*this, DamagedConfig{kHit}),
                            StateID::FollowingPath);
}

// The bear's own ends: nearer than a ledge, a wall keeps the end raised by the bear's height,
// and the insets take its whole width where the kit takes half.
void WinterBear::BuildPath() {
    PlatformProbe probe;
    // On false the probe is not used and neither end is set here.
    if (!StartPath(probe)) return;
    const Vector3 position = Position();
    const Vector3 scale = GetTransform()->LocalScale();
    const float half = probe.cell.x / 2;
    const float g = probe.ground.y;
    // With no wall the end lies at ground height, inset by half a cell plus the bear's width. For
    // a ledge at x 10, a cell of 1 and a scale of 2, that gives 10 - 0.5 - 2 = 7.5.
    if (!probe.rightWall) {
        const float x = probe.rightLedge ? probe.rightLedgeX : probe.OpenRight();
        path[1] = Vector3(x - half - scale.x, g, position.z);
    } else if (probe.rightLedge && probe.rightLedgeX > probe.rightWallX) {
        path[1] = Vector3(probe.rightWallX - half - scale.x, g + scale.y, position.z);
    } else if (probe.rightLedge) {
        path[1] = Vector3(probe.rightLedgeX - half - scale.x / 2, g, position.z);
    } else {
        path[1] = Vector3(probe.rightWallX - half - scale.x, g, position.z);
    }
    if (!probe.leftWall) {
        const float x = probe.leftLedge ? probe.leftLedgeX : probe.OpenLeft();
        path[0] = Vector3(x + half + scale.x, g, position.z);
    } else if (probe.leftLedge && probe.leftLedgeX >= probe.leftWallX) {
        // On the left the larger x is the nearer one. When ledge and wall share an x, the ledge
        // decides, as on the right, where the wall must be strictly nearer to win.
        path[0] = Vector3(probe.leftLedgeX + half + scale.x, g, position.z);
    } else {
        path[0] = Vector3(probe.leftWallX + half + scale.x, g + scale.y, position.z);
    }
}

void WinterBear::Death() {
    if (engine::GameObject* shield = ShieldObject.Get()) engine::Destroy(shield);
    ClearAnimations();
    RaiseDied();
    PlayOnce(kDeath);
    CoinsOnDeath();
}

void WinterBear::LivingRestore() {
    // A restore does not keep a running charge: its flags would leave the bear blocked and
    // immune for good, since nothing plays "attack" to end them.
    StopSequence("MovementToPoint");
    MovementBlocked = false;
    _vulnarable = true;
}

// LivingRestore stops the movement by this same sequence name, so the two strings must stay equal.
void WinterBear::MoveTo(Vector3 moveTo, float t) {
    StartSequence("MovementToPoint", MovementToPoint(moveTo, t));
}

// Interpolates from the position at the start, one step per frame: with t = 0.46 the bear is
// halfway when timer is 0.23. The target is taken by value because the coroutine outlives the
// caller's temporary. With t of zero or less the loop is skipped, which avoids the division and
// puts the bear on the target at once.
engine::Sequence WinterBear::MovementToPoint(Vector3 moveTo, float t) {
    engine::Transform* transform = GetTransform();
    const Vector3 start = transform->Position();
    float timer = 0;
    while (timer < t) {
        transform->SetPosition(engine::Mathf::Lerp(start, moveTo, timer / t));
        timer += engine::Time::DeltaTime();
        co_await engine::EndOfFrame();
    }
    // The loop ends before timer / t reaches 1, so the exact end has to be set here.
    transform->SetPosition(moveTo);
}

// Starts from the full AttackDistance and then shortens it, first for a wall and then for a gap.
// Height and depth stay the bear's own. Without a collider or a map, the target found so far is
// returned.
Vector3 WinterBear::DashTarget() {
    const Vector3 me = Position();
    const float facing = Facing();
    Vector3 target = me;
    target.x = me.x - facing * AttackDistance;
    engine::CharacterController2D* controller = Controller.Get();
    engine::BoxCollider2D* box = controller != nullptr ? controller->GetBoxCollider() : nullptr;
    if (box == nullptr) {
        ReportMissing(NoController, "has no character controller; it does not move");
        return target;
    }
    const engine::Bounds bounds = box->GetBounds();
    const Vector3 size = bounds.Size();
    // The ray starts in the middle of the leading side and runs forwards.
    const Vector2 origin = GetTransform()->LocalScale().x > 0
                               ? Vector2(bounds.Min().x, bounds.Min().y + size.y / 2)
                               : Vector2(bounds.Max().x, bounds.Max().y - size.y / 2);
    const engine::RaycastHit2D wall = engine::Physics2D::Raycast(
        origin, Vector2(-facing, 0), AttackDistance, engine::Layers::GetMask({"Map"}));
    // Stops the centre half a collider width before the wall, on the bear's side. From x 10
    // towards a wall at 6 with a width of 2, the target is 6 + 1 = 7.
    if (wall) target.x = wall.point.x + engine::Mathf::Sign(me.x - wall.point.x) * size.x * 0.5f;

    // Along the way, the dash ends at the last step that still has ground.
    engine::Tilemap* map = Map.Get();
    const float cell = map != nullptr ? map->CellSize().x : 0;
    if (map == nullptr) return target;
    // A zero width would leave g in place and the loop below would not end; a negative one would
    // walk away from the target.
    if (cell <= 0) {
        engine::Log::Error(Name() +
                           ": the tile map's cell width is not positive; the dash does "
                           "not look for gaps");
        return target;
    }
    const float s = engine::Mathf::Sign(target.x - me.x);
    const float probeY = bounds.Min().y - EdgeProbeDepth;
    float g = me.x;
    // Probes one cell at a time from the bear towards the target. From 10 to 4 with cells of 1 and
    // a gap at 7, g takes 9, 8 and 7, and the dash ends at 8. A gap at the first step gives back
    // the bear's own x, so it dashes on the spot.
    while (engine::Mathf::Sign(target.x - g) == s) {
        g += s * cell;
        if (NoGroundAt(Vector3(g, probeY, 0))) {
            target.x = g - s * cell;
            break;
        }
    }
    return target;
}

void WinterBear::HandleEvent(engine::TrackEntry*, const engine::SkeletonEvent& e) {
    if (e.Name() == StartShuttleEventName) {
        // The position must be kept before the dash moves the bear, since "back_shuttle" returns
        // to it.
        _cachedPosition = Position();
        _vulnarable = false;
        MoveTo(DashTarget(), DashTime);
    } else if (e.Name() == BackShuttleEventName) {
        MoveTo(_cachedPosition, ReturnTime);
    } else if (e.Name() == StepEventName) {
        Sound("Step_", 4);
    }
}

// Other animations complete too, so the name is checked before the flags are released. Stamping
// the time here makes the pause count from the end of the charge, not from its start.
void WinterBear::HandleCompleteEvent(engine::TrackEntry* entry) {
    if (entry->AnimationName() != kAttack) return;
    MovementBlocked = false;
    _vulnarable = true;
    LastAgroTime = engine::Time::GameTime();
}

void WinterBear::HandleInterruptEvent(engine::TrackEntry* entry) {
    // An interrupted charge does not count as one: the next may follow at once.
    if (entry->AnimationName() != kAttack) return;
    _vulnarable = true;
    MovementBlocked = false;
}

WinterBearChasePlayerState::WinterBearChasePlayerState(WinterBear& owner)
    : WalkerChaseState(owner, ChaseConfig{nullptr, kWalkAnimation, owner.AttackDistance, 1}),
      bear_(owner) {}

// Skipping the whole decision while blocked keeps the chase from restarting "attack" or changing
// state in the middle of a charge.
void WinterBearChasePlayerState::Reason() {
    if (!npc.MovementBlocked) WalkerChaseState::Reason();
}

void WinterBearChasePlayerState::Attack() {
    // The comparison is strict: after a charge that completed at 10 s with a delay of 1.5 s, the
    // next can start just after 11.5 s. LastAgroTime starts at 0, so the first charge also waits
    // until game time has passed the delay.
    if (engine::Time::GameTime() - bear_.LastAgroTime > bear_.DelayBetweenAgro) {
        npc.MovementBlocked = true;
        npc.Sound("Attack");
        npc.PlayOnce(kAttack);
        return;
    }
    npc.PlayLoopUnlessCurrent(kIdle);
}

// Over a gap the transition is made first and false is returned; with ground below, true is
// returned and the state is left alone.
bool WinterBearChasePlayerState::AfterRun() {
    if (!npc.NoGroundBelowLowerLeft(WinterBear::EdgeProbeDepth)) return true;
    npc.PerformTransition(Transition::LostPlayer);
    return false;
}

}  // namespace game
