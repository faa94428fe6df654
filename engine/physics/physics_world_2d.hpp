#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/math.hpp"
#include "engine/physics/collider_2d.hpp"
#include "engine/physics/collision_2d.hpp"
#include "engine/physics/contact_filter_2d.hpp"
#include "engine/physics/geometry_2d.hpp"
#include "engine/physics/raycast_hit_2d.hpp"

class b2Body;
class b2DynamicTree;
class b2Fixture;
class b2Joint;
class b2Shape;
class b2World;
struct b2AABB;
struct b2MassData;
struct b2RayCastInput;

namespace engine {

class Collider2D;
class HingeJoint2D;
class Rigidbody2D;
class PhysicsWorld2DFilter;
class PhysicsWorld2DPairs;
class PhysicsWorld2DPass;
class PhysicsWorld2DJoints;
struct SensorPiece2D;

// A piece of a collider's geometry as the queries see it: its shape in its body's frame.
struct PhysicsPiece2D {
    const b2Shape* shape = nullptr;
    int child = 0;
    const b2Body* body = nullptr;
    Collider2D* collider = nullptr;
    bool trigger = false;
};

// The 2D physics of the running engine (one world, whose contents are the current scene's
// bodies and colliders): the simulation step of the core loop, contacts and their callbacks,
// and the queries. Game code uses it through Physics2D; components register themselves.
//
// A physics step: transforms moved by code are read into the bodies, the simulation advances,
// moved bodies are written back to their transforms, then the contacts are found and their
// callbacks run: first the enters and stays of the contacts of this step (in the order found),
// then the exits of the contacts that ended. Callbacks go to the enabled script components (and
// contact-listening engine components) of each collider's object and, when different, of the
// object of its body.
//
// Collisions come from the simulation, which only makes them where a dynamic body is involved.
// Trigger overlaps are found by a pass of our own over the pieces and exact shape tests:
// between a trigger and any collider when at least one of the two belongs to a body of any type;
// two colliders without a body never trigger. Colliders of one body never meet each other. The
// layer collision matrix filters both.
class PhysicsWorld2D final : public EngineModule {
  public:
    // The length an unlimited ray is cast over.
    static constexpr float kMaxRayLength = 100000.0f;

    PhysicsWorld2D();
    ~PhysicsWorld2D() override;
    PhysicsWorld2D(const PhysicsWorld2D&) = delete;
    PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;

    // The world of the current engine, installed on first use.
    static PhysicsWorld2D& Get();

    void PhysicsStep(float step) override;

    Vector2 Gravity() const;
    void SetGravity(Vector2 gravity);
    Vector3 Gravity3D() const { return gravity3D_; }
    void SetGravity3D(Vector3 gravity) { gravity3D_ = gravity; }

    bool LayersCollide(int a, int b) const;
    void IgnoreLayerCollision(int a, int b, bool ignore);
    LayerMask GetLayerCollisionMask(int layer) const;
    void SetLayerCollisionMask(int layer, LayerMask mask);

    // Reads transforms that changed since the last look into the bodies and collider shapes
    // (only those of bodies and colliders whose transform, or an ancestor, changed).
    void SyncTransforms();

    // A ray cast. `direction` is normalised here; a zero direction or length tests the origin only.
    struct RayRequest {
        Vector2 origin;
        Vector2 direction;
        float length = kMaxRayLength;
        LayerMask mask = LayerMask::All();
        bool triggers = true;
        // A ray starting inside a collider hits it at fraction 0.
        bool startInside = true;
        const Rigidbody2D* ignoreBody = nullptr;
        // Colliders on these layers count only when `oneWayAllowed` (a downward move starting
        // above them); rays starting inside never see them.
        LayerMask oneWayMask;
        bool oneWayAllowed = false;
        // ... and only when hit at least this far from the origin.
        float oneWayMinDistance = 0;
    };
    bool CastClosest(const RayRequest& ray, RaycastHit2D& hit);
    void CastAll(const RayRequest& ray, std::vector<RaycastHit2D>& hits);

    // Many short rays in one place (a character controller's move): the pieces in the region
    // that pass the request's filter (mask, triggers, ignored body) are gathered once, then each
    // ray is tested against them only. Rays must stay inside the region; they never see
    // colliders they start inside.
    struct RegionCandidates {
        std::vector<PhysicsPiece2D> pieces;
    };
    void GatherRegion(Vector2 lo, Vector2 hi, const RayRequest& filter, RegionCandidates& out);
    bool CastClosestIn(const RegionCandidates& region, const RayRequest& ray, RaycastHit2D& hit);

    // Colliders whose geometry overlaps the shape (world space), each once, in the order found,
    // until `visit` returns false. `exclude` and its body's colliders are passed over.
    void Overlap(const ShapePiece2D& shape, const ContactFilter2D& filter,
                 const Collider2D* exclude, const std::function<bool(Collider2D*)>& visit);
    void OverlapPoint(Vector2 point, const ContactFilter2D& filter,
                      const std::function<bool(Collider2D*)>& visit);

    // The contacts of the last physics step, trigger overlaps included.
    int GetContacts(const Collider2D* collider, const ContactFilter2D* filter,
                    std::span<Collider2D*> results) const;
    bool IsTouching(const Collider2D* a, const Collider2D* b) const;
    bool IsTouching(const Rigidbody2D* body, const Collider2D* collider) const;
    bool IsTouchingLayers(const Collider2D* collider, LayerMask mask) const;

    // Counts for tests and tools.
    int BodyCount() const { return static_cast<int>(bodies_.size()); }
    int ColliderCount() const { return static_cast<int>(colliders_.size()); }
    int ContactCount() const { return static_cast<int>(contacts_.size()); }
    int JointCount() const { return static_cast<int>(joints_.size()); }

    // Moves a registered body and its transform's record to a new pose at once (radians).
    void TeleportBody(Rigidbody2D* body, Vector2 position, float angle);
    // The same after its transform was set, `counterBefore` being Transform::ChangeCounter()
    // just before that (kept for callers; the transform watch now tells what moved).
    void TeleportBody(Rigidbody2D* body, Vector2 position, float angle,
                      std::uint64_t counterBefore);

  private:
    friend class Collider2D;
    friend class HingeJoint2D;
    friend class PhysicsWorld2DJoints;
    friend class Rigidbody2D;

    static constexpr std::uint32_t kNotBefore = 0xFFFFFFFFu;
    struct ContactRecord {
        Collider2D* a = nullptr;
        Collider2D* b = nullptr;
        bool trigger = false;
        // Hears(a) and Hears(b) under passKey_.
        std::uint8_t hearsA = 0x3F;
        std::uint8_t hearsB = 0x3F;
        // For a trigger pair of a pass that followed another: whether the pass before found it
        // too, and where in its list.
        bool beforeKnown = false;
        std::uint32_t before = kNotBefore;
        std::vector<ContactPoint2D> points;  // normals from a towards b
    };

    template <class T>
    static void SwapRemove(std::vector<T*>& list, T* item);
    // The same for a list whose items keep their place in another member.
    template <class T>
    static void SwapRemove(std::vector<T*>& list, T* item, std::size_t T::*index);
    void AddBody(Rigidbody2D* body);
    void RemoveBody(Rigidbody2D* body);
    void BodySettingsChanged(Rigidbody2D* body);
    void AddCollider(Collider2D* collider);
    void RemoveCollider(Collider2D* collider);
    void RebuildCollider(Collider2D* collider);
    void ColliderDestroyed(Collider2D* collider);
    void Forget(Collider2D* collider);
    void Forget(Rigidbody2D* body);
    void AddJoint(HingeJoint2D* joint);
    void RemoveJoint(HingeJoint2D* joint);
    void DestroyJoint(HingeJoint2D* joint);
    // Makes the joints whose two bodies exist and drops those whose bodies changed.
    void UpdateJoints();
    static void JointGone(b2Joint* joint);

    // The colliders on a body's own object (cached until its components change).
    static const std::vector<Collider2D*>& OwnColliders(Rigidbody2D* body);
    static Rigidbody2D* FindOwner(const Collider2D* collider);
    // A body's simulation body (null for none).
    static const b2Body* BodyOf(const Rigidbody2D* body);
    void Attach(Collider2D* collider);
    void Detach(Collider2D* collider);
    void BuildFixtures(Collider2D* collider);
    void DestroyFixtures(Collider2D* collider);
    // Frees a trigger's pieces (its fixtures may be gone with their body already).
    void DropSensors(Collider2D* collider);
    // Brings the trigger pieces' boxes up to their hosts' poses before they are read.
    void RefreshSensors();
    void RemoveMover(SensorPiece2D* piece);
    // Adds the trigger pieces on `body` to its shapes' mass data.
    void AddSensorMass(const b2Body* body, b2MassData& md) const;
    // The pieces whose boxes meet `box`, the simulation's first, then (with `triggers`) the
    // trigger pieces: f(piece, its box) until it returns false.
    template <class F>
    void QueryPieces(const b2AABB& box, bool triggers, F&& f);
    // A ray through both, as Box2D's tree casts: f(input, piece, its box) returns the new
    // fraction to clip to, 0 to stop, or input.maxFraction to go on.
    template <class F>
    void CastPieces(const b2RayCastInput& input, bool triggers, F&& f);
    void CreateB2Body(Rigidbody2D* body);
    void RefilterAll();
    // The body and colliders registered on a transform, which the world's watch marks.
    struct Mirrors {
        std::vector<Rigidbody2D*> bodies;
        std::vector<Collider2D*> colliders;
    };
    template <class T>
    static std::vector<T*>& MirrorList(Mirrors& mirrors);
    template <class T>
    void Watch(T* item);
    template <class T>
    void Unwatch(T* item, bool transformAlive);
    // `outside`: a body out of the simulation too (those are otherwise left until CatchUp).
    void SyncBody(Rigidbody2D* body, std::uint64_t now, bool outside = false);
    void SyncCollider(Collider2D* collider, std::uint64_t now);
    // Brings a body's pose up to what its transform says, and, when it is simulated, its
    // colliders' placements.
    void CatchUp(Rigidbody2D* body);
    // Notes what a collider's placement was found from; whether nothing of that changed since.
    static void NotePlacement(Collider2D* collider);
    bool PlacementHolds(const Collider2D* collider) const;
    void WriteBack();
    // `previousPass`: the pass that found contacts_ (its groups), 0 when they changed since.
    void FindContacts(std::vector<ContactRecord>& out, PhysicsWorld2DPairs& index,
                      std::uint64_t previousPass);
    // Where a collider's pairs of the given pass lie in that pass's list (empty if it had none).
    static std::pair<std::uint32_t, std::uint32_t> GroupIn(const Collider2D* c, std::uint64_t pass);
    void Dispatch(const std::vector<ContactRecord>& previous, const PhysicsWorld2DPairs& before,
                  const PhysicsWorld2DPairs& now);
    template <class F>
    static void ForEachReceiver(Collider2D* self, std::uint8_t callbackBit, F&& f);
    // The callbacks that some receiver of the collider's contacts may take (a superset).
    std::uint8_t Hears(Collider2D* self);
    // The same under a key known to be the current one (the crowd's records ask it in turn).
    [[gnu::always_inline]] std::uint8_t Hears(Collider2D* self, const ContactHearingKey& key) {
        return self->hearsKey_ == key ? self->hears_ : FindHearing(self, key);
    }
    std::uint8_t FindHearing(Collider2D* self, const ContactHearingKey& key);
    ContactHearingKey HearingKey() const;
    // Dispatch goes through contacts_ itself: a change to it meanwhile keeps a copy first.
    void KeepDispatchList();
    const std::vector<ContactRecord>& DispatchList() const {
        return dispatchKept_ ? dispatchCopy_ : contacts_;
    }
    void DeliverTrigger(Collider2D* self, Collider2D* other, int phase);
    void DeliverCollision(Collider2D* self, Collider2D* other, const ContactRecord* record,
                          bool selfIsA, int phase);
    bool Accepts(const PhysicsPiece2D& piece, const ContactFilter2D& filter,
                 const Collider2D* exclude) const;
    Collider2D* FirstCovering(Vector2 point, float margin, const RayRequest& ray,
                              std::vector<Collider2D*>* all);

    std::unique_ptr<b2World> world_;
    std::unique_ptr<b2DynamicTree> sensorTree_;
    std::vector<SensorPiece2D*> sensorPieces_;
    // The trigger pieces kept out of the tree while they move, and their boxes (side by side, as
    // each query with triggers goes through them all).
    std::vector<SensorPiece2D*> sensorMovers_;
    std::vector<b2AABB> moverBoxes_;
    // Whether some host may have moved since the trigger pieces' boxes were brought up to date.
    bool sensorsMoved_ = false;
    // Once every body is gone, the next one starts a fresh world: the broad phase hands out its
    // proxies anew, so a scene's contacts pair up (and solve) alike whatever scenes came before.
    void RenewIfEmpty();
    std::unique_ptr<PhysicsWorld2DFilter> filter_;
    std::unique_ptr<PhysicsWorld2DJoints> jointListener_;
    Vector3 gravity3D_{0, -9.81f, 0};
    std::array<std::uint32_t, 32> layerMatrix_;
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Collider2D*> colliders_;
    std::vector<HingeJoint2D*> joints_;
    std::vector<ContactRecord> contacts_;
    std::vector<ContactRecord> spareContacts_;
    // The pairs of contacts_ as the last step found them; invalid once they were changed since.
    std::shared_ptr<PhysicsWorld2DPairs> contactsIndex_;
    bool contactsIndexValid_ = false;
    TransformWatch watch_;
    std::unordered_map<const Transform*, Mirrors> mirrors_;
    std::vector<Rigidbody2D*> syncBodies_;
    std::vector<Collider2D*> syncColliders_;
    bool structureChanged_ = true;
    bool dispatching_ = false;
    bool dispatchKept_ = false;
    std::vector<ContactRecord> dispatchCopy_;
    // The trigger pass's view of the broad phase's proxies, kept between steps.
    std::unique_ptr<PhysicsWorld2DPass> pass_;
    std::uint64_t pairMarks_ = 0;
    // Counts the trigger passes (a collider's group names the pass it belongs to).
    std::uint64_t passSerial_ = 0;
    std::uint64_t dispatchMarks_ = 0;
    // Changes whenever a collider's body may have changed.
    std::uint64_t attachments_ = 0;
    // The key the last trigger pass found its contacts' hearers under.
    ContactHearingKey passKey_;
};

}  // namespace engine
