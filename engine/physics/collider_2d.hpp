#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"
#include "engine/physics/contact_filter_2d.hpp"
#include "engine/physics/geometry_2d.hpp"

class b2Body;
class b2Fixture;

namespace engine {

class ContactListener2D;
class GameObject;
class PhysicsWorld2D;
class Rigidbody2D;
class ScriptComponent;
struct SensorPiece2D;

// A component of an object that takes contact callbacks, and the list of them an object had at
// its last change of components (kept by the physics world for each collider).
struct ContactReceiver2D {
    Component* component = nullptr;
    ScriptComponent* script = nullptr;
    ContactListener2D* listener = nullptr;
    // The callbacks its class leaves to the script base (ClassInfo::baseContactCallbacks).
    std::uint8_t baseCallbacks = 0;
};
struct ContactReceivers2D {
    const GameObject* object = nullptr;
    std::uint64_t stamp = 0;
    std::vector<ContactReceiver2D> list;
};
// Who hears a collider's contacts may change only when one of these does: the components of any
// object, the handlers of any event, the colliders' bodies.
struct ContactHearingKey {
    std::uint64_t components = ~std::uint64_t{0};
    std::uint64_t events = 0;
    std::uint64_t attachments = 0;
    bool operator==(const ContactHearingKey&) const = default;
};

// Base of the 2D colliders. A collider belongs to the nearest enabled Rigidbody2D on its object
// or an ancestor (found when it is enabled); without one it is static scenery. Its tag, name and
// layer are its object's. Geometry is given in the object's local units (offset and sizes are
// scaled, turned and moved by the object's transform; a negative scale mirrors it).
//
// Enabling takes part in contacts and queries at once; disabling, deactivating or destroying
// leaves them (the other side of a contact gets its exit at the next physics step, or when a
// destroyed collider is removed at the end of the frame if that comes first).
class Collider2D : public Component {
    ENGINE_CLASS(Collider2D)
  public:
    ~Collider2D() override;

    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    Vector2 Offset() const { return offset_; }
    void SetOffset(Vector2 offset);

    // World bounds of the geometry from the current transform (z: the object's z, no depth).
    virtual Bounds GetBounds() const;
    // The body this collider moves with, or null for static scenery.
    Rigidbody2D* AttachedRigidbody() const;
    // Inline: the queries and the trigger pass ask it of every piece they meet.
    int Layer() const { return GetGameObject() != nullptr ? GetGameObject()->Layer() : 0; }

    // Whether the collider covers the point (its edges count).
    bool OverlapPoint(Vector2 point) const;
    // Contacts of the last physics step, trigger overlaps included.
    bool IsTouching(const Collider2D* other) const;
    bool IsTouchingLayers(LayerMask mask = LayerMask::All()) const;
    int GetContacts(std::span<Collider2D*> results) const;
    // Colliders overlapping this one now (not its own body's), up to results.size().
    int OverlapCollider(const ContactFilter2D& filter, std::span<Collider2D*> results) const;

    // The geometry in world space from the current transform.
    void WorldShapes(std::vector<ShapePiece2D>& out) const;
    // Whether this collider takes part in contacts and queries right now.
    bool Participates() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Geometry hooks for colliders that know their area better than their pieces (the tile map):
    // 1 / 0 when they can tell whether a world point lies inside them by at least `margin`,
    // -1 to let the pieces decide.
    virtual int CoversPoint(Vector2 /*world*/, float /*margin*/) const { return -1; }
    // A ray hit on a face shared with more of the same collider (a seam between merged pieces),
    // which rays pass.
    virtual bool IsInternalFace(Vector2 /*worldPoint*/, Vector2 /*worldNormal*/) const {
        return false;
    }

  protected:
    Collider2D() = default;
    // Appends the geometry, with object-local coordinates mapped by `toTarget`.
    virtual void BuildShapes(const Affine2D& toTarget, std::vector<ShapePiece2D>& out) const = 0;
    // Rebuilds the simulation's shapes after a change of the geometry.
    void GeometryChanged();

  private:
    friend class PhysicsWorld2D;
    friend class PhysicsWorld2DPass;

    Vector2 offset_;
    bool isTrigger_ = false;

    // Kept by the physics world while registered.
    PhysicsWorld2D* world_ = nullptr;
    bool registered_ = false;
    std::size_t index_ = 0;
    const Transform* watched_ = nullptr;  // the transform marked for it (identity only)
    Handle<Rigidbody2D> attached_;
    b2Body* host_ = nullptr;
    bool ownsHost_ = false;
    std::vector<b2Fixture*> fixtures_;
    // A trigger's pieces instead (owned by the world).
    std::vector<SensorPiece2D*> sensors_;
    Affine2D placement_;  // object-local to host-body-local
    // What the placement was last found from, under a body: the change counter then, and the
    // body object's local turn and scale (the placement changes only with those and with the
    // transforms between this collider and the body's object).
    std::uint64_t placedStamp_ = 0;
    Quaternion placedTurn_;
    Vector3 placedScale_;
    std::uint64_t syncStamp_ = 0;
    // Transform::ChangeCounter() when its body was last looked for.
    std::uint64_t ownerStamp_ = 0;
    // Read at the start of each trigger pass.
    std::uint8_t passFlags_ = 0;
    int passLayer_ = 0;
    // The asking collider of the trigger pass whose pair with this one was last found.
    std::uint64_t pairMark_ = 0;
    // Where its trigger pairs as the asking side lie in the contacts found by a pass: the
    // latest pass that found any, and the one before.
    struct ContactGroup {
        std::uint64_t pass = 0;
        std::uint32_t begin = 0;
        std::uint32_t end = 0;
    };
    ContactGroup group_;
    ContactGroup lastGroup_;
    // The dispatch's mark of the partners it looks for, and the place of the pair.
    std::uint64_t dispatchMark_ = 0;
    std::uint32_t dispatchAt_ = 0;
    // The callbacks (ContactReceiver2D bits) that some receiver of its contacts may take, as
    // found under that key.
    ContactHearingKey hearsKey_;
    std::uint8_t hears_ = 0;
    ContactReceivers2D ownReceivers_;
    ContactReceivers2D bodyReceivers_;
};

}  // namespace engine
