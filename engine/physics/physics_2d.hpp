#pragma once

#include <span>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/ray.hpp"
#include "engine/physics/contact_filter_2d.hpp"
#include "engine/physics/raycast_hit_2d.hpp"

namespace engine {

class Collider2D;

// The 2D physics queries and settings of the current engine, in the casing game code uses.
//
// Every query sees the bodies where their transforms are now (moves made by code are read
// first). Masks select by the layer of the collider's object; triggers are reported.
//
// Ray casts: the direction is normalised; the distance defaults to unlimited (cast over
// kMaxRayLength). A ray starting inside a collider hits it at fraction 0 with the point at the
// origin (so a zero-length ray, or a zero direction, tests whether any collider covers the
// origin; on a surface counts as covered). A ray that starts on a surface hits it only if it
// points into it.
struct Physics2D {
    static constexpr float kMaxRayLength = 100000.0f;
    static constexpr float kInfinity = 1e30f;

    static Vector2 Gravity();
    static void SetGravity(Vector2 gravity);

    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = kInfinity,
                                LayerMask mask = LayerMask::All());
    // Every collider on the ray once (its nearest hit), by distance.
    static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction,
                                                float distance = kInfinity,
                                                LayerMask mask = LayerMask::All());
    static RaycastHit2D Linecast(Vector2 start, Vector2 end, LayerMask mask = LayerMask::All());
    // The tap test: the 3D ray (from a camera through a screen point) taken where it crosses the
    // plane z = 0, as a point query there; an orthographic view ray (direction (0, 0, ±1)) tests
    // the point under it. A ray parallel to the plane finds nothing.
    static RaycastHit2D GetRayIntersection(Vector3 origin, Vector3 direction,
                                           float distance = kInfinity,
                                           LayerMask mask = LayerMask::All());
    static RaycastHit2D GetRayIntersection(const Ray& ray, float distance = kInfinity,
                                           LayerMask mask = LayerMask::All()) {
        return GetRayIntersection(ray.origin, ray.direction, distance, mask);
    }

    // Overlaps: the first collider found, or all of them (each once). The NonAlloc forms fill
    // `results` up to its size and return how many they wrote.
    static Collider2D* OverlapPoint(Vector2 point, LayerMask mask = LayerMask::All());
    static std::vector<Collider2D*> OverlapPointAll(Vector2 point,
                                                    LayerMask mask = LayerMask::All());
    static Collider2D* OverlapCircle(Vector2 center, float radius,
                                     LayerMask mask = LayerMask::All());
    static std::vector<Collider2D*> OverlapCircleAll(Vector2 center, float radius,
                                                     LayerMask mask = LayerMask::All());
    static int OverlapCircleNonAlloc(Vector2 center, float radius, std::span<Collider2D*> results,
                                     LayerMask mask = LayerMask::All());
    // A box of `size` around `center`, turned by `angle` degrees.
    static Collider2D* OverlapBox(Vector2 center, Vector2 size, float angle,
                                  LayerMask mask = LayerMask::All());
    static std::vector<Collider2D*> OverlapBoxAll(Vector2 center, Vector2 size, float angle,
                                                  LayerMask mask = LayerMask::All());
    static int OverlapBoxNonAlloc(Vector2 center, Vector2 size, float angle,
                                  std::span<Collider2D*> results,
                                  LayerMask mask = LayerMask::All());
    // The axis-aligned rectangle with corners a and b.
    static Collider2D* OverlapArea(Vector2 a, Vector2 b, LayerMask mask = LayerMask::All());
    static std::vector<Collider2D*> OverlapAreaAll(Vector2 a, Vector2 b,
                                                   LayerMask mask = LayerMask::All());
    // Colliders overlapping `collider` now (not those of its own body).
    static int OverlapCollider(const Collider2D* collider, const ContactFilter2D& filter,
                               std::span<Collider2D*> results);

    // Contacts of the last physics step, trigger overlaps included, in the order found.
    static int GetContacts(const Collider2D* collider, std::span<Collider2D*> results);
    static int GetContacts(const Collider2D* collider, const ContactFilter2D& filter,
                           std::span<Collider2D*> results);
    static bool IsTouching(const Collider2D* a, const Collider2D* b);
    static bool IsTouchingLayers(const Collider2D* collider, LayerMask mask = LayerMask::All());

    // The layer collision matrix (all pairs collide by default); filters contacts and triggers.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    static LayerMask GetLayerCollisionMask(int layer);
    static void SetLayerCollisionMask(int layer, LayerMask mask);

    // Reads every transform moved by code into the physics now (queries do it themselves).
    static void SyncTransforms();
};

}  // namespace engine
