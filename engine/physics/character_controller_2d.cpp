/*
 * Moves an object by casting rays from its box and shortening the wanted displacement to what the
 * hits allow. Move gathers nearby colliders, then runs the horizontal pass, the vertical pass and
 * Finish, all working on one Frame whose delta each pass rewrites. The order matters: the vertical
 * rays start from the already corrected x, and a climbed slope has already settled the ground.
 * Finish applies the delta, publishes velocity and ground, and raises the events last.
 * WarpToGrounded skips both passes and feeds a straight drop into Finish.
 */
#include "engine/physics/character_controller_2d.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/physics_world_2d.hpp"
#include "engine/physics/rigidbody_2d.hpp"

namespace engine {

ENGINE_REGISTER(CharacterController2D, "Engine.CharacterController2D", engine::kComponentClassName);

void CharacterController2D::Reflect(ClassBuilder<CharacterController2D>& c) {
    c.Field("skinWidth", &CharacterController2D::skinWidth_);
    c.Field("platformMask", &CharacterController2D::platformMask_);
    c.Field("oneWayPlatformMask", &CharacterController2D::oneWayPlatformMask_);
    c.Field("slopeLimit", &CharacterController2D::slopeLimit_);
    c.Field("totalHorizontalRays", &CharacterController2D::totalHorizontalRays_);
    c.Field("totalVerticalRays", &CharacterController2D::totalVerticalRays_);
}

namespace {
// The gap left between the box and what it runs into.
constexpr float kRestGap = 0.001f;
// The most moves one controller may have under way at once; a handler that keeps calling Move is
// refused here instead of recursing without end.
constexpr int kMaxNesting = 4;

// The angle between a surface normal and up, 0..180 degrees.
float AngleFromUp(Vector2 normal) {
    Vector2 n = normal.Normalized();
    // Rounding can leave n.y slightly outside -1..1, where acos returns NaN; the clamp prevents
    // that.
    return std::acos(std::clamp(n.y, -1.0f, 1.0f)) * kRad2Deg;
}

// Positive when the surface rises towards +x.
float SignedSlope(Vector2 normal) {
    Vector2 n = normal.Normalized();
    // A normal of (-0.71, 0.71) belongs to ground rising towards +x and gives atan2(0.71, 0.71),
    // which is 45 degrees.
    return std::atan2(-n.x, n.y) * kRad2Deg;
}

// The working lists of the moves under way, kept from move to move so that a move allocates
// nothing. A move may start another (of any controller) from its event handlers: each level of
// nesting has lists of its own.
struct MoveLists {
    std::vector<RaycastHit2D> hits;
    std::vector<RaycastHit2D> found;
    std::vector<RaycastHit2D> events;
    PhysicsWorld2D::RegionCandidates region;
};

// Borrows one level of the list pool for as long as it lives. Leases must end in the reverse order
// of their creation, which holds for locals of nested calls. The depth is shared by all
// controllers on a thread, unlike the controller's own depth_ member.
class MoveListsLease {
  public:
    MoveListsLease() {
        // The pool holds pointers so that growing it for a nested move leaves the lists of the
        // outer moves where they are; their Frames hold references to them.
        if (depth_ == pool_.size()) pool_.push_back(std::make_unique<MoveLists>());
        lists_ = pool_[depth_++].get();
        // Only the hits are emptied here, since the passes just append to them; found and events
        // are cleared where they are used.
        lists_->hits.clear();
    }
    ~MoveListsLease() { --depth_; }
    MoveListsLease(const MoveListsLease&) = delete;
    MoveListsLease& operator=(const MoveListsLease&) = delete;
    MoveLists& Lists() const { return *lists_; }

  private:
    static thread_local std::vector<std::unique_ptr<MoveLists>> pool_;
    static thread_local std::size_t depth_;
    MoveLists* lists_ = nullptr;
};
thread_local std::vector<std::unique_ptr<MoveLists>> MoveListsLease::pool_;
thread_local std::size_t MoveListsLease::depth_ = 0;
}  // namespace

// One move's working state.
struct CharacterController2D::Frame {
    explicit Frame(MoveLists& lists)
        : hits(lists.hits), found(lists.found), events(lists.events), region(lists.region) {}
    PhysicsWorld2D* world = nullptr;
    Vector2 delta;
    float skin = 0;
    float left = 0, right = 0, bottom = 0, top = 0;  // ray origins (the box set in by the skin)
    bool climbing = false;
    bool haveGround = false;
    RaycastHit2D ground;
    std::vector<RaycastHit2D>& hits;
    std::vector<RaycastHit2D>& found;   // scratch of the vertical move
    std::vector<RaycastHit2D>& events;  // scratch of Finish
    // The colliders around the move, gathered once for all its rays.
    bool useRegion = false;
    PhysicsWorld2D::RegionCandidates& region;
};

CharacterController2D::CharacterController2D() : platformMask_(Layers::GetMask({"Map"})) {}

// Reuses the object's box and body or adds them, and keeps handles to both. Prepare and Finish
// look the handles up again on each move, so a missing box skips the move and a missing body skips
// only the teleport.
void CharacterController2D::Awake() {
    GameObject* go = GetGameObject();
    BoxCollider2D* box = go->GetComponent<BoxCollider2D>();
    if (box == nullptr) box = go->AddComponent<BoxCollider2D>();
    box_ = box;
    Rigidbody2D* rb = go->GetComponent<Rigidbody2D>();
    if (rb == nullptr) {
        rb = go->AddComponent<Rigidbody2D>();
    }
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    body_ = rb;
}

BoxCollider2D* CharacterController2D::GetBoxCollider() const {
    return box_.Get();
}
Rigidbody2D* CharacterController2D::GetRigidbody() const {
    return body_.Get();
}

void CharacterController2D::SetSlopeLimit(float degrees) {
    if (!std::isfinite(degrees)) return;
    // Climbing and slope following multiply by the tangent of this angle, which grows without
    // bound towards 90 degrees. At 89 it is about 57, so 120 is stored as 89 and -5 as 0.
    slopeLimit_ = std::clamp(degrees, 0.0f, 89.0f);
}

void CharacterController2D::SetSkinWidth(float width) {
    if (!std::isfinite(width) || width <= 0) return;
    skinWidth_ = width;
}

// Fills the frame with the ray origins for the box as it stands now. It runs before depth_ or
// state_ are touched, so a caller can simply return when it fails.
bool CharacterController2D::Prepare(Frame& f) {
    BoxCollider2D* box = box_.Get();
    if (box == nullptr) {
        Log::Error("CharacterController2D on " + Name() +
                   " has no box collider; the move is skipped");
        return false;
    }
    f.world = &PhysicsWorld2D::Get();
    f.world->SyncTransforms();
    Bounds b = box->GetBounds();
    Vector3 lo = b.Min(), hi = b.Max();
    float w = hi.x - lo.x, h = hi.y - lo.y;
    // The skin takes at most a quarter of the smaller side, so the inset edges cannot cross. A box
    // 0.04 high uses a skin of 0.01 instead of the default 0.02; a box without extent uses 0.
    f.skin = std::max(0.0f, std::min(skinWidth_, 0.25f * std::min(w, h)));
    f.left = lo.x + f.skin;
    f.right = hi.x - f.skin;
    f.bottom = lo.y + f.skin;
    f.top = hi.y - f.skin;
    return true;
}

bool CharacterController2D::Cast(const Frame& f, Vector2 origin, Vector2 direction, float length,
                                 bool oneWay, RaycastHit2D& hit, float oneWayMinDistance) const {
    PhysicsWorld2D::RayRequest ray;
    ray.origin = origin;
    ray.direction = direction;
    ray.length = length;
    // One-way layers join the mask only when the caller asks for them. A layer that is in the
    // platform mask as well stays in the mask either way.
    ray.mask = oneWay ? (platformMask_ | oneWayPlatformMask_) : platformMask_;
    ray.triggers = false;
    ray.startInside = false;
    // The rays start inside the controller's own box, so its own body has to be left out.
    ray.ignoreBody = body_.Get();
    ray.oneWayMask = oneWayPlatformMask_;
    ray.oneWayAllowed = oneWay;
    ray.oneWayMinDistance = oneWayMinDistance;
    return f.useRegion ? f.world->CastClosestIn(f.region, ray, hit)
                       : f.world->CastClosest(ray, hit);
}

void CharacterController2D::Move(Vector3 deltaMovement) {
    if (!std::isfinite(deltaMovement.x) || !std::isfinite(deltaMovement.y)) {
        Log::Error("CharacterController2D on " + Name() + ": the move is not finite; skipped");
        return;
    }
    if (depth_ >= kMaxNesting) {
        Log::Error("CharacterController2D on " + Name() + ": moves nested too deeply; skipped");
        return;
    }
    MoveListsLease lease;
    Frame f(lease.Lists());
    if (!Prepare(f)) return;
    // Raised only after Prepare has succeeded, and lowered again after Finish, so it also counts
    // while the event handlers run.
    ++depth_;
    // The right side is evaluated before the assignment, so the old grounded flag survives as
    // wasGroundedLastFrame while the other results start cleared. A value written with SetGrounded
    // therefore counts as the last move's result.
    state_ = CharacterCollisionState2D{.wasGroundedLastFrame = state_.below};
    f.delta = Vector2(deltaMovement.x, deltaMovement.y);
    {
        // Every ray of this move stays within this reach of the box. Behind the move (both sides
        // when it is not sideways) only the vertical rays reach out, by what a wall the box
        // starts against may push it back. A region holding every ray gives the same answers,
        // whatever its size: the rays only ever see what they hit.
        float climb = std::fabs(f.delta.x) * std::tan(slopeLimit_ * kDeg2Rad);
        float reach =
            std::fabs(f.delta.x) + std::fabs(f.delta.y) + climb + f.skin + 4 * kRestGap + 0.01f;
        float behind = f.skin + 4 * kRestGap + 0.01f;
        // With a skin of 0.02, a 45 degree limit and a move of 0.1 to the right, the reach is 0.1
        // + 0.1 + 0.02 + 0.004 + 0.01 = 0.234 on the right, above and below, and 0.034 on the
        // left.
        float reachLeft = f.delta.x < 0 ? reach : behind;
        float reachRight = f.delta.x > 0 ? reach : behind;
        PhysicsWorld2D::RayRequest filter;
        // The region is gathered with the union of both masks, because the rays differ in whether
        // they accept one-way layers; Cast narrows the mask for each ray.
        filter.mask = platformMask_ | oneWayPlatformMask_;
        filter.triggers = false;
        filter.ignoreBody = body_.Get();
        // Taking the skin off the ray origins again gives the real edges of the box, from which
        // the reach is measured.
        f.world->GatherRegion(Vector2(f.left - f.skin - reachLeft, f.bottom - f.skin - reach),
                              Vector2(f.right + f.skin + reachRight, f.top + f.skin + reach),
                              filter, f.region);
        f.useRegion = true;
    }
    if (f.delta.x != 0) MoveHorizontally(f);
    // Runs even for a zero displacement, since the downward rays are what keeps a standing
    // controller grounded.
    MoveVertically(f);
    Finish(f, false);
    --depth_;
}

// Casts rays from the leading edge, lowest first. Walkable ground met by the lowest ray hands the
// move to ClimbSlope and ends this pass; anything steeper shortens delta.x, and the higher rays
// can only shorten it further.
void CharacterController2D::MoveHorizontally(Frame& f) {
    const bool goingRight = f.delta.x > 0;
    const Vector2 dir(goingRight ? 1.0f : -1.0f, 0.0f);
    const float x = goingRight ? f.right : f.left;
    // At least two rays, so that both corners are covered and the spacing never divides by zero. A
    // 1 by 1 box with a skin of 0.02 and 6 rays has them 0.96 / 5 = 0.192 apart.
    const int rays = std::max(2, totalHorizontalRays_);
    const float spacing = (f.top - f.bottom) / static_cast<float>(rays - 1);
    float length = std::fabs(f.delta.x) + f.skin + kRestGap;
    for (int i = 0; i < rays; ++i) {
        Vector2 origin(x, f.bottom + spacing * static_cast<float>(i));
        // The lowest ray also climbs one-way slopes once standing on ground.
        bool oneWay = i == 0 && state_.wasGroundedLastFrame;
        RaycastHit2D hit;
        if (!Cast(f, origin, dir, length, oneWay, hit)) continue;
        float angle = AngleFromUp(hit.normal);
        bool isOneWay = oneWayPlatformMask_.Contains(hit.collider->Layer());
        // The small tolerance lets a slope at exactly the limit still count as walkable after
        // rounding.
        if (angle <= slopeLimit_ + 0.001f) {
            if (i != 0) continue;  // ground the lowest ray deals with
            float before = std::max(0.0f, hit.distance - f.skin - kRestGap);
            // Only the part of the move beyond the foot of the slope gains height. Moving 0.1 with
            // the foot 0.04 away on 45 degrees gives a rise of 0.06, so a delta.y of 0.05 climbs
            // and one of 0.2 carries the box over the slope.
            float rise = std::max(0.0f, std::fabs(f.delta.x) - before) * std::tan(angle * kDeg2Rad);
            if (f.delta.y <= rise) {
                ClimbSlope(f, hit, angle, origin, oneWay);
                return;
            }
            continue;  // rising faster than the slope
        }
        if (isOneWay) {
            // One-way platforms never block sideways; look past it for solid ground.
            if (!Cast(f, origin, dir, length, false, hit)) continue;
            if (AngleFromUp(hit.normal) <= slopeLimit_ + 0.001f) continue;
        }
        // Negative when the wall is already inside the skin: at distance 0.015 with a skin of 0.02
        // this is -0.006, and the box is pushed back out.
        float allowed = hit.distance - f.skin - kRestGap;
        f.delta.x = goingRight ? allowed : -allowed;
        (goingRight ? state_.right : state_.left) = true;
        f.hits.push_back(hit);
        // Later rays look no further than this hit, so each further one can only tighten the
        // limit.
        length = hit.distance;
        // The box already rests against the wall here, and the remaining rays could hardly shorten
        // the move.
        if (hit.distance <= f.skin + kRestGap + 0.001f) break;
    }
}

// Turns a sideways move into one up the slope. It raises delta.y to the height gained, then casts
// along the combined direction and scales the whole displacement down if that path is blocked, so
// the direction is kept.
void CharacterController2D::ClimbSlope(Frame& f, const RaycastHit2D& hit, float angle,
                                       Vector2 origin, bool oneWay) {
    float before = std::max(0.0f, hit.distance - f.skin - kRestGap);
    float along = std::max(0.0f, std::fabs(f.delta.x) - before);
    f.delta.y = std::max(f.delta.y, along * std::tan(angle * kDeg2Rad));
    // The climb itself may run into something (a steeper slope, a wall).
    float length = f.delta.Magnitude();
    RaycastHit2D block;
    if (length > 0 &&
        Cast(f, origin, f.delta / length, length + f.skin + kRestGap, oneWay, block)) {
        float travel = std::max(0.0f, block.distance - f.skin - kRestGap);
        // Only a block steeper than the slope limit counts as a side collision; running into
        // another walkable slope just shortens this move.
        f.delta = f.delta / length * travel;
        (f.delta.x > 0 ? state_.right : state_.left) =
            AngleFromUp(block.normal) > slopeLimit_ + 0.001f;
        f.hits.push_back(hit);
        f.hits.push_back(block);
    } else {
        f.hits.push_back(hit);
    }
    f.climbing = true;
    f.haveGround = true;
    f.ground = hit;
    state_.below = true;
}

// Settles delta.y from rays along the top edge for an upward move, or along the bottom edge
// otherwise. Hits are collected first and the nearest one decides, because several rays may meet
// colliders at different heights.
void CharacterController2D::MoveVertically(Frame& f) {
    const int rays = std::max(2, totalVerticalRays_);
    const float spacing = (f.right - f.left) / static_cast<float>(rays - 1);
    auto originAt = [&](int i, float y) {
        return Vector2(f.left + f.delta.x + spacing * static_cast<float>(i), y);
    };
    if (f.delta.y > 0) {
        // Up: ceilings; one-way platforms never stop an upward move.
        float length = f.delta.y + f.skin + kRestGap;
        // The hits stay in the scratch list (their collider handles are not copied about).
        std::vector<RaycastHit2D>& found = f.found;
        found.clear();
        std::size_t nearest = 0;
        RaycastHit2D hit;
        for (int i = 0; i < rays; ++i) {
            if (!Cast(f, originAt(i, f.top), Vector2(0, 1), length, false, hit)) continue;
            // Taking the size before the push gives the index that the new hit is about to get.
            if (found.empty() || hit.distance < found[nearest].distance) nearest = found.size();
            found.push_back(std::move(hit));
        }
        if (found.empty()) return;
        const float distance = found[nearest].distance;
        f.delta.y = distance - f.skin - kRestGap;
        state_.above = true;
        // Hits within 0.01 of the nearest count as met together, so a box touching two level tiles
        // reports both.
        for (RaycastHit2D& h : found)
            if (h.distance <= distance + 0.01f) f.hits.push_back(std::move(h));
        return;
    }
    // A climb has already chosen the ground and the height; the downward rays would overwrite
    // both.
    if (f.climbing) return;

    // Down (or standing): ground, followed down slopes after a grounded move.
    const bool oneWay = !ignoreOneWayPlatformsThisFrame_;
    const float fall = -f.delta.y;
    // How far the ground may drop away over this sideways distance at the steepest walkable slope.
    // Moving 0.1 at a 45 degree limit looks 0.1 further down; after a move in the air nothing is
    // added, so the box is not pulled to the ground.
    const float follow = state_.wasGroundedLastFrame
                             ? std::fabs(f.delta.x) * std::tan(slopeLimit_ * kDeg2Rad)
                             : 0.0f;
    const float length = fall + f.skin + 2 * kRestGap + follow;
    std::vector<RaycastHit2D>& found = f.found;
    found.clear();
    std::size_t nearest = 0;
    RaycastHit2D hit;
    for (int i = 0; i < rays; ++i) {
        // A box at rest has its ray origins skin + 0.001 above the ground, 0.021 by default. The
        // minimum of 0.018 accepts that platform with some margin, but refuses one whose top is
        // more than 0.002 above the box's bottom.
        if (!Cast(f, originAt(i, f.bottom), Vector2(0, -1), length, oneWay, hit,
                  f.skin - 2 * kRestGap))
            continue;
        if (found.empty() || hit.distance < found[nearest].distance) nearest = found.size();
        found.push_back(std::move(hit));
    }
    if (found.empty()) return;
    const RaycastHit2D& ground = found[nearest];
    // Zero when the box already rests on the ground, and negative when it has sunk in, in which
    // case delta.y below becomes a push upwards.
    float travel = ground.distance - f.skin - kRestGap;
    // Ground within the fall itself is a landing at any steepness; ground found only through the
    // extra reach must be walkable to be followed.
    bool land = travel <= fall + kRestGap;
    bool followSlope = !land && follow > 0 && travel <= fall + follow + kRestGap &&
                       AngleFromUp(ground.normal) <= slopeLimit_ + 0.001f;
    if (!land && !followSlope) return;
    f.delta.y = -travel;
    state_.below = true;
    state_.movingDownSlope = followSlope;
    f.haveGround = true;
    // The ground is copied before the loop below, which moves hits out of the list that the
    // reference points into.
    f.ground = ground;
    const float distance = ground.distance;
    for (RaycastHit2D& h : found)
        if (h.distance <= distance + 0.01f) f.hits.push_back(std::move(h));
}

// Applies the delta and publishes the results. Position, velocity, grounding and the one-way flag
// are all written before any event is raised, so a handler reads finished results and may start a
// move of its own.
void CharacterController2D::Finish(Frame& f, bool warp) {
    Transform* t = GetTransform();
    Vector3 from = t->Position();
    Vector3 to(from.x + f.delta.x, from.y + f.delta.y, from.z);
    // Read before SetPosition, so that TeleportBody receives the count as it stood before this
    // change.
    std::uint64_t before = Transform::ChangeCounter();
    t->SetPosition(to);
    if (Rigidbody2D* rb = body_.Get())
        f.world->TeleportBody(rb, Vector2(to), rb->Rotation() * kDeg2Rad, before);

    if (warp) {
        velocity_ = Vector3::Zero();
    } else {
        float dt = Time::DeltaTime();
        // With a zero step the division is impossible and the previous velocity stays. A move of
        // 0.1 in a step of 0.02 gives a speed of 5.
        if (dt > 0) velocity_ = Vector3(f.delta.x / dt, f.climbing ? 0.0f : f.delta.y / dt, 0);
    }
    state_.becameGroundedThisFrame = !state_.wasGroundedLastFrame && state_.below;
    if (state_.below && f.haveGround) {
        state_.slopeAngle = SignedSlope(f.ground.normal);
        groundedTo_ = f.ground.GetTransform();
    } else {
        state_.slopeAngle = 0;
        groundedTo_ = nullptr;
    }
    ignoreOneWayPlatformsThisFrame_ = false;

    // Once per collider, in the order found; from a copy, since a handler may move again.
    std::vector<RaycastHit2D>& events = f.events;
    events.clear();
    for (RaycastHit2D& h : f.hits) {
        Collider2D* c = h.collider.Get();
        if (c == nullptr) continue;
        bool seen = std::any_of(events.begin(), events.end(),
                                [c](const RaycastHit2D& e) { return e.collider.Get() == c; });
        if (!seen) events.push_back(std::move(h));
    }
    // A handler that moves again gets its own lists from the next lease, so this loop's list is
    // not changed under it.
    for (const RaycastHit2D& h : events) onControllerCollidedEvent.Raise(h);
}

// Casts straight into the world, since no region is gathered and useRegion stays false. One-way
// platforms count as ground here even while they are being ignored, and Finish clears that flag as
// after a move.
void CharacterController2D::WarpToGrounded() {
    if (depth_ >= kMaxNesting) return;
    MoveListsLease lease;
    Frame f(lease.Lists());
    if (!Prepare(f)) return;
    const int rays = std::max(2, totalVerticalRays_);
    const float spacing = (f.right - f.left) / static_cast<float>(rays - 1);
    bool any = false;
    RaycastHit2D nearest;
    for (int i = 0; i < rays; ++i) {
        RaycastHit2D hit;
        Vector2 origin(f.left + spacing * static_cast<float>(i), f.bottom);
        if (!Cast(f, origin, Vector2(0, -1), kWarpDistance + f.skin, true, hit,
                  f.skin - 2 * kRestGap))
            continue;
        if (!any || hit.distance < nearest.distance) nearest = hit;
        any = true;
    }
    if (!any) {
        Log::Warning("CharacterController2D on " + Name() + ": no ground within " +
                     std::to_string(static_cast<int>(kWarpDistance)) +
                     " units below; it stays where it is");
        return;
    }
    ++depth_;
    state_ = CharacterCollisionState2D{.below = true, .wasGroundedLastFrame = state_.below};
    // With the box's bottom at 5, ground at 0 and a skin of 0.02, the distance is 5.02 and the
    // drop 4.999, which leaves the rest gap of 0.001.
    f.delta = Vector2(0, -(nearest.distance - f.skin - kRestGap));
    f.haveGround = true;
    f.ground = nearest;
    f.hits.push_back(nearest);
    Finish(f, true);
    --depth_;
}

}  // namespace engine
