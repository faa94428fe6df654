#include "engine/physics/physics_world_2d.hpp"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/core/event.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collider_2d.hpp"
#include "engine/physics/contact_listener_2d.hpp"
#include "engine/physics/hinge_joint_2d.hpp"
#include "engine/physics/rigidbody_2d.hpp"
#include "engine/physics/sensor_piece_2d.hpp"
#include "engine/physics/shape_overlap.hpp"

namespace engine {
namespace {

constexpr float kPoseTolerance = 1e-5f;
constexpr float kWriteTolerance = 1e-6f;
constexpr float kPlacementTolerance = 1e-5f;
// A ray starts inside a collider when the point this far along it lies inside by kInsideMargin.
constexpr float kInsideStep = 2e-5f;
constexpr float kInsideMargin = 1e-5f;
// Shapes closer than this overlap (touching counts).
using physics_internal::kOverlapTolerance;
using physics_internal::ShapesOverlap;
using physics_internal::ShapesOverlapExactly;
using physics_internal::SimpleOf;
using physics_internal::SimplePiece;
using physics_internal::SureOverlap;
constexpr float kFriction = 0.4f;

enum Phase { kEnter, kStay, kExit };

// The bit of a callback in ContactReceiver2D::baseCallbacks.
std::uint8_t CallbackBit(bool collision, int phase) {
    return static_cast<std::uint8_t>(1u << ((collision ? 3 : 0) + phase));
}

// Widening of the pieces' boxes in the trigger pass's sweep: far above the touching tolerance
// and any rounding, so that no pair the exact tests accept is passed over.
constexpr float kSweepMargin = 1e-3f;

// What the trigger pieces' tree holds around each piece beyond Box2D's own margin. A piece that
// leaves it is kept out of the tree, in a list the queries go through, until it has been still
// for kSensorSettle looks: enemies carry their triggers every step, few queries look for
// triggers, and re-inserting each moved piece cost far more than those queries.
constexpr float kSensorSlack = 0.1f;
constexpr int kSensorSettle = 30;

// A fixture's broad-phase proxies (Box2D keeps them to its own classes).
struct FixtureProxies : b2Fixture {
    static constexpr b2FixtureProxy* b2Fixture::*kProxies = &FixtureProxies::m_proxies;
    static constexpr int32 b2Fixture::*kCount = &FixtureProxies::m_proxyCount;
};

// Box2D widens the box of a body placed by hand by a fixed margin only, so a body carried a
// little every step (a walking enemy) is taken out of its tree and put back every other step,
// and each time paired anew with its neighbours. Widened ahead along its move, as Box2D does
// for the bodies it moves itself, it stays for several steps. The widening is held to what
// Box2D keeps without shrinking the box (it shrinks one reaching 5 margins past the shape, which
// the trailing side does once the body has gone 4 margins).
void WidenAhead(b2BroadPhase& bp, b2Body* body, const b2Transform& to) {
    const b2Vec2 d = to.p - body->GetPosition();
    constexpr float kMostAhead = 3.0f * b2_aabbExtension / b2_aabbMultiplier;
    const b2Vec2 ahead(std::clamp(d.x, -kMostAhead, kMostAhead),
                       std::clamp(d.y, -kMostAhead, kMostAhead));
    for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        b2FixtureProxy* proxies = f->*FixtureProxies::kProxies;
        const int32 count = f->*FixtureProxies::kCount;
        for (int32 i = 0; i < count; ++i) {
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, to, proxies[i].childIndex);
            if (!bp.GetFatAABB(proxies[i].proxyId).Contains(box))
                bp.MoveProxy(proxies[i].proxyId, box, ahead);
        }
    }
}

b2AABB Widened(const b2AABB& box, float by) {
    b2AABB out;
    out.lowerBound = box.lowerBound - b2Vec2(by, by);
    out.upperBound = box.upperBound + b2Vec2(by, by);
    return out;
}

// A float's bits as an unsigned integer that sorts as the float does.
std::uint32_t SortableBits(float f) {
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return (u & 0x80000000u) != 0 ? ~u : (u | 0x80000000u);
}

// A collider's part in a trigger pass.
constexpr std::uint8_t kPassIn = 1;       // takes part
constexpr std::uint8_t kPassAsks = 2;     // has a body: its pieces look for overlaps
constexpr std::uint8_t kPassTrigger = 4;  // is a trigger (read per proxy)

b2Vec2 ToB2(Vector2 v) {
    return {v.x, v.y};
}
Vector2 FromB2(const b2Vec2& v) {
    return {v.x, v.y};
}

Collider2D* ColliderOf(const b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

PhysicsPiece2D PieceOf(const b2FixtureProxy* proxy) {
    const b2Fixture* f = proxy->fixture;
    return {f->GetShape(), proxy->childIndex, f->GetBody(), ColliderOf(f), false};
}
PhysicsPiece2D PieceOf(const SensorPiece2D* s) {
    return {s->shape.get(), 0, s->host, s->collider, true};
}

// A copy of a query shape to keep.
std::unique_ptr<b2Shape> CopyShape(const b2Shape* shape) {
    switch (shape->GetType()) {
        case b2Shape::e_polygon:
            return std::make_unique<b2PolygonShape>(*static_cast<const b2PolygonShape*>(shape));
        case b2Shape::e_circle:
            return std::make_unique<b2CircleShape>(*static_cast<const b2CircleShape*>(shape));
        case b2Shape::e_edge:
            return std::make_unique<b2EdgeShape>(*static_cast<const b2EdgeShape*>(shape));
        default:
            return nullptr;  // queries make no chains
    }
}

float WrapAngle(float a) {
    a = std::fmod(a, 2 * b2_pi);
    if (a > b2_pi) a -= 2 * b2_pi;
    if (a <= -b2_pi) a += 2 * b2_pi;
    return a;
}

float AngleOf(const Transform* t) {
    return t->EulerAngles().z * kDeg2Rad;
}

bool Moved(Vector2 a, Vector2 b, float aa, float ab, float tolerance) {
    return std::fabs(a.x - b.x) > tolerance || std::fabs(a.y - b.y) > tolerance ||
           std::fabs(WrapAngle(aa - ab)) > tolerance;
}

b2BodyType ToB2(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        default:
            return b2_dynamicBody;
    }
}

// Whether the other piece's tight box `o` meets `box` (a piece's own tight box), a cheap test
// before the exact one: boxes hold their shapes, skins included.
bool TightBoxesMeet(const b2AABB& box, const b2AABB& o) {
    return o.lowerBound.x <= box.upperBound.x + kOverlapTolerance &&
           o.lowerBound.y <= box.upperBound.y + kOverlapTolerance &&
           box.lowerBound.x <= o.upperBound.x + kOverlapTolerance &&
           box.lowerBound.y <= o.upperBound.y + kOverlapTolerance;
}

// Whether the point lies inside the piece by at least `margin` (margin 0: its edges count).
bool ShapeCovers(const PhysicsPiece2D& piece, Vector2 point, float margin) {
    const b2Shape* s = piece.shape;
    b2Vec2 p = ToB2(point);
    if (margin <= 0) return s->TestPoint(piece.body->GetTransform(), p);
    b2Vec2 local = b2MulT(piece.body->GetTransform(), p);
    if (s->GetType() == b2Shape::e_polygon) {
        auto* poly = static_cast<const b2PolygonShape*>(s);
        for (int i = 0; i < poly->m_count; ++i) {
            if (b2Dot(poly->m_normals[i], local - poly->m_vertices[i]) > -margin) return false;
        }
        return true;
    }
    if (s->GetType() == b2Shape::e_circle) {
        auto* c = static_cast<const b2CircleShape*>(s);
        return (local - c->m_p).Length() < c->m_radius - margin;
    }
    return false;
}

// A world-space shape for queries.
struct QueryShape {
    b2PolygonShape polygon;
    b2CircleShape circle;
    b2EdgeShape edge;
    const b2Shape* shape = nullptr;

    bool Set(const ShapePiece2D& piece) {
        switch (piece.kind) {
            case ShapePiece2D::Kind::Polygon: {
                ShapePiece2D hull;
                if (!geometry2d::MakeConvex(piece.points, hull)) return false;
                std::vector<b2Vec2> pts;
                for (Vector2 p : hull.points) pts.push_back(ToB2(p));
                polygon.Set(pts.data(), static_cast<int32>(pts.size()));
                shape = &polygon;
                return true;
            }
            case ShapePiece2D::Kind::Circle:
                if (!geometry2d::IsFinite(piece.center) || !std::isfinite(piece.radius) ||
                    piece.radius <= 0)
                    return false;
                circle.m_p = ToB2(piece.center);
                circle.m_radius = piece.radius;
                shape = &circle;
                return true;
            case ShapePiece2D::Kind::Edge:
                if (piece.points.size() != 2 || !geometry2d::IsFinite(piece.points[0]) ||
                    !geometry2d::IsFinite(piece.points[1]) ||
                    Vector2::Distance(piece.points[0], piece.points[1]) < geometry2d::kWeldDistance)
                    return false;
                edge.SetTwoSided(ToB2(piece.points[0]), ToB2(piece.points[1]));
                shape = &edge;
                return true;
        }
        return false;
    }
};

struct PairKey {
    const Collider2D* lo;
    const Collider2D* hi;
    bool trigger;
    bool operator==(const PairKey&) const = default;
};
PairKey KeyOf(const Collider2D* a, const Collider2D* b, bool trigger) {
    return a < b ? PairKey{a, b, trigger} : PairKey{b, a, trigger};
}
std::size_t HashOf(const PairKey& k) {
    auto lo = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(k.lo));
    auto hi = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(k.hi));
    std::uint64_t h = lo * 0x9E3779B97F4A7C15ull ^ hi * 0xC2B2AE3D27D4EB4Full ^ (k.trigger ? 1 : 0);
    return static_cast<std::size_t>(h ^ (h >> 29));
}

}  // namespace

// Pairs to their index in a list of contacts: open addressing in one block, as a step finds and
// compares hundreds of pairs.
class PhysicsWorld2DPairs {
  public:
    explicit PhysicsWorld2DPairs(std::size_t expected) { Reserve(expected); }

    // False for the pass's own index, which holds only the collisions: the trigger pairs are
    // found through their colliders' groups.
    bool holdsTriggers = true;

    // The index held for the key, else `value`, now held; second: whether it was added.
    std::pair<std::size_t, bool> Insert(const PairKey& key, std::size_t value) {
        if ((count_ + 1) * 2 > slots_.size()) Reserve(slots_.size());
        Slot& s = Find(key);
        if (s.used) return {s.value, false};
        s = {key.lo, key.hi, static_cast<std::uint32_t>(value), key.trigger, true};
        ++count_;
        return {value, true};
    }
    bool Contains(const PairKey& key) const {
        return const_cast<PhysicsWorld2DPairs*>(this)->Find(key).used;
    }
    // Whether the key is held, and its index.
    bool Lookup(const PairKey& key, std::size_t& value) const {
        const Slot& s = const_cast<PhysicsWorld2DPairs*>(this)->Find(key);
        value = s.value;
        return s.used;
    }

  private:
    struct Slot {
        const Collider2D* lo = nullptr;
        const Collider2D* hi = nullptr;
        std::uint32_t value = 0;
        bool trigger = false;
        bool used = false;
    };
    Slot& Find(const PairKey& key) {
        std::size_t mask = slots_.size() - 1;
        for (std::size_t i = HashOf(key) & mask;; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (!s.used || (s.lo == key.lo && s.hi == key.hi && s.trigger == key.trigger)) return s;
        }
    }
    void Reserve(std::size_t expected) {
        std::size_t capacity = 16;
        while (capacity < expected * 2) capacity *= 2;
        if (capacity <= slots_.size()) return;
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(capacity, Slot{});
        for (const Slot& s : old)
            if (s.used) Find(PairKey{s.lo, s.hi, s.trigger}) = s;
    }
    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

// The trigger pass's view of the pieces: every participating piece read once per step, then one
// sweep along x finds the pairs whose boxes meet. Its contacts come out by asking collider, then
// its pieces in order, then the other piece's place in the order the pass reads them (the
// simulation's pieces as its broad phase's tree visits them, then the world's trigger pieces).
class PhysicsWorld2DPass {
  public:
    struct Piece {
        const b2Shape* shape = nullptr;
        const b2Body* body = nullptr;
        Collider2D* collider = nullptr;
        int child = 0;
        std::uint64_t order = 0;  // fixture and child within its collider
        std::uint8_t flags = 0;
        b2AABB box;  // its tight box
        SimplePiece simple;
    };
    // A pair found: the asking piece and the other one.
    struct Hit {
        std::uint32_t asker, other;
    };

    // What the sweep reads of each piece, packed (the crowd's open lists are long).
    struct Swept {
        float lox, loy, hix, hiy;
        const b2Body* body;
        std::uint32_t collider;  // its collider's index
        std::uint32_t meets;     // the layers its layer meets (all for a layer outside 0..31)
        std::uint32_t layerBit;  // its layer's bit (0 outside 0..31)
        std::uint8_t flags;
    };

    std::vector<Piece> pieces;
    std::vector<Swept> swept;           // by piece
    std::vector<std::uint64_t> sorted;  // (sortable lox << 32) | piece
    // The pieces still open in the sweep, by whether they ask (have a body) and are triggers.
    std::array<std::vector<std::uint32_t>, 4> open;
    std::vector<Hit> hits, spareHits;
    // The asking pieces by collider and, within one, by fixture and child ((collider << 32) |
    // piece), and each piece's place among them.
    std::vector<std::uint64_t> askers;
    std::vector<std::uint32_t> seq;
    std::vector<std::uint32_t> counts;
};

template <class T>
void PhysicsWorld2D::SwapRemove(std::vector<T*>& list, T* item) {
    SwapRemove(list, item, &T::index_);
}

template <class T>
void PhysicsWorld2D::SwapRemove(std::vector<T*>& list, T* item, std::size_t T::*index) {
    const std::size_t i = item->*index;
    if (i >= list.size() || list[i] != item) return;
    list[i] = list.back();
    list[i]->*index = i;
    list.pop_back();
}

class PhysicsWorld2DFilter : public b2ContactFilter {
  public:
    explicit PhysicsWorld2DFilter(const PhysicsWorld2D& world) : world_(world) {}
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        Collider2D* ca = ColliderOf(a);
        Collider2D* cb = ColliderOf(b);
        if (ca == nullptr || cb == nullptr) return false;
        return world_.LayersCollide(ca->Layer(), cb->Layer());
    }

  private:
    const PhysicsWorld2D& world_;
};

// Box2D takes a body's joints with it when the body goes: the joint components let go of them.
class PhysicsWorld2DJoints : public b2DestructionListener {
  public:
    void SayGoodbye(b2Joint* joint) override { PhysicsWorld2D::JointGone(joint); }
    void SayGoodbye(b2Fixture*) override {}
};

// ---------------------------------------------------------------------------------------------
// Set-up

PhysicsWorld2D::PhysicsWorld2D()
    : world_(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))),
      sensorTree_(std::make_unique<b2DynamicTree>()),
      filter_(std::make_unique<PhysicsWorld2DFilter>(*this)),
      jointListener_(std::make_unique<PhysicsWorld2DJoints>()) {
    world_->SetContactFilter(filter_.get());
    world_->SetDestructionListener(jointListener_.get());
    layerMatrix_.fill(0xFFFFFFFFu);
}

PhysicsWorld2D::~PhysicsWorld2D() {
    // Normally every component has left already; unhook any that outlive the world.
    for (HingeJoint2D* j : joints_) {
        j->joint_ = nullptr;
        j->bodyA_ = j->bodyB_ = nullptr;
        j->registered_ = false;
        j->world_ = nullptr;
    }
    world_->SetDestructionListener(nullptr);
    for (Collider2D* c : colliders_) Unwatch(c, true);
    for (Rigidbody2D* b : bodies_) Unwatch(b, true);
    for (Collider2D* c : colliders_) {
        c->fixtures_.clear();
        c->sensors_.clear();
        c->host_ = nullptr;
        c->registered_ = false;
        c->world_ = nullptr;
    }
    for (Rigidbody2D* b : bodies_) {
        b->body_ = nullptr;
        b->registered_ = false;
        b->world_ = nullptr;
    }
    for (SensorPiece2D* piece : sensorPieces_) delete piece;
    sensorPieces_.clear();
    sensorMovers_.clear();
    moverBoxes_.clear();
    world_.reset();
}

void PhysicsWorld2D::RenewIfEmpty() {
    if (world_->GetBodyCount() != 0) return;
    auto fresh = std::make_unique<b2World>(world_->GetGravity());
    fresh->SetContactFilter(filter_.get());
    fresh->SetDestructionListener(jointListener_.get());
    world_->SetDestructionListener(nullptr);
    world_ = std::move(fresh);
    // The trigger pieces' tree starts afresh alike (it is empty: pieces need hosts).
    if (sensorPieces_.empty()) sensorTree_ = std::make_unique<b2DynamicTree>();
}

PhysicsWorld2D& PhysicsWorld2D::Get() {
    return Engine::Current().GetOrAddModule<PhysicsWorld2D>();
}

Vector2 PhysicsWorld2D::Gravity() const {
    return FromB2(world_->GetGravity());
}

void PhysicsWorld2D::SetGravity(Vector2 gravity) {
    if (!geometry2d::IsFinite(gravity)) {
        Log::Error("Physics2D: the gravity is not a finite vector; kept");
        return;
    }
    world_->SetGravity(ToB2(gravity));
}

bool PhysicsWorld2D::LayersCollide(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return true;
    return (layerMatrix_[static_cast<std::size_t>(a)] >> b) & 1u;
}

void PhysicsWorld2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        Log::Error("Physics2D: layer " + std::to_string(a < 0 || a >= 32 ? a : b) +
                   " is outside 0..31");
        return;
    }
    auto set = [&](int x, int y) {
        auto& row = layerMatrix_[static_cast<std::size_t>(x)];
        row = ignore ? row & ~(1u << y) : row | (1u << y);
    };
    set(a, b);
    set(b, a);
    RefilterAll();
}

LayerMask PhysicsWorld2D::GetLayerCollisionMask(int layer) const {
    if (layer < 0 || layer >= 32) return LayerMask();
    return LayerMask(layerMatrix_[static_cast<std::size_t>(layer)]);
}

void PhysicsWorld2D::SetLayerCollisionMask(int layer, LayerMask mask) {
    if (layer < 0 || layer >= 32) {
        Log::Error("Physics2D: layer " + std::to_string(layer) + " is outside 0..31");
        return;
    }
    for (int other = 0; other < 32; ++other) {
        bool collide = mask.Contains(other);
        auto& row = layerMatrix_[static_cast<std::size_t>(layer)];
        auto& col = layerMatrix_[static_cast<std::size_t>(other)];
        row = collide ? row | (1u << other) : row & ~(1u << other);
        col = collide ? col | (1u << layer) : col & ~(1u << layer);
    }
    RefilterAll();
}

void PhysicsWorld2D::RefilterAll() {
    for (Collider2D* c : colliders_) {
        for (b2Fixture* f : c->fixtures_) f->Refilter();
    }
}

// ---------------------------------------------------------------------------------------------
// Registration

const std::vector<Collider2D*>& PhysicsWorld2D::OwnColliders(Rigidbody2D* rb) {
    GameObject* go = rb->GetGameObject();
    if (rb->ownCollidersStamp_ != go->ComponentsStamp()) {
        rb->ownCollidersStamp_ = go->ComponentsStamp();
        rb->ownColliders_ = go->GetComponents<Collider2D>();
    }
    return rb->ownColliders_;
}

Rigidbody2D* PhysicsWorld2D::FindOwner(const Collider2D* c) {
    for (Transform* t = c->GetTransform(); t != nullptr; t = t->Parent()) {
        Rigidbody2D* b = t->GetGameObject()->GetComponent<Rigidbody2D>();
        if (b != nullptr && b->registered_ && b->body_ != nullptr) return b;
    }
    return nullptr;
}

void PhysicsWorld2D::AddBody(Rigidbody2D* rb) {
    if (rb->registered_) return;
    rb->world_ = this;
    rb->registered_ = true;
    rb->index_ = bodies_.size();
    bodies_.push_back(rb);
    CreateB2Body(rb);
    Watch(rb);
    // Colliders of this object and its descendants that now belong to this body.
    std::vector<Collider2D*> candidates;
    std::function<void(Transform*)> collect = [&](Transform* t) {
        for (Collider2D* c : t->GetGameObject()->GetComponents<Collider2D>())
            if (c->registered_) candidates.push_back(c);
        for (Transform* child : t->Children()) collect(child);
    };
    collect(rb->GetTransform());
    for (Collider2D* c : candidates) {
        if (FindOwner(c) != c->attached_.Get()) {
            Detach(c);
            Attach(c);
        }
    }
}

void PhysicsWorld2D::CreateB2Body(Rigidbody2D* rb) {
    Transform* t = rb->GetTransform();
    Vector2 pos(t->Position());
    float angle = AngleOf(t);
    if (!geometry2d::IsFinite(pos) || !std::isfinite(angle)) {
        Log::Error("Rigidbody2D on " + rb->Name() +
                   ": the placement is not finite; the body starts at the origin");
        pos = Vector2::Zero();
        angle = 0;
    }
    RenewIfEmpty();
    b2BodyDef def;
    def.type = ToB2(rb->bodyType_);
    def.position = ToB2(pos);
    def.angle = angle;
    def.linearVelocity = ToB2(rb->velocity_);
    def.angularVelocity = rb->angularVelocity_ * kDeg2Rad;
    def.linearDamping = rb->drag_;
    def.angularDamping = rb->angularDrag_;
    def.gravityScale = rb->gravityScale_;
    def.fixedRotation = rb->freezeRotation_;
    def.enabled = rb->simulated_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(rb);
    rb->body_ = world_->CreateBody(&def);
    rb->syncedPosition_ = pos;
    rb->syncedAngle_ = angle;
    rb->syncStamp_ = Transform::ChangeCounter();
    rb->ApplyMass();
}

void PhysicsWorld2D::RemoveBody(Rigidbody2D* rb) {
    if (!rb->registered_) return;
    b2Body* body = rb->body_;
    std::vector<Collider2D*> moved;
    if (body != nullptr) {
        rb->velocity_ = FromB2(body->GetLinearVelocity());
        rb->angularVelocity_ = body->GetAngularVelocity() * kRad2Deg;
        for (Collider2D* c : colliders_) {
            if (c->host_ == body && !c->ownsHost_) {
                DestroyFixtures(c);
                c->host_ = nullptr;
                c->attached_.Reset();
                ++attachments_;
                moved.push_back(c);
            }
        }
        world_->DestroyBody(body);
    }
    rb->body_ = nullptr;
    SwapRemove(bodies_, rb);
    Unwatch(rb, true);
    rb->registered_ = false;
    for (Collider2D* c : moved) Attach(c);
}

void PhysicsWorld2D::BodySettingsChanged(Rigidbody2D* rb) {
    b2Body* b = rb->body_;
    if (b == nullptr) return;
    if (b->GetType() != ToB2(rb->bodyType_)) b->SetType(ToB2(rb->bodyType_));
    if (b->IsEnabled() != rb->simulated_) {
        b->SetEnabled(rb->simulated_);
        CatchUp(rb);
    }
    b->SetGravityScale(rb->gravityScale_);
    b->SetLinearDamping(rb->drag_);
    b->SetAngularDamping(rb->angularDrag_);
    if (b->IsFixedRotation() != rb->freezeRotation_) b->SetFixedRotation(rb->freezeRotation_);
    rb->ApplyMass();
}

void PhysicsWorld2D::Forget(Rigidbody2D* rb) {
    // Called from the destructor, possibly while the object's other components are being freed
    // (engine shutdown skips OnDisable): let go of everything without touching the others.
    if (rb->registered_) {
        if (rb->body_ != nullptr) {
            for (Collider2D* c : colliders_) {
                if (c->host_ != rb->body_ || c->ownsHost_) continue;
                c->fixtures_.clear();  // the body takes its fixtures with it
                DropSensors(c);
                c->host_ = nullptr;
            }
            world_->DestroyBody(rb->body_);
            rb->body_ = nullptr;
        }
        SwapRemove(bodies_, rb);
        Unwatch(rb, false);
        rb->registered_ = false;
    }
    rb->world_ = nullptr;
}

void PhysicsWorld2D::AddJoint(HingeJoint2D* j) {
    if (j->registered_) return;
    j->world_ = this;
    j->registered_ = true;
    joints_.push_back(j);
}

void PhysicsWorld2D::RemoveJoint(HingeJoint2D* j) {
    DestroyJoint(j);
    if (j->registered_) joints_.erase(std::find(joints_.begin(), joints_.end(), j));
    j->registered_ = false;
    j->world_ = nullptr;
}

void PhysicsWorld2D::DestroyJoint(HingeJoint2D* j) {
    if (j->joint_ != nullptr) world_->DestroyJoint(j->joint_);
    j->joint_ = nullptr;
    j->bodyA_ = j->bodyB_ = nullptr;
}

void PhysicsWorld2D::JointGone(b2Joint* joint) {
    auto* j = reinterpret_cast<HingeJoint2D*>(joint->GetUserData().pointer);
    if (j == nullptr) return;
    j->joint_ = nullptr;
    j->bodyA_ = j->bodyB_ = nullptr;
}

void PhysicsWorld2D::UpdateJoints() {
    for (HingeJoint2D* j : joints_) {
        Rigidbody2D* own = j->GetGameObject()->GetComponent<Rigidbody2D>();
        Rigidbody2D* other = j->connectedBody_.Get();
        b2Body* a = own != nullptr && own->registered_ ? own->body_ : nullptr;
        b2Body* b = other != nullptr && other->registered_ ? other->body_ : nullptr;
        if (a == b) b = nullptr;  // a body cannot be pinned to itself
        if (j->joint_ != nullptr && (j->bodyA_ != a || j->bodyB_ != b)) DestroyJoint(j);
        if (j->joint_ != nullptr || a == nullptr || b == nullptr) continue;
        // The anchors are read against both bodies' poses.
        own->CatchUp();
        other->CatchUp();
        Vector3 pivot = j->GetTransform()->TransformPoint(Vector3(j->anchor_.x, j->anchor_.y, 0));
        if (!std::isfinite(pivot.x) || !std::isfinite(pivot.y)) continue;
        b2RevoluteJointDef def;
        def.Initialize(a, b, b2Vec2(pivot.x, pivot.y));
        def.collideConnected = j->enableCollision_;
        def.userData.pointer = reinterpret_cast<uintptr_t>(j);
        j->joint_ = world_->CreateJoint(&def);
        j->bodyA_ = a;
        j->bodyB_ = b;
    }
}

void PhysicsWorld2D::AddCollider(Collider2D* c) {
    if (c->registered_) return;
    c->world_ = this;
    c->registered_ = true;
    c->index_ = colliders_.size();
    colliders_.push_back(c);
    Watch(c);
    Attach(c);
}

void PhysicsWorld2D::Attach(Collider2D* c) {
    ++attachments_;
    c->ownerStamp_ = Transform::ChangeCounter();
    Rigidbody2D* owner = FindOwner(c);
    c->attached_ = owner;
    if (owner != nullptr) {
        c->host_ = owner->body_;
        c->ownsHost_ = false;
    } else {
        Transform* t = c->GetTransform();
        Vector2 pos(t->Position());
        float angle = AngleOf(t);
        if (!geometry2d::IsFinite(pos) || !std::isfinite(angle)) {
            pos = Vector2::Zero();
            angle = 0;
        }
        RenewIfEmpty();
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = ToB2(pos);
        def.angle = angle;
        c->host_ = world_->CreateBody(&def);
        c->ownsHost_ = true;
    }
    c->syncStamp_ = Transform::ChangeCounter();
    BuildFixtures(c);
}

void PhysicsWorld2D::Detach(Collider2D* c) {
    // A body of its own goes at once with all its fixtures (a tilemap's may hold millions).
    if (c->ownsHost_ && c->host_ != nullptr) {
        world_->DestroyBody(c->host_);
        c->fixtures_.clear();
        DropSensors(c);
    }
    DestroyFixtures(c);
    c->host_ = nullptr;
    c->ownsHost_ = false;
    c->attached_.Reset();
    ++attachments_;
}

void PhysicsWorld2D::BuildFixtures(Collider2D* c) {
    if (c->host_ == nullptr) return;
    const b2Transform& xf = c->host_->GetTransform();
    Affine2D world = Affine2D::Of(*c->GetTransform());
    c->placement_ =
        Affine2D::Compose(Affine2D::InverseOfRigid(FromB2(xf.p), xf.q.GetAngle()), world);
    NotePlacement(c);
    std::vector<ShapePiece2D> pieces;
    c->BuildShapes(c->placement_, pieces);
    for (const ShapePiece2D& piece : pieces) {
        QueryShape shape;
        if (!shape.Set(piece)) continue;
        if (c->isTrigger_) {
            auto* s = new SensorPiece2D;
            s->collider = c;
            s->host = c->host_;
            s->shape = CopyShape(shape.shape);
            s->index = static_cast<int>(c->sensors_.size());
            s->xf = xf;
            s->shape->ComputeAABB(&s->box, xf, 0);
            s->held = Widened(s->box, kSensorSlack);
            s->proxy = sensorTree_->CreateProxy(s->held, s);
            s->inTree = true;
            s->listIndex = sensorPieces_.size();
            sensorPieces_.push_back(s);
            c->sensors_.push_back(s);
            continue;
        }
        b2FixtureDef def;
        def.shape = shape.shape;
        def.density = 1.0f;
        def.friction = kFriction;
        def.restitution = 0.0f;
        def.userData.pointer = reinterpret_cast<uintptr_t>(c);
        c->fixtures_.push_back(c->host_->CreateFixture(&def));
    }
    if (Rigidbody2D* rb = c->attached_.Get()) rb->ApplyMass();
}

void PhysicsWorld2D::DestroyFixtures(Collider2D* c) {
    if (c->host_ != nullptr) {
        // Newest first: a body keeps its newest fixture at the head of its list, so each one is
        // found at once.
        for (auto it = c->fixtures_.rbegin(); it != c->fixtures_.rend(); ++it)
            c->host_->DestroyFixture(*it);
    }
    c->fixtures_.clear();
    DropSensors(c);
    if (Rigidbody2D* rb = c->attached_.Get()) rb->ApplyMass();
}

void PhysicsWorld2D::DropSensors(Collider2D* c) {
    for (SensorPiece2D* s : c->sensors_) {
        if (s->inTree) {
            sensorTree_->DestroyProxy(s->proxy);
        } else {
            RemoveMover(s);
        }
        SwapRemove(sensorPieces_, s, &SensorPiece2D::listIndex);
        delete s;
    }
    c->sensors_.clear();
}

void PhysicsWorld2D::RefreshSensors() {
    if (!sensorsMoved_) return;
    sensorsMoved_ = false;
    for (SensorPiece2D* s : sensorPieces_) {
        const b2Transform& xf = s->host->GetTransform();
        if (xf.p == s->xf.p && xf.q.s == s->xf.q.s && xf.q.c == s->xf.q.c) {
            // Still long enough: back into the tree.
            if (!s->inTree && ++s->still >= kSensorSettle) {
                RemoveMover(s);
                s->held = Widened(s->box, kSensorSlack);
                s->proxy = sensorTree_->CreateProxy(s->held, s);
                s->inTree = true;
            }
            continue;
        }
        s->xf = xf;
        s->shape->ComputeAABB(&s->box, xf, 0);
        s->still = 0;
        if (!s->inTree) {
            moverBoxes_[s->moverIndex] = s->box;
            continue;
        }
        if (s->held.Contains(s->box)) continue;
        // Out of the tree while it moves.
        sensorTree_->DestroyProxy(s->proxy);
        s->proxy = -1;
        s->inTree = false;
        s->moverIndex = sensorMovers_.size();
        sensorMovers_.push_back(s);
        moverBoxes_.push_back(s->box);
    }
}

void PhysicsWorld2D::RemoveMover(SensorPiece2D* s) {
    SensorPiece2D* last = sensorMovers_.back();
    sensorMovers_[s->moverIndex] = last;
    moverBoxes_[s->moverIndex] = moverBoxes_.back();
    last->moverIndex = s->moverIndex;
    sensorMovers_.pop_back();
    moverBoxes_.pop_back();
}

void PhysicsWorld2D::AddSensorMass(const b2Body* body, b2MassData& md) const {
    float mass = md.mass;
    b2Vec2 moment = md.mass * md.center;
    float inertia = md.I;
    bool any = false;
    for (const SensorPiece2D* s : sensorPieces_) {
        if (s->host != body) continue;
        b2MassData piece;
        s->shape->ComputeMass(&piece, 1.0f);
        mass += piece.mass;
        moment += piece.mass * piece.center;
        inertia += piece.I;
        any = true;
    }
    if (!any) return;
    md.mass = mass;
    md.center = mass > 0 ? (1.0f / mass) * moment : b2Vec2_zero;
    md.I = inertia;
}

void PhysicsWorld2D::RemoveCollider(Collider2D* c) {
    if (!c->registered_) return;
    Detach(c);
    SwapRemove(colliders_, c);
    Unwatch(c, true);
    c->registered_ = false;
}

void PhysicsWorld2D::RebuildCollider(Collider2D* c) {
    if (!c->registered_) return;
    DestroyFixtures(c);
    BuildFixtures(c);
    c->syncStamp_ = Transform::ChangeCounter();
}

void PhysicsWorld2D::ColliderDestroyed(Collider2D* c) {
    RemoveCollider(c);
    // The collider's memory goes at the end of this frame: its contacts end now.
    std::vector<ContactRecord> ended;
    KeepDispatchList();
    contactsIndexValid_ = false;
    std::erase_if(contacts_, [&](ContactRecord& r) {
        if (r.a != c && r.b != c) return false;
        ended.push_back(std::move(r));
        return true;
    });
    for (const ContactRecord& r : ended) {
        Collider2D* other = r.a == c ? r.b : r.a;
        if (!other->Participates()) continue;
        if (r.trigger) {
            DeliverTrigger(other, c, kExit);
        } else {
            DeliverCollision(other, c, nullptr, r.b == c, kExit);
        }
    }
}

void PhysicsWorld2D::Forget(Collider2D* c) {
    if (c->registered_) {
        if (c->ownsHost_ && c->host_ != nullptr) {
            world_->DestroyBody(c->host_);
            c->fixtures_.clear();
            DropSensors(c);
        } else {
            DestroyFixtures(c);
        }
        c->host_ = nullptr;
        SwapRemove(colliders_, c);
        Unwatch(c, false);
        c->registered_ = false;
    }
    KeepDispatchList();
    contactsIndexValid_ = false;
    std::erase_if(contacts_, [c](const ContactRecord& r) { return r.a == c || r.b == c; });
    c->world_ = nullptr;
}

void PhysicsWorld2D::TeleportBody(Rigidbody2D* rb, Vector2 position, float angle,
                                  std::uint64_t /*counterBefore*/) {
    TeleportBody(rb, position, angle);
}

const b2Body* PhysicsWorld2D::BodyOf(const Rigidbody2D* rb) {
    return rb != nullptr ? rb->body_ : nullptr;
}

void PhysicsWorld2D::TeleportBody(Rigidbody2D* rb, Vector2 position, float angle) {
    if (rb->body_ == nullptr) return;
    if (rb->body_->IsEnabled())
        // The world is ours; Box2D hands out its contact manager read-only.
        WidenAhead(const_cast<b2ContactManager&>(world_->GetContactManager()).m_broadPhase,
                   rb->body_, b2Transform(ToB2(position), b2Rot(angle)));
    rb->body_->SetTransform(ToB2(position), angle);
    sensorsMoved_ = true;
    if (rb->bodyType_ == RigidbodyType2D::Dynamic) rb->body_->SetAwake(true);
    rb->syncedPosition_ = position;
    rb->syncedAngle_ = angle;
    std::uint64_t now = Transform::ChangeCounter();
    rb->syncStamp_ = now;
    // Colliders on the body's own object keep their placement relative to it. They are the
    // registered colliders watched on its transform: no walk over the object's components, which
    // may be many (sound sources pile up on a noisy object).
    auto it = mirrors_.find(rb->watched_);
    if (it == mirrors_.end()) return;
    for (Collider2D* c : it->second.colliders)
        if (c->IsAlive() && c->registered_ && c->host_ == rb->body_) c->syncStamp_ = now;
}

// ---------------------------------------------------------------------------------------------
// Transforms

template <class T>
std::vector<T*>& PhysicsWorld2D::MirrorList(Mirrors& m) {
    if constexpr (std::is_same_v<T, Rigidbody2D>) {
        return m.bodies;
    } else {
        return m.colliders;
    }
}

template <class T>
void PhysicsWorld2D::Watch(T* item) {
    Transform* t = item->GetTransform();
    item->watched_ = t;
    watch_.Mark(t);
    MirrorList<T>(mirrors_[t]).push_back(item);
}

// `transformAlive` is false on the destructor paths, where the transform may be gone already:
// its mark then stays (a stale mark only lists a transform that has nothing left to sync).
template <class T>
void PhysicsWorld2D::Unwatch(T* item, bool transformAlive) {
    const Transform* t = item->watched_;
    if (t == nullptr) return;
    item->watched_ = nullptr;
    if (auto it = mirrors_.find(t); it != mirrors_.end()) {
        std::erase(MirrorList<T>(it->second), item);
        if (it->second.bodies.empty() && it->second.colliders.empty()) mirrors_.erase(it);
    }
    if (transformAlive) watch_.Unmark(const_cast<Transform*>(t));
}

namespace {

// Pure functions of a rotation, remembered for the last rotations seen (keyed by their bits, so
// a hit returns exactly what the computation gives): the bodies of a crowd share few rotations,
// and the trigonometry was most of what their syncs cost.
template <std::size_t Words, class Value>
class RotationMemo {
  public:
    using Key = std::array<std::uint32_t, Words>;
    template <class Compute>
    const Value& Get(const Key& key, Compute&& compute) {
        std::uint32_t h = 0;
        for (std::uint32_t w : key) h = (h ^ w) * 0x9E3779B1u;
        Slot& slot = slots_[h >> (32 - kSlotBits)];
        if (!slot.used || slot.key != key) {
            slot.value = compute();
            slot.key = key;
            slot.used = true;
        }
        return slot.value;
    }

  private:
    static constexpr int kSlotBits = 4;
    struct Slot {
        Key key{};
        Value value{};
        bool used = false;
    };
    std::array<Slot, std::size_t{1} << kSlotBits> slots_;
};

std::uint32_t BitsOf(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

// A body's angle and the rotation part of InverseOfRigid at it.
struct HostTurn {
    float angle = 0;
    Affine2D inverse;  // its origin left at zero
};
const HostTurn& TurnOf(const b2Rot& q) {
    thread_local RotationMemo<2, HostTurn> memo;
    return memo.Get({BitsOf(q.s), BitsOf(q.c)}, [&] {
        HostTurn turn;
        turn.angle = q.GetAngle();
        turn.inverse = Affine2D::InverseOfRigid(Vector2::Zero(), turn.angle);
        return turn;
    });
}

// Affine2D::InverseOfRigid at a body's pose.
Affine2D InverseOfHost(const b2Transform& xf) {
    Affine2D inverse = TurnOf(xf.q).inverse;
    inverse.origin = inverse.ApplyVector(-FromB2(xf.p));
    return inverse;
}

}  // namespace

void PhysicsWorld2D::SyncTransforms() {
    if (watch_.Empty()) return;
    std::uint64_t now = Transform::ChangeCounter();
    // Scratch lists kept between calls (taken, in case a sync ever queries again).
    std::vector<Rigidbody2D*> bodies = std::move(syncBodies_);
    std::vector<Collider2D*> colliders = std::move(syncColliders_);
    bodies.clear();
    colliders.clear();
    watch_.Drain([&](Transform* t) {
        auto it = mirrors_.find(t);
        if (it == mirrors_.end()) return;
        bodies.insert(bodies.end(), it->second.bodies.begin(), it->second.bodies.end());
        colliders.insert(colliders.end(), it->second.colliders.begin(), it->second.colliders.end());
    });
    // In registration order, as a full pass would go: bodies first, since a collider's placement
    // is read against its body's pose.
    auto byIndex = [](const auto* a, const auto* b) { return a->index_ < b->index_; };
    std::sort(bodies.begin(), bodies.end(), byIndex);
    std::sort(colliders.begin(), colliders.end(), byIndex);
    for (Rigidbody2D* rb : bodies) SyncBody(rb, now);
    for (Collider2D* c : colliders) SyncCollider(c, now);
    syncBodies_ = std::move(bodies);
    syncColliders_ = std::move(colliders);
}

void PhysicsWorld2D::SyncBody(Rigidbody2D* rb, std::uint64_t now, bool outside) {
    // A body out of the simulation is brought up to date when it comes back or is read (CatchUp):
    // nothing else sees it meanwhile, and ragdoll parts at rest follow their bones every frame.
    if (rb->body_ == nullptr || (!outside && !rb->body_->IsEnabled())) return;
    Transform* t = rb->GetTransform();
    if (t->HierarchyChangeStamp() <= rb->syncStamp_) return;
    rb->syncStamp_ = now;
    Vector2 pos(t->Position());
    float angle = AngleOf(t);
    if (!geometry2d::IsFinite(pos) || !std::isfinite(angle)) return;
    if (!Moved(pos, rb->syncedPosition_, angle, rb->syncedAngle_, kPoseTolerance)) return;
    rb->body_->SetTransform(ToB2(pos), angle);
    sensorsMoved_ = true;
    if (rb->bodyType_ == RigidbodyType2D::Dynamic) rb->body_->SetAwake(true);
    rb->syncedPosition_ = pos;
    rb->syncedAngle_ = angle;
}

void PhysicsWorld2D::SyncCollider(Collider2D* c, std::uint64_t now) {
    if (c->host_ == nullptr) return;
    Transform* t = c->GetTransform();
    if (t->HierarchyChangeStamp() <= c->syncStamp_) return;
    // Moved under (or out from under) a body. Its body can only have changed when it or an
    // ancestor took a new parent (adding and removing bodies re-attaches at once).
    if (t->ParentChainStamp() > c->ownerStamp_) {
        Rigidbody2D* attached = c->attached_.Get();
        c->ownerStamp_ = Transform::ChangeCounter();
        if (FindOwner(c) != attached) {
            Detach(c);
            Attach(c);
            return;
        }
    }
    // On a body out of the simulation: placed when the body catches up.
    if (!c->host_->IsEnabled()) return;
    c->syncStamp_ = now;
    if (c->ownsHost_) {
        Vector2 pos(t->Position());
        float angle = AngleOf(t);
        if (!geometry2d::IsFinite(pos) || !std::isfinite(angle)) return;
        const b2Transform& xf = c->host_->GetTransform();
        if (Moved(pos, FromB2(xf.p), angle, TurnOf(xf.q).angle, kPoseTolerance)) {
            c->host_->SetTransform(ToB2(pos), angle);
            sensorsMoved_ = true;
        }
    }
    if (!c->ownsHost_ && PlacementHolds(c)) return;
    Affine2D placement =
        Affine2D::Compose(InverseOfHost(c->host_->GetTransform()), Affine2D::Of(*t));
    if (!placement.NearlyEquals(c->placement_, kPlacementTolerance)) {
        DestroyFixtures(c);
        BuildFixtures(c);
    } else {
        NotePlacement(c);
    }
}

void PhysicsWorld2D::CatchUp(Rigidbody2D* rb) {
    if (rb->body_ == nullptr) return;
    const std::uint64_t now = Transform::ChangeCounter();
    SyncBody(rb, now, true);
    if (!rb->body_->IsEnabled()) return;
    for (Collider2D* c : colliders_)
        if (c->host_ == rb->body_ && !c->ownsHost_) SyncCollider(c, now);
}

void PhysicsWorld2D::NotePlacement(Collider2D* c) {
    c->placedStamp_ = Transform::ChangeCounter();
    if (Rigidbody2D* rb = c->attached_.Get()) {
        const Transform* b = rb->GetTransform();
        c->placedTurn_ = b->LocalRotation();
        c->placedScale_ = b->LocalScale();
    }
}

bool PhysicsWorld2D::PlacementHolds(const Collider2D* c) const {
    // Only the body's pose moved (it carries the collider): the placement against the body is
    // as it was. Anything else is measured again.
    const Rigidbody2D* rb = c->attached_.Get();
    if (rb == nullptr || c->placedStamp_ == 0) return false;
    const Transform* body = rb->GetTransform();
    for (const Transform* t = c->GetTransform(); t != body; t = t->Parent()) {
        if (t == nullptr || t->ChangeStamp() > c->placedStamp_) return false;
    }
    const Quaternion q = body->LocalRotation();
    const Vector3 k = body->LocalScale();
    if (q.x != c->placedTurn_.x || q.y != c->placedTurn_.y || q.z != c->placedTurn_.z ||
        q.w != c->placedTurn_.w || k.x != c->placedScale_.x || k.y != c->placedScale_.y ||
        k.z != c->placedScale_.z)
        return false;
    const Transform* above = body->Parent();
    return above == nullptr || above->HierarchyChangeStamp() <= c->placedStamp_;
}

void PhysicsWorld2D::WriteBack() {
    std::vector<Rigidbody2D*> written;
    for (Rigidbody2D* rb : bodies_) {
        b2Body* b = rb->body_;
        if (b == nullptr || !b->IsEnabled() || b->GetType() == b2_staticBody || !b->IsAwake())
            continue;
        Vector2 pos = FromB2(b->GetPosition());
        float angle = b->GetAngle();
        if (!Moved(pos, rb->syncedPosition_, angle, rb->syncedAngle_, kWriteTolerance)) continue;
        Transform* t = rb->GetTransform();
        Vector3 old = t->Position();
        t->SetPosition({pos.x, pos.y, old.z});
        if (std::fabs(WrapAngle(angle - rb->syncedAngle_)) > kWriteTolerance) {
            Vector3 e = t->EulerAngles();
            t->SetEulerAngles({e.x, e.y, angle * kRad2Deg});
        }
        rb->syncedPosition_ = pos;
        rb->syncedAngle_ = angle;
        written.push_back(rb);
    }
    std::uint64_t now = Transform::ChangeCounter();
    for (Rigidbody2D* rb : written) {
        rb->syncStamp_ = now;
        for (Collider2D* c : OwnColliders(rb))
            if (c->IsAlive() && c->registered_ && c->host_ == rb->body_) c->syncStamp_ = now;
    }
}

// ---------------------------------------------------------------------------------------------
// The step and its contacts

void PhysicsWorld2D::PhysicsStep(float step) {
    if (!(step > 0)) return;
    SyncTransforms();
    UpdateJoints();
    world_->Step(step, 8, 3);
    sensorsMoved_ = true;
    WriteBack();
    // The list of two steps ago lends its room (a step mostly finds what the last one did).
    std::vector<ContactRecord> found = std::move(spareContacts_);
    found.clear();
    found.reserve(contacts_.size() + 16);
    auto index = std::make_shared<PhysicsWorld2DPairs>(16);
    // The last step's list, with its colliders' groups, as long as nothing changed it since.
    const std::uint64_t previousPass = contactsIndexValid_ ? passSerial_ : 0;
    FindContacts(found, *index, previousPass);
    KeepDispatchList();  // a step run from a contact callback
    std::vector<ContactRecord> previous = std::move(contacts_);
    contacts_ = std::move(found);
    // The index of the last step's contacts serves as long as nothing changed them since.
    std::shared_ptr<PhysicsWorld2DPairs> before = std::move(contactsIndex_);
    if (before == nullptr || !contactsIndexValid_) {
        before = std::make_shared<PhysicsWorld2DPairs>(previous.size());
        for (std::size_t i = 0; i < previous.size(); ++i)
            before->Insert(KeyOf(previous[i].a, previous[i].b, previous[i].trigger), i);
    }
    // Kept here too: a step run from a callback replaces the world's.
    std::shared_ptr<PhysicsWorld2DPairs> now = std::move(index);
    contactsIndex_ = now;
    contactsIndexValid_ = true;
    Dispatch(previous, *before, *now);
    spareContacts_ = std::move(previous);
}

std::pair<std::uint32_t, std::uint32_t> PhysicsWorld2D::GroupIn(const Collider2D* c,
                                                                std::uint64_t pass) {
    if (c->group_.pass == pass) return {c->group_.begin, c->group_.end};
    if (c->lastGroup_.pass == pass) return {c->lastGroup_.begin, c->lastGroup_.end};
    return {0, 0};
}

void PhysicsWorld2D::FindContacts(std::vector<ContactRecord>& out, PhysicsWorld2DPairs& index,
                                  std::uint64_t previousPass) {
    const b2BroadPhase& bp = world_->GetContactManager().m_broadPhase;

    // Trigger overlaps, from every collider that has a body.
    ++passSerial_;
    if (pass_ == nullptr) pass_ = std::make_unique<PhysicsWorld2DPass>();
    PhysicsWorld2DPass& pass = *pass_;
    using Piece = PhysicsWorld2DPass::Piece;
    passKey_ = HearingKey();
    // What each collider brings to this pass, read once: whether it takes part, whether its
    // pieces ask for overlaps (those with a body), and its layer.
    for (Collider2D* c : colliders_) {
        c->passFlags_ = 0;
        if (!c->Participates()) continue;
        c->passFlags_ = kPassIn | (c->attached_.Get() != nullptr ? kPassAsks : 0);
        c->passLayer_ = c->Layer();
    }
    // Every piece that takes part: the simulation's in the order its tree visits them, then the
    // trigger pieces in the world's list.
    pass.pieces.clear();
    auto addPiece = [&](const PhysicsPiece2D& piece, int index) {
        Collider2D* c = piece.collider;
        if (c == nullptr || (c->passFlags_ & kPassIn) == 0) return;
        Piece& p = pass.pieces.emplace_back();
        p.shape = piece.shape;
        p.body = piece.body;
        p.collider = c;
        p.child = piece.child;
        p.order = (static_cast<std::uint64_t>(index) << 32) | static_cast<std::uint32_t>(piece.child);
        p.flags = static_cast<std::uint8_t>(c->passFlags_ | (piece.trigger ? kPassTrigger : 0));
    };
    struct Solids {
        const b2BroadPhase* bp;
        decltype(addPiece)* add;
        bool QueryCallback(int32 id) {
            const auto* proxy = static_cast<const b2FixtureProxy*>(bp->GetUserData(id));
            const PhysicsPiece2D piece = PieceOf(proxy);
            int index = 0;
            if (piece.collider != nullptr && (piece.collider->passFlags_ & kPassAsks) != 0) {
                const std::vector<b2Fixture*>& own = piece.collider->fixtures_;
                index = static_cast<int>(std::find(own.begin(), own.end(), proxy->fixture) -
                                         own.begin());
            }
            (*add)(piece, index);
            return true;
        }
    } solids{&bp, &addPiece};
    b2AABB all;
    all.lowerBound.Set(-b2_maxFloat, -b2_maxFloat);
    all.upperBound.Set(b2_maxFloat, b2_maxFloat);
    bp.Query(&solids, all);
    for (const SensorPiece2D* s : sensorPieces_) addPiece(PieceOf(s), s->index);

    pass.sorted.clear();
    pass.swept.resize(pass.pieces.size());
    for (std::size_t i = 0; i < pass.pieces.size(); ++i) {
        Piece& p = pass.pieces[i];
        const b2Transform& xf = p.body->GetTransform();
        p.simple = SimpleOf(p.shape, xf);
        if (!physics_internal::SimpleBox(p.simple, p.shape, p.box))
            p.shape->ComputeAABB(&p.box, xf, p.child);
        PhysicsWorld2DPass::Swept& w = pass.swept[i];
        w.lox = p.box.lowerBound.x - kSweepMargin;
        w.loy = p.box.lowerBound.y - kSweepMargin;
        w.hix = p.box.upperBound.x + kSweepMargin;
        w.hiy = p.box.upperBound.y + kSweepMargin;
        w.body = p.body;
        w.collider = static_cast<std::uint32_t>(p.collider->index_);
        const int layer = p.collider->passLayer_;
        const bool inRange = layer >= 0 && layer < 32;
        w.meets = inRange ? layerMatrix_[static_cast<std::size_t>(layer)] : ~0u;
        w.layerBit = inRange ? 1u << layer : 0u;
        w.flags = p.flags;
        pass.sorted.push_back((static_cast<std::uint64_t>(SortableBits(w.lox)) << 32) | i);
    }
    std::sort(pass.sorted.begin(), pass.sorted.end());

    // A pair whose boxes meet: asked by the earlier of its colliders that have a body, tested
    // with the asking piece first (as its own query would have).
    pass.hits.clear();
    auto consider = [&](std::uint32_t pi, std::uint32_t qi) {
        const PhysicsWorld2DPass::Swept& p = pass.swept[pi];
        const PhysicsWorld2DPass::Swept& q = pass.swept[qi];
        // One body's pieces never meet (nor, so, one collider's).
        if (p.body == q.body) return;
        const bool pFirst =
            (p.flags & kPassAsks) != 0 && ((q.flags & kPassAsks) == 0 || p.collider < q.collider);
        // The layer matrix is symmetric; a layer outside it meets every layer.
        if ((p.meets & q.layerBit) == 0 && p.layerBit != 0 && q.layerBit != 0) return;
        const Piece& a = pass.pieces[pFirst ? pi : qi];
        const Piece& b = pass.pieces[pFirst ? qi : pi];
        int sure = 0;
        if (a.simple.kind != SimplePiece::kNone && b.simple.kind != SimplePiece::kNone)
            sure = SureOverlap(a.simple, b.simple);
        if (sure < 0) return;
        if (sure == 0 &&
            (!TightBoxesMeet(a.box, b.box) ||
             !ShapesOverlapExactly(a.shape, a.child, a.body->GetTransform(), b.shape, b.child,
                                   b.body->GetTransform())))
            return;
        pass.hits.push_back(pFirst ? PhysicsWorld2DPass::Hit{pi, qi}
                                   : PhysicsWorld2DPass::Hit{qi, pi});
    };
    // The sweep: each piece meets the pieces still open when it starts, of the kinds it can pair
    // with: a pair needs a trigger, and a piece with a body.
    for (std::vector<std::uint32_t>& list : pass.open) list.clear();
    auto meetOpen = [&](std::uint32_t i, std::vector<std::uint32_t>& open) {
        const PhysicsWorld2DPass::Swept& p = pass.swept[i];
        std::size_t kept = 0;
        for (std::uint32_t j : open) {
            const PhysicsWorld2DPass::Swept& q = pass.swept[j];
            if (q.hix < p.lox) continue;  // ended before this one starts
            open[kept++] = j;
            if (q.loy <= p.hiy && p.loy <= q.hiy) consider(i, j);
        }
        open.resize(kept);
    };
    constexpr int kAsksKind = 2, kTriggerKind = 1;
    for (std::uint64_t key : pass.sorted) {
        const auto i = static_cast<std::uint32_t>(key);
        const std::uint8_t flags = pass.swept[i].flags;
        const int kind = ((flags & kPassAsks) != 0 ? kAsksKind : 0) |
                         ((flags & kPassTrigger) != 0 ? kTriggerKind : 0);
        for (int other = 0; other < 4; ++other) {
            const int both = kind | other;
            if ((both & kAsksKind) != 0 && (both & kTriggerKind) != 0)
                meetOpen(i, pass.open[static_cast<std::size_t>(other)]);
        }
        pass.open[static_cast<std::size_t>(kind)].push_back(i);
    }

    // The hits by asking collider, each collider's in the order of its own queries (by its
    // fixture and child, then by the other piece's rank, which is its place in the pieces); a
    // pair found by several pieces counts once, where first found. Two counting sorts: by the
    // other piece, then (stably) by the asking piece's place.
    pass.askers.clear();
    for (std::size_t i = 0; i < pass.pieces.size(); ++i)
        if ((pass.swept[i].flags & kPassAsks) != 0)
            pass.askers.push_back((static_cast<std::uint64_t>(pass.swept[i].collider) << 32) | i);
    std::sort(pass.askers.begin(), pass.askers.end());
    for (auto run = pass.askers.begin(); run != pass.askers.end();) {
        auto runEnd = run + 1;
        while (runEnd != pass.askers.end() && (*runEnd >> 32) == (*run >> 32)) ++runEnd;
        if (runEnd - run > 1)
            std::sort(run, runEnd, [&](std::uint64_t x, std::uint64_t y) {
                return pass.pieces[static_cast<std::uint32_t>(x)].order <
                       pass.pieces[static_cast<std::uint32_t>(y)].order;
            });
        run = runEnd;
    }
    pass.seq.resize(pass.pieces.size());
    for (std::size_t k = 0; k < pass.askers.size(); ++k)
        pass.seq[static_cast<std::uint32_t>(pass.askers[k])] = static_cast<std::uint32_t>(k);
    auto countingSort = [&](auto keyOf, std::size_t keys) {
        pass.counts.assign(keys + 1, 0);
        for (const PhysicsWorld2DPass::Hit& h : pass.hits) ++pass.counts[keyOf(h) + 1];
        for (std::size_t k = 0; k < keys; ++k) pass.counts[k + 1] += pass.counts[k];
        pass.spareHits.resize(pass.hits.size());
        for (const PhysicsWorld2DPass::Hit& h : pass.hits)
            pass.spareHits[pass.counts[keyOf(h)]++] = h;
        std::swap(pass.hits, pass.spareHits);
    };
    countingSort([](const PhysicsWorld2DPass::Hit& h) { return h.other; }, pass.pieces.size());
    countingSort([&](const PhysicsWorld2DPass::Hit& h) { return pass.seq[h.asker]; },
                 pass.askers.size());
    // Whether the last pass found each pair too (the list it found is still contacts_): the
    // partners it gave the asking collider are marked, as its pairs come together.
    const std::vector<ContactRecord>& last = contacts_;
    auto foundBefore = [&](Collider2D* c, Collider2D* d, std::uint64_t mark) {
        if (d->dispatchMark_ == mark) return d->dispatchAt_;
        // Asked by the other side then (the colliders' places changed).
        const auto [first, end] = GroupIn(d, previousPass);
        for (std::uint32_t j = first; j < end; ++j)
            if (last[j].b == c) return j;
        return kNotBefore;
    };
    for (auto h = pass.hits.begin(); h != pass.hits.end();) {
        const std::uint32_t ci = pass.swept[h->asker].collider;
        Collider2D* c = colliders_[ci];
        const std::uint8_t hearsC = Hears(c, passKey_);
        const std::uint64_t mark = ++pairMarks_;
        const auto first = static_cast<std::uint32_t>(out.size());
        std::uint64_t lastMark = 0;
        if (previousPass != 0) {
            lastMark = ++dispatchMarks_;
            const auto [from, end] = GroupIn(c, previousPass);
            for (std::uint32_t j = from; j < end; ++j) {
                last[j].b->dispatchMark_ = lastMark;
                last[j].b->dispatchAt_ = j;
            }
        }
        for (; h != pass.hits.end() && pass.swept[h->asker].collider == ci; ++h) {
            Collider2D* d = pass.pieces[h->other].collider;
            if (d->pairMark_ == mark) continue;
            d->pairMark_ = mark;
            ContactRecord& rec = out.emplace_back();
            rec.a = c;
            rec.b = d;
            rec.trigger = true;
            rec.hearsA = hearsC;
            rec.hearsB = Hears(d, passKey_);
            if (previousPass != 0) {
                rec.beforeKnown = true;
                rec.before = foundBefore(c, d, lastMark);
            }
        }
        if (c->group_.pass != passSerial_) c->lastGroup_ = c->group_;
        c->group_ = {passSerial_, first, static_cast<std::uint32_t>(out.size())};
    }
    index.holdsTriggers = false;

    // Collisions, from the simulation.
    for (b2Contact* ct = world_->GetContactList(); ct != nullptr; ct = ct->GetNext()) {
        if (!ct->IsTouching() || !ct->IsEnabled()) continue;
        b2Fixture* fa = ct->GetFixtureA();
        b2Fixture* fb = ct->GetFixtureB();
        Collider2D* ca = ColliderOf(fa);
        Collider2D* cb = ColliderOf(fb);
        if (ca == nullptr || cb == nullptr || ca == cb || !ca->Participates() ||
            !cb->Participates())
            continue;
        auto [at, added] = index.Insert(KeyOf(ca, cb, false), out.size());
        if (added) {
            ContactRecord& fresh = out.emplace_back();
            fresh.a = ca;
            fresh.b = cb;
            fresh.hearsA = Hears(ca);
            fresh.hearsB = Hears(cb);
        }
        ContactRecord& rec = out[at];
        b2WorldManifold wm;
        ct->GetWorldManifold(&wm);
        Vector2 normal = FromB2(wm.normal);
        if (rec.a != ca) normal = -normal;
        int n = ct->GetManifold()->pointCount;
        for (int k = 0; k < n; ++k)
            rec.points.push_back({FromB2(wm.points[k]), normal, wm.separations[k]});
    }
}

void PhysicsWorld2D::KeepDispatchList() {
    if (!dispatching_ || dispatchKept_) return;
    dispatchCopy_ = contacts_;
    dispatchKept_ = true;
}

void PhysicsWorld2D::Dispatch(const std::vector<ContactRecord>& previous,
                              const PhysicsWorld2DPairs& before, const PhysicsWorld2DPairs& now) {
    // Callbacks may query the contacts while we go through them, and end some (a collider
    // destroyed): the list is copied as it is before any such change (KeepDispatchList). A step
    // run from a callback dispatches within this one, which keeps its copy meanwhile.
    const bool outerDispatching = dispatching_;
    const bool outerKept = dispatchKept_;
    std::vector<ContactRecord> outerCopy = std::move(dispatchCopy_);
    dispatching_ = true;
    dispatchKept_ = false;
    dispatchCopy_.clear();

    // A step mostly finds its pairs in the order of the step before: each list is followed
    // alongside the other, and a pair is looked up only where the orders part.
    auto heldIn = [](const std::vector<ContactRecord>& list, const PhysicsWorld2DPairs& index,
                     std::size_t& cursor, const PairKey& key) {
        if (cursor < list.size() &&
            KeyOf(list[cursor].a, list[cursor].b, list[cursor].trigger) == key) {
            ++cursor;
            return true;
        }
        std::size_t at = 0;
        if (!index.Lookup(key, at)) return false;
        cursor = at + 1;
        return true;
    };
    // What a side hears, from its record while nothing changed since the pass. Pairs whose
    // sides take neither enter nor stay are passed by (whether a pair is held in a list does not
    // depend on the pairs looked up before).
    // The key only changes in callbacks, and never back: it is compared again after each.
    const ContactHearingKey passKey = passKey_;
    bool keyHolds = HearingKey() == passKey;
    auto delivered = [&] { keyHolds = keyHolds && HearingKey() == passKey; };
    auto hears = [&](const ContactRecord& r, bool sideA) {
        if (keyHolds) return sideA ? r.hearsA : r.hearsB;
        return Hears(sideA ? r.a : r.b);
    };
    // Trigger pairs are looked for in the current list through their colliders' groups while no
    // step has run from a callback since (the trigger pass tells what the list before held);
    // collisions, and the rest, in the lists' indexes (built whole when first needed).
    const std::uint64_t currentPass = passSerial_;
    auto groupsHold = [&] { return passSerial_ == currentPass; };
    std::unique_ptr<PhysicsWorld2DPairs> wholeBefore, wholeNow;
    auto whole = [](const std::vector<ContactRecord>& list, const PhysicsWorld2DPairs& index,
                    std::unique_ptr<PhysicsWorld2DPairs>& built) -> const PhysicsWorld2DPairs& {
        if (index.holdsTriggers) return index;
        if (built == nullptr) {
            built = std::make_unique<PhysicsWorld2DPairs>(list.size());
            for (std::size_t i = 0; i < list.size(); ++i)
                built->Insert(KeyOf(list[i].a, list[i].b, list[i].trigger), i);
        }
        return *built;
    };
    std::size_t cursor = 0;
    // Whether the pair was in the last step's list, and where (the trigger pass tells its own).
    auto heldBefore = [&](const ContactRecord& r, std::size_t& at) {
        if (r.beforeKnown) {
            at = r.before;
            return r.before != kNotBefore;
        }
        if (!heldIn(previous, whole(previous, before, wholeBefore), cursor,
                    KeyOf(r.a, r.b, r.trigger)))
            return false;
        at = cursor - 1;
        return true;
    };
    auto heldNow = [&](const ContactRecord& r) {
        const std::vector<ContactRecord>& list = DispatchList();
        if (r.trigger && groupsHold()) {
            for (const auto& [side, other] : {std::pair(r.a, r.b), std::pair(r.b, r.a)}) {
                const auto [first, end] = GroupIn(side, currentPass);
                for (std::uint32_t j = first; j < end; ++j)
                    if (list[j].b == other) return true;
            }
            return false;
        }
        return heldIn(list, whole(list, now, wholeNow), cursor, KeyOf(r.a, r.b, r.trigger));
    };
    // The pairs of the last step found again (the others are looked for once more below, as
    // pairs nobody hears are passed by here).
    std::vector<std::uint8_t> held(previous.size());
    for (std::size_t i = 0; i < DispatchList().size(); ++i) {
        const ContactRecord& r = DispatchList()[i];
        Collider2D* a = r.a;
        Collider2D* b = r.b;
        const bool trigger = r.trigger;
        const std::uint8_t hearsA = hears(r, true);
        const std::uint8_t hearsB = hears(r, false);
        if (((hearsA | hearsB) & (CallbackBit(!trigger, kEnter) | CallbackBit(!trigger, kStay))) ==
            0)
            continue;
        int phase = kEnter;
        std::size_t at = 0;
        if (heldBefore(r, at)) {
            phase = kStay;
            held[at] = 1;
        }
        const std::uint8_t bit = CallbackBit(!trigger, phase);
        // After a callback the record is looked up again (the list may have been kept), and what
        // the other side hears read again.
        auto deliver = [&](bool sideA) {
            Collider2D* self = sideA ? a : b;
            Collider2D* other = sideA ? b : a;
            if (trigger) {
                DeliverTrigger(self, other, phase);
            } else {
                DeliverCollision(self, other, &DispatchList()[i], sideA, phase);
            }
            delivered();
        };
        const bool calledA = (hearsA & bit) != 0;
        if (calledA) deliver(true);
        if (((calledA ? hears(DispatchList()[i], false) : hearsB) & bit) != 0) deliver(false);
    }
    cursor = 0;
    // The key changes only in callbacks: taken once, and again after each.
    ContactHearingKey key = HearingKey();
    for (std::size_t j = 0; j < previous.size(); ++j) {
        const ContactRecord& r = previous[j];
        if (held[j] != 0) continue;
        // Nobody to tell (the same test the deliveries make first).
        const std::uint8_t exitBit = CallbackBit(!r.trigger, kExit);
        if (((Hears(r.a, key) | Hears(r.b, key)) & exitBit) == 0) continue;
        if (heldNow(r)) continue;
        // A side that left (disabled, deactivated, destroyed) gets nothing; the other side does.
        bool aIn = r.a->Participates();
        bool bIn = r.b->Participates();
        if (r.trigger) {
            if (aIn) DeliverTrigger(r.a, r.b, kExit);
            if (bIn) DeliverTrigger(r.b, r.a, kExit);
        } else {
            if (aIn) DeliverCollision(r.a, r.b, nullptr, true, kExit);
            if (bIn) DeliverCollision(r.b, r.a, nullptr, false, kExit);
        }
        key = HearingKey();
    }
    dispatching_ = outerDispatching;
    dispatchKept_ = outerKept;
    dispatchCopy_ = std::move(outerCopy);
}

namespace {

// The components of `obj` that take contact callbacks, looked for again only after the object's
// components changed.
const std::vector<ContactReceiver2D>& ReceiversOf(GameObject* obj, ContactReceivers2D& cache) {
    if (cache.object != obj || cache.stamp != obj->ComponentsStamp()) {
        cache.object = obj;
        cache.stamp = obj->ComponentsStamp();
        cache.list.clear();
        for (Component* comp : obj->Components()) {
            if (auto* s = dynamic_cast<ScriptComponent*>(comp)) {
                const ClassInfo* info = comp->Class();
                cache.list.push_back(
                    {comp, s, nullptr, info != nullptr ? info->baseContactCallbacks : uint8_t{0}});
            } else if (auto* l = dynamic_cast<ContactListener2D*>(comp)) {
                cache.list.push_back({comp, nullptr, l, 0});
            }
        }
    }
    return cache.list;
}

// Calls `f` for the receivers of `obj` whose class has its own callback `bit`.
template <class F>
void VisitReceivers(GameObject* obj, ContactReceivers2D& cache, std::uint8_t bit, F& f) {
    const std::vector<ContactReceiver2D>& list = ReceiversOf(obj, cache);
    if (list.empty()) return;
    // Callbacks may change the components (and so the cache): go through the live ones of now.
    struct Entry {
        Component* component;
        ScriptComponent* script;
        ContactListener2D* listener;
    };
    constexpr std::size_t kInline = 8;
    Entry inlineCopy[kInline];
    std::vector<Entry> heapCopy;
    Entry* copy = inlineCopy;
    if (list.size() > kInline) {
        heapCopy.resize(list.size());
        copy = heapCopy.data();
    }
    std::size_t n = 0;
    for (const ContactReceiver2D& r : list) {
        // The base's callbacks do nothing: they are not called.
        if ((r.baseCallbacks & bit) == 0 && r.component->IsAlive())
            copy[n++] = {r.component, r.script, r.listener};
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Entry& r = copy[i];
        if (r.component->IsActiveAndEnabled()) f(r.component, r.script, r.listener);
    }
}

// The callbacks some live receiver of `obj` may take: scripts' own ones, listeners' in use.
std::uint8_t OwnCallbacks(GameObject* obj, ContactReceivers2D& cache) {
    constexpr std::uint8_t kAll = 0x3F;
    std::uint8_t bits = 0;
    for (const ContactReceiver2D& r : ReceiversOf(obj, cache)) {
        if (!r.component->IsAlive()) continue;
        const std::uint8_t own = r.listener != nullptr
                                     ? r.listener->ContactCallbacksInUse()
                                     : static_cast<std::uint8_t>(~r.baseCallbacks);
        bits = static_cast<std::uint8_t>(bits | (own & kAll));
    }
    return bits;
}

}  // namespace

// The objects whose components hear a collider's contacts: its own and its body's.
template <class F>
void PhysicsWorld2D::ForEachReceiver(Collider2D* self, std::uint8_t bit, F&& f) {
    GameObject* go = self->GetGameObject();
    if (go == nullptr) return;
    Rigidbody2D* rb = self->AttachedRigidbody();
    GameObject* bodyObject = rb != nullptr ? rb->GetGameObject() : nullptr;
    VisitReceivers(go, self->ownReceivers_, bit, f);
    if (bodyObject != nullptr && bodyObject != go)
        VisitReceivers(bodyObject, self->bodyReceivers_, bit, f);
}

ContactHearingKey PhysicsWorld2D::HearingKey() const {
    return {GameObject::LatestComponentsStamp(), EventHandlersStamp(), attachments_};
}

// Most contacts of a crowd go to colliders whose scripts leave their callbacks to the base:
// what a collider hears is found again only after its key changed. Receivers that go meanwhile
// (destroyed, or a body lost) only leave it hearing more than it does.
std::uint8_t PhysicsWorld2D::Hears(Collider2D* self) {
    return Hears(self, HearingKey());
}

std::uint8_t PhysicsWorld2D::FindHearing(Collider2D* self, const ContactHearingKey& key) {
    self->hearsKey_ = key;
    self->hears_ = 0;
    GameObject* go = self->GetGameObject();
    if (go == nullptr) return 0;
    Rigidbody2D* rb = self->AttachedRigidbody();
    self->hears_ = OwnCallbacks(go, self->ownReceivers_);
    GameObject* bodyObject = rb != nullptr ? rb->GetGameObject() : nullptr;
    if (bodyObject != nullptr && bodyObject != go)
        self->hears_ = static_cast<std::uint8_t>(self->hears_ |
                                                 OwnCallbacks(bodyObject, self->bodyReceivers_));
    return self->hears_;
}

void PhysicsWorld2D::DeliverTrigger(Collider2D* self, Collider2D* other, int phase) {
    static const char* const kNames[] = {"OnTriggerEnter2D", "OnTriggerStay2D", "OnTriggerExit2D"};
    const std::uint8_t bit = CallbackBit(false, phase);
    if ((Hears(self) & bit) == 0) return;
    Engine& engine = Engine::Current();
    ForEachReceiver(self, bit, [&](Component* comp, ScriptComponent* s, ContactListener2D* l) {
        engine.Call(comp, kNames[phase], [&] {
            if (s != nullptr) {
                if (phase == kEnter) s->OnTriggerEnter2D(other);
                if (phase == kStay) s->OnTriggerStay2D(other);
                if (phase == kExit) s->OnTriggerExit2D(other);
            } else {
                if (phase == kEnter) l->OnTriggerEnter2D(other);
                if (phase == kStay) l->OnTriggerStay2D(other);
                if (phase == kExit) l->OnTriggerExit2D(other);
            }
        });
    });
}

void PhysicsWorld2D::DeliverCollision(Collider2D* self, Collider2D* other,
                                      const ContactRecord* record, bool selfIsA, int phase) {
    static const char* const kNames[] = {"OnCollisionEnter2D", "OnCollisionStay2D",
                                         "OnCollisionExit2D"};
    const std::uint8_t bit = CallbackBit(true, phase);
    if ((Hears(self) & bit) == 0) return;
    Collision2D collision;
    collision.collider = other;
    collision.otherCollider = self;
    collision.rigidbody = other->AttachedRigidbody();
    collision.otherRigidbody = self->AttachedRigidbody();
    if (record != nullptr) {
        for (const ContactPoint2D& p : record->points)
            collision.contacts.push_back({p.point, selfIsA ? -p.normal : p.normal, p.separation});
    }
    Engine& engine = Engine::Current();
    ForEachReceiver(self, bit, [&](Component* comp, ScriptComponent* s, ContactListener2D* l) {
        engine.Call(comp, kNames[phase], [&] {
            if (s != nullptr) {
                if (phase == kEnter) s->OnCollisionEnter2D(collision);
                if (phase == kStay) s->OnCollisionStay2D(collision);
                if (phase == kExit) s->OnCollisionExit2D(collision);
            } else {
                if (phase == kEnter) l->OnCollisionEnter2D(collision);
                if (phase == kStay) l->OnCollisionStay2D(collision);
                if (phase == kExit) l->OnCollisionExit2D(collision);
            }
        });
    });
}

// ---------------------------------------------------------------------------------------------
// Queries

namespace {

// Box2D's tree callbacks over the pieces: `resolve(id, piece, box)` names a proxy's piece and its
// box, or false to pass the proxy by.
template <class Resolve, class F>
struct PieceQuery {
    Resolve resolve;
    F* f;
    bool stopped = false;
    bool QueryCallback(int32 id) {
        PhysicsPiece2D piece;
        b2AABB box;
        if (!resolve(id, piece, box)) return true;
        stopped = !(*f)(piece, box);
        return !stopped;
    }
};
template <class Resolve, class F>
struct PieceCast {
    Resolve resolve;
    F* f;
    float clip;  // what is left of the ray
    float RayCastCallback(const b2RayCastInput& in, int32 id) {
        PhysicsPiece2D piece;
        b2AABB box;
        if (!resolve(id, piece, box)) return in.maxFraction;
        const float value = (*f)(in, piece, box);
        if (value >= 0) clip = value;
        return value;
    }
};

// The piece of a simulation proxy, and of a proxy of the trigger pieces' tree (the simulation
// drops the proxies of a body switched off; the trigger pieces stay in their tree, passed over).
auto SolidOf(const b2BroadPhase& bp) {
    return [&bp](int32 id, PhysicsPiece2D& piece, b2AABB& box) {
        const auto* proxy = static_cast<const b2FixtureProxy*>(bp.GetUserData(id));
        piece = PieceOf(proxy);
        box = proxy->aabb;
        return true;
    };
}
auto SensorOf(const b2DynamicTree& tree) {
    return [&tree](int32 id, PhysicsPiece2D& piece, b2AABB& box) {
        const auto* s = static_cast<const SensorPiece2D*>(tree.GetUserData(id));
        if (!s->host->IsEnabled()) return false;
        piece = PieceOf(s);
        box = s->box;
        return true;
    };
}

}  // namespace

template <class F>
void PhysicsWorld2D::QueryPieces(const b2AABB& box, bool triggers, F&& f) {
    const b2BroadPhase& bp = world_->GetContactManager().m_broadPhase;
    PieceQuery<decltype(SolidOf(bp)), std::remove_reference_t<F>> solids{SolidOf(bp), &f};
    bp.Query(&solids, box);
    if (solids.stopped || !triggers) return;
    RefreshSensors();
    PieceQuery<decltype(SensorOf(*sensorTree_)), std::remove_reference_t<F>> sensors{
        SensorOf(*sensorTree_), &f};
    sensorTree_->Query(&sensors, box);
    if (sensors.stopped) return;
    // Index by index: a callback may take pieces away.
    for (std::size_t i = 0; i < sensorMovers_.size(); ++i) {
        if (!b2TestOverlap(moverBoxes_[i], box)) continue;
        const SensorPiece2D* s = sensorMovers_[i];
        if (!s->host->IsEnabled()) continue;
        if (!f(PieceOf(s), s->box)) return;
    }
}

template <class F>
void PhysicsWorld2D::CastPieces(const b2RayCastInput& input, bool triggers, F&& f) {
    // Box2D's tree clips the ray to what a callback returns (0 stops it; below 0 leaves it): the
    // second tree is cast over what is left of the first.
    const b2BroadPhase& bp = world_->GetContactManager().m_broadPhase;
    PieceCast<decltype(SolidOf(bp)), std::remove_reference_t<F>> solids{SolidOf(bp), &f,
                                                                       input.maxFraction};
    bp.RayCast(&solids, input);
    if (solids.clip == 0 || !triggers) return;
    RefreshSensors();
    b2RayCastInput rest = input;
    rest.maxFraction = solids.clip;
    PieceCast<decltype(SensorOf(*sensorTree_)), std::remove_reference_t<F>> sensors{
        SensorOf(*sensorTree_), &f, solids.clip};
    sensorTree_->RayCast(&sensors, rest);
    // The moving pieces, tested as the tree tests its boxes: the box must meet the ray's box and
    // the ray's line, the ray clipped as the callbacks say.
    if (sensorMovers_.empty()) return;
    const b2Vec2 p1 = input.p1;
    const b2Vec2 p2 = input.p2;
    b2Vec2 r = p2 - p1;
    if (r.Normalize() <= 0) return;
    const b2Vec2 v = b2Cross(1.0f, r);
    const b2Vec2 absV = b2Abs(v);
    float clip = sensors.clip;
    // Index by index: a callback may take pieces away.
    for (std::size_t i = 0; i < sensorMovers_.size() && clip > 0; ++i) {
        const b2AABB& moverBox = moverBoxes_[i];
        const b2Vec2 t = p1 + clip * (p2 - p1);
        b2AABB segment;
        segment.lowerBound = b2Min(p1, t);
        segment.upperBound = b2Max(p1, t);
        if (!b2TestOverlap(moverBox, segment)) continue;
        const b2Vec2 c = moverBox.GetCenter();
        const b2Vec2 h = moverBox.GetExtents();
        if (b2Abs(b2Dot(v, p1 - c)) - b2Dot(absV, h) > 0.0f) continue;
        const SensorPiece2D* s = sensorMovers_[i];
        if (!s->host->IsEnabled()) continue;
        b2RayCastInput sub;
        sub.p1 = p1;
        sub.p2 = p2;
        sub.maxFraction = clip;
        const float value = f(sub, PieceOf(s), s->box);
        if (value == 0.0f) return;
        if (value > 0.0f) clip = value;
    }
}

bool PhysicsWorld2D::Accepts(const PhysicsPiece2D& piece, const ContactFilter2D& filter,
                             const Collider2D* exclude) const {
    Collider2D* c = piece.collider;
    if (c == nullptr) return false;
    if (!filter.useTriggers && piece.trigger) return false;
    if (!filter.layerMask.Contains(c->Layer())) return false;
    if (!c->IsAlive() || !c->IsActiveAndEnabled()) return false;
    if (exclude != nullptr) {
        if (c == exclude) return false;
        if (!exclude->ownsHost_ && exclude->host_ != nullptr && piece.body == exclude->host_)
            return false;
    }
    return true;
}

namespace {

struct RayFilter {
    const PhysicsWorld2D::RayRequest* ray;
    const b2Body* ignore;
    bool Accepts(const PhysicsPiece2D& piece) const {
        if (ignore != nullptr && piece.body == ignore) return false;
        if (!ray->triggers && piece.trigger) return false;
        Collider2D* c = piece.collider;
        return c != nullptr && ray->mask.Contains(c->Layer()) && c->IsAlive() &&
               c->IsActiveAndEnabled();
    }
    // Whether the piece's collider covers the probe point by the margin (the piece's box holding
    // the point is the first check). Colliders that answer for all their pieces are asked
    // once.
    Collider2D* Covers(const PhysicsPiece2D& piece, const b2AABB& box, Vector2 probe, float margin,
                       std::vector<const Collider2D*>& decided) const {
        if (probe.x < box.lowerBound.x || probe.y < box.lowerBound.y ||
            probe.x > box.upperBound.x || probe.y > box.upperBound.y)
            return nullptr;
        if (!Accepts(piece)) return nullptr;
        Collider2D* c = piece.collider;
        if (ray->oneWayMask.Contains(c->Layer())) return nullptr;  // never from inside
        if (std::find(decided.begin(), decided.end(), c) != decided.end()) return nullptr;
        int covers = c->CoversPoint(probe, margin);
        bool inside = covers >= 0 ? covers == 1 : ShapeCovers(piece, probe, margin);
        if (covers >= 0 || inside) decided.push_back(c);
        return inside ? c : nullptr;
    }
};

struct PreparedRay {
    Vector2 origin;
    Vector2 dir;
    float length = 0;
    bool pointOnly = true;
};

PreparedRay Prepare(const PhysicsWorld2D::RayRequest& r) {
    PreparedRay p;
    p.origin = r.origin;
    // A unit direction (the controllers' axis rays) is its own normal: the same value, unworked.
    p.dir = r.direction.SqrMagnitude() == 1.0f ? r.direction : r.direction.Normalized();
    p.length = r.length;
    if (std::isnan(p.length) || p.length < 0) p.length = 0;
    if (p.length > PhysicsWorld2D::kMaxRayLength) p.length = PhysicsWorld2D::kMaxRayLength;
    p.pointOnly = p.dir.SqrMagnitude() == 0 || p.length <= kInsideStep;
    return p;
}

// b2PolygonShape::RayCast, the same operations in the same order (so the same answer, bit for
// bit), without its two virtual calls: a region's rays test its polygons mostly.
bool PolygonRayCast(const b2PolygonShape& polygon, const b2RayCastInput& input,
                    const b2Transform& xf, b2RayCastOutput& output) {
    const b2Vec2 p1 = b2MulT(xf.q, input.p1 - xf.p);
    const b2Vec2 p2 = b2MulT(xf.q, input.p2 - xf.p);
    const b2Vec2 d = p2 - p1;
    float lower = 0.0f, upper = input.maxFraction;
    int32 index = -1;
    for (int32 i = 0; i < polygon.m_count; ++i) {
        const float numerator = b2Dot(polygon.m_normals[i], polygon.m_vertices[i] - p1);
        const float denominator = b2Dot(polygon.m_normals[i], d);
        if (denominator == 0.0f) {
            if (numerator < 0.0f) return false;
        } else if (denominator < 0.0f && numerator < lower * denominator) {
            lower = numerator / denominator;
            index = i;
        } else if (denominator > 0.0f && numerator < upper * denominator) {
            upper = numerator / denominator;
        }
        if (upper < lower) return false;
    }
    if (index < 0) return false;
    output.fraction = lower;
    output.normal = b2Mul(xf.q, polygon.m_normals[index]);
    return true;
}

// The piece's own test (other shapes go through Box2D).
bool RayCastPiece(const PhysicsPiece2D& piece, const b2RayCastInput& input,
                  b2RayCastOutput& output) {
    const b2Transform& xf = piece.body->GetTransform();
    if (piece.shape->GetType() != b2Shape::e_polygon)
        return piece.shape->RayCast(&output, input, xf, piece.child);
    return PolygonRayCast(*static_cast<const b2PolygonShape*>(piece.shape), input, xf, output);
}

// Whether a piece is hit by the ray before `input.maxFraction`, by the rules of the request.
struct RayTester {
    RayFilter filter;
    PreparedRay ray;
    bool Test(const PhysicsPiece2D& piece, const b2RayCastInput& input, Collider2D*& collider,
              float& fraction, Vector2& normal) const {
        if (!filter.Accepts(piece)) return false;
        b2RayCastOutput out;
        if (!RayCastPiece(piece, input, out)) return false;
        return Keep(piece, out, collider, fraction, normal);
    }
    // The rules of the request for an accepted piece the ray hits.
    bool Keep(const PhysicsPiece2D& piece, const b2RayCastOutput& out, Collider2D*& collider,
              float& fraction, Vector2& normal) const {
        Collider2D* c = piece.collider;
        const PhysicsWorld2D::RayRequest& r = *filter.ray;
        if (r.oneWayMask.Contains(c->Layer()) &&
            (!r.oneWayAllowed || out.fraction * ray.length < r.oneWayMinDistance))
            return false;
        Vector2 point = ray.origin + ray.dir * (out.fraction * ray.length);
        if (c->IsInternalFace(point, FromB2(out.normal))) return false;
        collider = c;
        fraction = out.fraction;
        normal = FromB2(out.normal);
        return true;
    }
};

b2RayCastInput InputOf(const PreparedRay& p) {
    b2RayCastInput input;
    input.p1 = ToB2(p.origin);
    input.p2 = ToB2(p.origin + p.dir * p.length);
    input.maxFraction = 1;
    return input;
}

}  // namespace

Collider2D* PhysicsWorld2D::FirstCovering(Vector2 point, float margin, const RayRequest& ray,
                                          std::vector<Collider2D*>* all) {
    const RayFilter filter{&ray, BodyOf(ray.ignoreBody)};
    Collider2D* first = nullptr;
    std::vector<const Collider2D*> decided;
    b2AABB box;
    box.lowerBound = ToB2(point);
    box.upperBound = ToB2(point);
    QueryPieces(box, ray.triggers, [&](const PhysicsPiece2D& piece, const b2AABB& held) {
        Collider2D* c = filter.Covers(piece, held, point, margin, decided);
        if (c == nullptr) return true;
        if (all == nullptr) {
            first = c;
            return false;
        }
        all->push_back(c);
        return true;
    });
    return first;
}

bool PhysicsWorld2D::CastClosest(const RayRequest& ray, RaycastHit2D& hit) {
    hit = RaycastHit2D{};
    if (!geometry2d::IsFinite(ray.origin) || !geometry2d::IsFinite(ray.direction)) return false;
    SyncTransforms();
    PreparedRay p = Prepare(ray);
    if (p.pointOnly) {
        Collider2D* c = FirstCovering(p.origin, 0.0f, ray, nullptr);
        if (c == nullptr) return false;
        hit.collider = c;
        hit.point = p.origin;
        hit.normal = -p.dir;
        return true;
    }

    // One pass over the trees: a piece whose collider covers the start ends it at fraction 0
    // (every piece holding the start overlaps the ray, however short the ray has become).
    const RayTester tester{RayFilter{&ray, BodyOf(ray.ignoreBody)}, p};
    const Vector2 probe = p.origin + p.dir * kInsideStep;
    std::vector<const Collider2D*> decided;
    Collider2D* inside = nullptr;
    Collider2D* best = nullptr;
    float fraction = 1;
    Vector2 normal;
    CastPieces(InputOf(p), ray.triggers,
               [&](const b2RayCastInput& input, const PhysicsPiece2D& piece, const b2AABB& box) {
                   if (ray.startInside) {
                       if (Collider2D* c =
                               tester.filter.Covers(piece, box, probe, kInsideMargin, decided)) {
                           inside = c;
                           return 0.0f;
                       }
                   }
                   Collider2D* c;
                   float f;
                   Vector2 n;
                   if (!tester.Test(piece, input, c, f, n)) return input.maxFraction;
                   best = c;
                   fraction = f;
                   normal = n;
                   return f;
               });
    if (inside != nullptr) {
        hit.collider = inside;
        hit.point = p.origin;
        hit.normal = -p.dir;
        return true;
    }
    if (best == nullptr) return false;
    hit.collider = best;
    hit.distance = fraction * p.length;
    hit.fraction = ray.length >= kMaxRayLength ? hit.distance / kMaxRayLength : fraction;
    hit.point = p.origin + p.dir * hit.distance;
    hit.normal = normal;
    return true;
}

void PhysicsWorld2D::CastAll(const RayRequest& ray, std::vector<RaycastHit2D>& hits) {
    hits.clear();
    if (!geometry2d::IsFinite(ray.origin) || !geometry2d::IsFinite(ray.direction)) return;
    SyncTransforms();
    PreparedRay p = Prepare(ray);
    std::vector<Collider2D*> inside;
    auto addInside = [&] {
        for (Collider2D* c : inside) {
            RaycastHit2D h;
            h.collider = c;
            h.point = p.origin;
            h.normal = -p.dir;
            hits.push_back(std::move(h));
        }
    };
    if (p.pointOnly) {
        FirstCovering(p.origin, 0.0f, ray, &inside);
        addInside();
        return;
    }

    struct Found {
        Collider2D* collider;
        float fraction;
        Vector2 normal;
    };
    const RayTester tester{RayFilter{&ray, BodyOf(ray.ignoreBody)}, p};
    const Vector2 probe = p.origin + p.dir * kInsideStep;
    std::vector<const Collider2D*> decided;
    std::vector<Found> found;
    CastPieces(InputOf(p), ray.triggers,
               [&](const b2RayCastInput& input, const PhysicsPiece2D& piece, const b2AABB& box) {
                   if (ray.startInside) {
                       if (Collider2D* c =
                               tester.filter.Covers(piece, box, probe, kInsideMargin, decided)) {
                           inside.push_back(c);
                           return input.maxFraction;
                       }
                   }
                   Collider2D* c;
                   float f;
                   Vector2 n;
                   if (!tester.Test(piece, input, c, f, n)) return input.maxFraction;
                   for (Found& e : found) {
                       if (e.collider != c) continue;
                       if (f < e.fraction) e = {c, f, n};
                       return input.maxFraction;
                   }
                   found.push_back({c, f, n});
                   return input.maxFraction;
               });
    addInside();
    // A collider the ray starts in is reported once, at the start.
    std::erase_if(found, [&](const Found& e) {
        return std::find(inside.begin(), inside.end(), e.collider) != inside.end();
    });
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.fraction < b.fraction; });
    for (const Found& e : found) {
        RaycastHit2D h;
        h.collider = e.collider;
        h.distance = e.fraction * p.length;
        h.fraction = ray.length >= kMaxRayLength ? h.distance / kMaxRayLength : e.fraction;
        h.point = p.origin + p.dir * h.distance;
        h.normal = e.normal;
        hits.push_back(std::move(h));
    }
}

void PhysicsWorld2D::GatherRegion(Vector2 lo, Vector2 hi, const RayRequest& filter,
                                  RegionCandidates& out) {
    out.pieces.clear();
    SyncTransforms();
    if (!geometry2d::IsFinite(lo) || !geometry2d::IsFinite(hi)) return;
    const RayFilter accepts{&filter, BodyOf(filter.ignoreBody)};
    b2AABB box;
    box.lowerBound = ToB2(lo);
    box.upperBound = ToB2(hi);
    QueryPieces(box, filter.triggers, [&](const PhysicsPiece2D& piece, const b2AABB&) {
        if (accepts.Accepts(piece)) out.pieces.push_back(piece);
        return true;
    });
}

bool PhysicsWorld2D::CastClosestIn(const RegionCandidates& region, const RayRequest& ray,
                                   RaycastHit2D& hit) {
    hit = RaycastHit2D{};
    PreparedRay p = Prepare(ray);
    if (p.pointOnly || !geometry2d::IsFinite(ray.origin)) return false;
    RayTester tester{RayFilter{&ray, BodyOf(ray.ignoreBody)}, p};
    b2RayCastInput input = InputOf(p);
    Collider2D* best = nullptr;
    Vector2 normal;
    for (const PhysicsPiece2D& piece : region.pieces) {
        // The shape first: most pieces of a region miss a given ray, and the filter reads the
        // collider and its object. A piece's answer does not depend on the order of the two.
        b2RayCastOutput out;
        if (!RayCastPiece(piece, input, out) || !tester.filter.Accepts(piece)) continue;
        Collider2D* c;
        float fraction;
        Vector2 n;
        if (!tester.Keep(piece, out, c, fraction, n)) continue;
        best = c;
        normal = n;
        input.maxFraction = fraction;
    }
    if (best == nullptr) return false;
    hit.collider = best;
    hit.distance = input.maxFraction * p.length;
    hit.fraction = input.maxFraction;
    hit.point = p.origin + p.dir * hit.distance;
    hit.normal = normal;
    return true;
}

void PhysicsWorld2D::Overlap(const ShapePiece2D& piece, const ContactFilter2D& filter,
                             const Collider2D* exclude,
                             const std::function<bool(Collider2D*)>& visit) {
    SyncTransforms();
    QueryShape shape;
    if (!shape.Set(piece)) return;
    b2Transform identity;
    identity.SetIdentity();
    b2AABB box;
    shape.shape->ComputeAABB(&box, identity, 0);
    std::vector<Collider2D*> reported;
    QueryPieces(box, filter.useTriggers, [&](const PhysicsPiece2D& other, const b2AABB&) {
        if (!Accepts(other, filter, exclude)) return true;
        Collider2D* c = other.collider;
        if (std::find(reported.begin(), reported.end(), c) != reported.end()) return true;
        if (!ShapesOverlap(shape.shape, 0, identity, other.shape, other.child,
                           other.body->GetTransform()))
            return true;
        reported.push_back(c);
        return visit(c);
    });
}

void PhysicsWorld2D::OverlapPoint(Vector2 point, const ContactFilter2D& filter,
                                  const std::function<bool(Collider2D*)>& visit) {
    if (!geometry2d::IsFinite(point)) return;
    SyncTransforms();
    std::vector<Collider2D*> reported;
    b2AABB box;
    box.lowerBound = ToB2(point);
    box.upperBound = ToB2(point);
    QueryPieces(box, filter.useTriggers, [&](const PhysicsPiece2D& piece, const b2AABB&) {
        if (!Accepts(piece, filter, nullptr)) return true;
        Collider2D* c = piece.collider;
        if (std::find(reported.begin(), reported.end(), c) != reported.end()) return true;
        if (!piece.shape->TestPoint(piece.body->GetTransform(), ToB2(point))) return true;
        reported.push_back(c);
        return visit(c);
    });
}

// ---------------------------------------------------------------------------------------------
// Contacts of the last step

int PhysicsWorld2D::GetContacts(const Collider2D* c, const ContactFilter2D* filter,
                                std::span<Collider2D*> results) const {
    std::size_t n = 0;
    for (const ContactRecord& r : contacts_) {
        if (n >= results.size()) break;
        Collider2D* other = r.a == c ? r.b : (r.b == c ? r.a : nullptr);
        if (other == nullptr || !other->IsAlive()) continue;
        if (filter != nullptr) {
            if (!filter->useTriggers && r.trigger) continue;
            if (!filter->layerMask.Contains(other->Layer())) continue;
        }
        results[n++] = other;
    }
    return static_cast<int>(n);
}

bool PhysicsWorld2D::IsTouching(const Collider2D* a, const Collider2D* b) const {
    for (const ContactRecord& r : contacts_) {
        if ((r.a == a && r.b == b) || (r.a == b && r.b == a)) return true;
    }
    return false;
}

bool PhysicsWorld2D::IsTouching(const Rigidbody2D* body, const Collider2D* c) const {
    for (const ContactRecord& r : contacts_) {
        if (r.a == c && r.b->attached_.Get() == body) return true;
        if (r.b == c && r.a->attached_.Get() == body) return true;
    }
    return false;
}

bool PhysicsWorld2D::IsTouchingLayers(const Collider2D* c, LayerMask mask) const {
    for (const ContactRecord& r : contacts_) {
        Collider2D* other = r.a == c ? r.b : (r.b == c ? r.a : nullptr);
        if (other != nullptr && mask.Contains(other->Layer())) return true;
    }
    return false;
}

}  // namespace engine
