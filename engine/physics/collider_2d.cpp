/*
 * Connects a collider to the physics world and answers queries about it. Enabling registers it
 * with PhysicsWorld2D, and disabling or destroying it reports back through world_. Derived classes
 * supply geometry through BuildShapes: GetBounds and OverlapCollider build those pieces afresh,
 * while OverlapPoint tests the fixtures and sensors already in place. Touch and contact queries
 * are passed on to the world.
 */
#include "engine/physics/collider_2d.hpp"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/physics_world_2d.hpp"
#include "engine/physics/rigidbody_2d.hpp"
#include "engine/physics/sensor_piece_2d.hpp"

namespace engine {

ENGINE_REGISTER(Collider2D, "Engine.Collider2D", engine::kComponentClassName);

void Collider2D::Reflect(ClassBuilder<Collider2D>& c) {
    c.Field("offset", &Collider2D::offset_);
    c.Field("isTrigger", &Collider2D::isTrigger_);
}

Collider2D::~Collider2D() {
    // The world is told here as well as in OnDisable and OnDestroy, so that it can drop this
    // pointer before the memory goes.
    if (world_ != nullptr) world_->Forget(this);
}

void Collider2D::OnEnable() {
    PhysicsWorld2D::Get().AddCollider(this);
}

void Collider2D::OnDisable() {
    if (world_ != nullptr) world_->RemoveCollider(this);
}

void Collider2D::OnDestroy() {
    if (world_ != nullptr) world_->ColliderDestroyed(this);
}

void Collider2D::SetIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    GeometryChanged();
}

void Collider2D::SetOffset(Vector2 offset) {
    if (!geometry2d::IsFinite(offset)) {
        Log::Error(ClassNameOf(this) + " on " + Name() + ": the offset is not finite; kept");
        return;
    }
    // An unchanged offset returns early, which saves rebuilding the collider.
    if (offset.x == offset_.x && offset.y == offset_.y) return;
    offset_ = offset;
    GeometryChanged();
}

void Collider2D::GeometryChanged() {
    // A collider that is not registered just keeps its new values; they are read when its shapes
    // are next built.
    if (registered_ && world_ != nullptr) world_->RebuildCollider(this);
}

void Collider2D::WorldShapes(std::vector<ShapePiece2D>& out) const {
    if (GetTransform() == nullptr) return;
    BuildShapes(Affine2D::Of(*GetTransform()), out);
}

Bounds Collider2D::GetBounds() const {
    std::vector<ShapePiece2D> pieces;
    WorldShapes(pieces);
    float z = GetTransform() != nullptr ? GetTransform()->Position().z : 0.0f;
    bool any = false;
    Vector2 lo, hi;
    // The first piece sets the box instead of widening it; otherwise the zero start values would
    // pull the world origin into the bounds.
    auto add = [&](Vector2 a, Vector2 b) {
        if (!any) {
            lo = a;
            hi = b;
            any = true;
            return;
        }
        lo = {std::min(lo.x, a.x), std::min(lo.y, a.y)};
        hi = {std::max(hi.x, b.x), std::max(hi.y, b.y)};
    };
    for (const ShapePiece2D& p : pieces) {
        if (p.kind == ShapePiece2D::Kind::Circle) {
            add(p.center - Vector2(p.radius, p.radius), p.center + Vector2(p.radius, p.radius));
        } else {
            for (Vector2 v : p.points) add(v, v);
        }
    }
    // Without geometry the result is a zero-size box at the object's position.
    if (!any) {
        Vector3 c = GetTransform() != nullptr ? GetTransform()->Position() : Vector3::Zero();
        return Bounds(c, Vector3::Zero());
    }
    Bounds b;
    // A circle of radius 0.5 at (2, 1) spans 1.5..2.5 by 0.5..1.5, giving center (2, 1) and
    // extents (0.5, 0.5, 0).
    b.center = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, z};
    b.extents = {(hi.x - lo.x) / 2, (hi.y - lo.y) / 2, 0};
    return b;
}

Rigidbody2D* Collider2D::AttachedRigidbody() const {
    return registered_ ? attached_.Get() : nullptr;
}

// True only while the collider is registered, active, hosted by an enabled body and has at least
// one fixture or sensor. The null test of host_ must come before its use below.
bool Collider2D::Participates() const {
    if (!registered_ || !IsAlive() || !IsActiveAndEnabled() || host_ == nullptr ||
        (fixtures_.empty() && sensors_.empty()))
        return false;
    return host_->IsEnabled();
}

bool Collider2D::OverlapPoint(Vector2 point) const {
    if (!Participates()) return false;
    if (world_ != nullptr) world_->SyncTransforms();
    b2Vec2 p(point.x, point.y);
    for (const b2Fixture* f : fixtures_) {
        if (f->TestPoint(p)) return true;
    }
    for (const SensorPiece2D* s : sensors_) {
        // A fixture knows its body's transform, but a sensor's bare shape has to be given the
        // host's.
        if (s->shape->TestPoint(host_->GetTransform(), p)) return true;
    }
    return false;
}

bool Collider2D::IsTouching(const Collider2D* other) const {
    return world_ != nullptr && other != nullptr && world_->IsTouching(this, other);
}

bool Collider2D::IsTouchingLayers(LayerMask mask) const {
    return world_ != nullptr && world_->IsTouchingLayers(this, mask);
}

int Collider2D::GetContacts(std::span<Collider2D*> results) const {
    return world_ != nullptr ? world_->GetContacts(this, nullptr, results) : 0;
}

// Fills the span from the front and returns how many entries are valid; entries past that count
// are left alone.
int Collider2D::OverlapCollider(const ContactFilter2D& filter,
                                std::span<Collider2D*> results) const {
    if (!Participates() || results.empty()) return 0;
    std::vector<ShapePiece2D> pieces;
    WorldShapes(pieces);
    std::size_t n = 0;
    for (const ShapePiece2D& piece : pieces) {
        if (n >= results.size()) break;
        world_->Overlap(piece, filter, this, [&](Collider2D* c) {
            // Several pieces may overlap the same collider, such as the box and end circles of a
            // capsule, so each one found is stored once. Returning false reports that the span is
            // full, and the check before each piece ends the outer loop.
            if (std::find(results.begin(), results.begin() + static_cast<std::ptrdiff_t>(n), c) ==
                results.begin() + static_cast<std::ptrdiff_t>(n))
                results[n++] = c;
            return n < results.size();
        });
    }
    return static_cast<int>(n);
}

}  // namespace engine
