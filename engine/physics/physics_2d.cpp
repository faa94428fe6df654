/*
 * Offers the 2D queries and settings as static calls, each passed on to the physics world. Overlap
 * queries build a temporary shape piece, then share three helpers that differ in when they stop:
 * at the first collider, at none, or when the caller's span is full. Ray queries fill a request
 * and let the world cast it. No state is kept here, so results depend on the world at the time of
 * the call.
 */
#include "engine/physics/physics_2d.hpp"

#include <cmath>

#include "engine/physics/collider_2d.hpp"
#include "engine/physics/physics_world_2d.hpp"

namespace engine {
namespace {

ShapePiece2D BoxPiece(Vector2 center, Vector2 size, float angle) {
    // Sizes may be negative, as OverlapArea passes b - a with the corners in either order. Taking
    // the absolute value keeps the four points counter-clockwise; a mirrored size on one axis
    // would reverse them.
    Vector2 h{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
    float c = std::cos(angle * kDeg2Rad), s = std::sin(angle * kDeg2Rad);
    auto turn = [&](Vector2 p) { return center + Vector2(p.x * c - p.y * s, p.x * s + p.y * c); };
    ShapePiece2D piece;
    // The kind is left at its default, Polygon.
    piece.points = {turn({-h.x, -h.y}), turn({h.x, -h.y}), turn({h.x, h.y}), turn({-h.x, h.y})};
    return piece;
}

ShapePiece2D CirclePiece(Vector2 center, float radius) {
    ShapePiece2D piece;
    piece.kind = ShapePiece2D::Kind::Circle;
    piece.center = center;
    piece.radius = radius;
    return piece;
}

// Returning false from the callback ends the search, so with several overlaps the result is
// whichever the world reports first, not the nearest. The filter leaves triggers at their default,
// so they are found too; the same holds for the other overlap helpers.
Collider2D* First(const ShapePiece2D& piece, LayerMask mask) {
    Collider2D* found = nullptr;
    PhysicsWorld2D::Get().Overlap(piece, ContactFilter2D::Layers(mask), nullptr,
                                  [&](Collider2D* c) {
                                      found = c;
                                      return false;
                                  });
    return found;
}

std::vector<Collider2D*> All(const ShapePiece2D& piece, LayerMask mask) {
    std::vector<Collider2D*> out;
    PhysicsWorld2D::Get().Overlap(piece, ContactFilter2D::Layers(mask), nullptr,
                                  [&](Collider2D* c) {
                                      out.push_back(c);
                                      return true;
                                  });
    return out;
}

int Fill(const ShapePiece2D& piece, LayerMask mask, std::span<Collider2D*> results) {
    std::size_t n = 0;
    // Needed because the callback writes before it checks for room. With a span of 2, the first
    // collider makes n = 1 and the search goes on, the second makes n = 2 and ends it.
    if (results.empty()) return 0;
    PhysicsWorld2D::Get().Overlap(piece, ContactFilter2D::Layers(mask), nullptr,
                                  [&](Collider2D* c) {
                                      results[n++] = c;
                                      return n < results.size();
                                  });
    return static_cast<int>(n);
}

}  // namespace

Vector2 Physics2D::Gravity() {
    return PhysicsWorld2D::Get().Gravity();
}
void Physics2D::SetGravity(Vector2 gravity) {
    PhysicsWorld2D::Get().SetGravity(gravity);
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, LayerMask mask) {
    PhysicsWorld2D::RayRequest ray;
    ray.origin = origin;
    ray.direction = direction;
    ray.length = distance;
    ray.mask = mask;
    // Stays in its default state when the cast finds nothing, and that is what the caller gets.
    RaycastHit2D hit;
    PhysicsWorld2D::Get().CastClosest(ray, hit);
    return hit;
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                LayerMask mask) {
    PhysicsWorld2D::RayRequest ray;
    ray.origin = origin;
    ray.direction = direction;
    ray.length = distance;
    ray.mask = mask;
    std::vector<RaycastHit2D> hits;
    PhysicsWorld2D::Get().CastAll(ray, hits);
    return hits;
}

RaycastHit2D Physics2D::Linecast(Vector2 start, Vector2 end, LayerMask mask) {
    // From (0, 0) to (3, 4) the ray gets direction (3, 4) and length 5, the distance to the end
    // point. Equal points give a zero direction and zero length, the same form of request that
    // GetRayIntersection makes.
    return Raycast(start, end - start, Vector2::Distance(start, end), mask);
}

// Finds where a 3D ray crosses the plane z = 0, then asks for the collider at that point. From (1,
// 2, -10) along (0, 0, 1), t is 10 and the point is (1, 2); a distance of 5 would end in an empty
// hit.
RaycastHit2D Physics2D::GetRayIntersection(Vector3 origin, Vector3 direction, float distance,
                                           LayerMask mask) {
    // With a unit direction, t is a length in world units and can be compared with the distance.
    Vector3 d = direction.Normalized();
    // A ray almost parallel to the plane would divide by nearly zero, so it counts as a miss, even
    // if it starts on the plane.
    if (std::fabs(d.z) < 1e-6f) return {};
    float t = -origin.z / d.z;
    // A negative t puts the plane behind the origin. The negated comparison also turns away a NaN,
    // which a plain t > distance would let through.
    if (t < 0 || !(t <= distance)) return {};
    Vector3 p = origin + d * t;
    // Zero direction and zero length make this a test of a single point that still returns a full
    // hit record.
    return Raycast(Vector2(p.x, p.y), Vector2::Zero(), 0, mask);
}

// As with the shapes, the first collider reported wins and ends the search; OverlapPointAll
// returns true to go through them all.
Collider2D* Physics2D::OverlapPoint(Vector2 point, LayerMask mask) {
    Collider2D* found = nullptr;
    PhysicsWorld2D::Get().OverlapPoint(point, ContactFilter2D::Layers(mask), [&](Collider2D* c) {
        found = c;
        return false;
    });
    return found;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, LayerMask mask) {
    std::vector<Collider2D*> out;
    PhysicsWorld2D::Get().OverlapPoint(point, ContactFilter2D::Layers(mask), [&](Collider2D* c) {
        out.push_back(c);
        return true;
    });
    return out;
}

Collider2D* Physics2D::OverlapCircle(Vector2 center, float radius, LayerMask mask) {
    return First(CirclePiece(center, radius), mask);
}
std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 center, float radius, LayerMask mask) {
    return All(CirclePiece(center, radius), mask);
}
int Physics2D::OverlapCircleNonAlloc(Vector2 center, float radius, std::span<Collider2D*> results,
                                     LayerMask mask) {
    return Fill(CirclePiece(center, radius), mask, results);
}

Collider2D* Physics2D::OverlapBox(Vector2 center, Vector2 size, float angle, LayerMask mask) {
    return First(BoxPiece(center, size, angle), mask);
}
std::vector<Collider2D*> Physics2D::OverlapBoxAll(Vector2 center, Vector2 size, float angle,
                                                  LayerMask mask) {
    return All(BoxPiece(center, size, angle), mask);
}
int Physics2D::OverlapBoxNonAlloc(Vector2 center, Vector2 size, float angle,
                                  std::span<Collider2D*> results, LayerMask mask) {
    return Fill(BoxPiece(center, size, angle), mask, results);
}

Collider2D* Physics2D::OverlapArea(Vector2 a, Vector2 b, LayerMask mask) {
    // Any two opposite corners will do: (3, 4) and (1, 0) give centre (2, 2) and size (-2, -4),
    // which BoxPiece turns into half sizes 1 and 2.
    return First(BoxPiece((a + b) * 0.5f, b - a, 0), mask);
}
std::vector<Collider2D*> Physics2D::OverlapAreaAll(Vector2 a, Vector2 b, LayerMask mask) {
    return All(BoxPiece((a + b) * 0.5f, b - a, 0), mask);
}

int Physics2D::OverlapCollider(const Collider2D* collider, const ContactFilter2D& filter,
                               std::span<Collider2D*> results) {
    // A null collider overlaps nothing and gives 0, with the results left untouched.
    return collider != nullptr ? collider->OverlapCollider(filter, results) : 0;
}

int Physics2D::GetContacts(const Collider2D* collider, std::span<Collider2D*> results) {
    // The null stands for the absent filter; the overload below passes the address of its own.
    return PhysicsWorld2D::Get().GetContacts(collider, nullptr, results);
}
int Physics2D::GetContacts(const Collider2D* collider, const ContactFilter2D& filter,
                           std::span<Collider2D*> results) {
    return PhysicsWorld2D::Get().GetContacts(collider, &filter, results);
}
bool Physics2D::IsTouching(const Collider2D* a, const Collider2D* b) {
    return PhysicsWorld2D::Get().IsTouching(a, b);
}
bool Physics2D::IsTouchingLayers(const Collider2D* collider, LayerMask mask) {
    return PhysicsWorld2D::Get().IsTouchingLayers(collider, mask);
}

void Physics2D::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    PhysicsWorld2D::Get().IgnoreLayerCollision(layer1, layer2, ignore);
}
bool Physics2D::GetIgnoreLayerCollision(int layer1, int layer2) {
    // The world answers whether the layers collide, so the result is negated to say whether they
    // are ignored.
    return !PhysicsWorld2D::Get().LayersCollide(layer1, layer2);
}
LayerMask Physics2D::GetLayerCollisionMask(int layer) {
    return PhysicsWorld2D::Get().GetLayerCollisionMask(layer);
}
void Physics2D::SetLayerCollisionMask(int layer, LayerMask mask) {
    PhysicsWorld2D::Get().SetLayerCollisionMask(layer, mask);
}

void Physics2D::SyncTransforms() {
    PhysicsWorld2D::Get().SyncTransforms();
}

}  // namespace engine
