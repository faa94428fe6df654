/*
 * Keeps a body's settings and velocities in fields and mirrors them into a Box2D body while one
 * exists. Setters store an accepted value before passing it on, so it is kept when there is no
 * Box2D body to take it. Enabling registers the component with the physics world, and a change of
 * type or of being simulated is handed to that world to carry out. A pose lives in both the
 * transform and the Box2D body, so the pose setters write both. Angles are degrees here and
 * radians in Box2D.
 */
#include "engine/physics/rigidbody_2d.hpp"

#include <box2d/box2d.h>

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/geometry_2d.hpp"
#include "engine/physics/physics_world_2d.hpp"

namespace engine {

ENGINE_REGISTER_ENUM(RigidbodyType2D, {RigidbodyType2D::Dynamic, "Dynamic"},
                     {RigidbodyType2D::Kinematic, "Kinematic"},
                     {RigidbodyType2D::Static, "Static"});
ENGINE_REGISTER(Rigidbody2D, "Engine.Rigidbody2D", engine::kComponentClassName);

void Rigidbody2D::Reflect(ClassBuilder<Rigidbody2D>& c) {
    c.Field("bodyType", &Rigidbody2D::bodyType_);
    c.Field("simulated", &Rigidbody2D::simulated_);
    c.Field("gravityScale", &Rigidbody2D::gravityScale_);
    c.Field("mass", &Rigidbody2D::mass_);
    c.Field("drag", &Rigidbody2D::drag_);
    c.Field("angularDrag", &Rigidbody2D::angularDrag_);
    c.Field("freezeRotation", &Rigidbody2D::freezeRotation_);
    c.Field("velocity", &Rigidbody2D::velocity_);
    c.Field("angularVelocity", &Rigidbody2D::angularVelocity_);
}

namespace {
b2Vec2 ToB2(Vector2 v) {
    return {v.x, v.y};
}
}  // namespace

Rigidbody2D::~Rigidbody2D() {
    // The world lists its bodies by raw pointer, so one it still knows must be dropped before its
    // memory goes.
    if (world_ != nullptr) world_->Forget(this);
}

void Rigidbody2D::OnEnable() {
    PhysicsWorld2D::Get().AddBody(this);
}

void Rigidbody2D::OnDisable() {
    if (world_ != nullptr) world_->RemoveBody(this);
}

bool Rigidbody2D::CheckFinite(Vector2 v, const char* what) const {
    if (geometry2d::IsFinite(v)) return true;
    Log::Error(std::string("Rigidbody2D on ") + Name() + ": " + what + " is not finite; ignored");
    return false;
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (type == bodyType_) return;
    bodyType_ = type;
    if (world_ != nullptr) world_->BodySettingsChanged(this);
}

// Passing false always selects Dynamic, so it also turns a static body into a dynamic one.
void Rigidbody2D::SetIsKinematic(bool kinematic) {
    SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
}

void Rigidbody2D::SetSimulated(bool simulated) {
    if (simulated == simulated_) return;
    simulated_ = simulated;
    if (world_ != nullptr) world_->BodySettingsChanged(this);
}

void Rigidbody2D::SetGravityScale(float scale) {
    if (!std::isfinite(scale)) {
        Log::Error("Rigidbody2D on " + Name() + ": the gravity scale is not finite; kept");
        return;
    }
    gravityScale_ = scale;
    if (body_ != nullptr) body_->SetGravityScale(scale);
}

void Rigidbody2D::SetMass(float mass) {
    if (!std::isfinite(mass) || mass <= 0) {
        Log::Error("Rigidbody2D on " + Name() + ": a mass must be a positive number; kept");
        return;
    }
    mass_ = mass;
    ApplyMass();
}

// A negative or non-finite drag leaves the old value in place without a log entry.
void Rigidbody2D::SetDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0) return;
    drag_ = drag;
    if (body_ != nullptr) body_->SetLinearDamping(drag);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0) return;
    angularDrag_ = drag;
    if (body_ != nullptr) body_->SetAngularDamping(drag);
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    if (body_ != nullptr) {
        body_->SetFixedRotation(freeze);
        // Box2D recomputes the mass from the fixtures when fixed rotation changes, which would
        // lose the requested mass.
        ApplyMass();
    }
}

// Gives a dynamic body the requested total mass while its shapes decide the centre and how the
// mass is spread. Other body types are left alone, as Box2D gives them no mass.
void Rigidbody2D::ApplyMass() {
    if (body_ == nullptr || body_->GetType() != b2_dynamicBody) return;
    // The field can also be filled through reflection, past the check in SetMass, so a bad value
    // falls back to 1 here.
    float mass = std::isfinite(mass_) && mass_ > 0 ? mass_ : 1.0f;
    // Starting again from the fixtures keeps an earlier scaling, and trigger mass already added,
    // from being counted twice.
    body_->ResetMassData();
    b2MassData md;
    body_->GetMassData(&md);
    // Without fixtures Box2D reports a unit mass of its own: the shapes have none.
    if (body_->GetFixtureList() == nullptr) md = b2MassData{0, b2Vec2_zero, 0};
    // Trigger pieces are not the simulation's fixtures, but weigh as they did.
    if (world_ != nullptr) world_->AddSensorMass(body_, md);
    // Squared distance from the body's origin to the centre of mass, used to move the inertia
    // between the two points.
    float cc = b2Dot(md.center, md.center);
    if (md.mass > 0) {
        // Keep the shapes' centre and distribution, scaled to the requested mass.
        float centralInertia = (md.I - md.mass * cc) * (mass / md.mass);
        // Box2D takes inertia about the body's origin, so the centre's share is put back with the
        // new mass. With shapes of mass 2, inertia 3 and centre (1, 0), a requested mass of 4
        // gives a central inertia of (3 - 2) * 2 = 2, and 2 + 4 = 6 in all.
        md.I = centralInertia + mass * cc;
    } else {
        // With no shape mass to scale, the centre goes to the origin and the inertia is a tenth of
        // the mass: mass 5 gives 0.5. It must not be zero, or Box2D would not let torques turn the
        // body.
        md.center.SetZero();
        md.I = mass * 0.1f;
    }
    md.mass = mass;
    body_->SetMassData(&md);
}

// The simulation changes the velocity as it runs, while the field keeps the last value set, so a
// live body is asked first.
Vector2 Rigidbody2D::Velocity() const {
    if (body_ == nullptr) return velocity_;
    b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vector2 velocity) {
    if (!CheckFinite(velocity, "a velocity")) return;
    velocity_ = velocity;
    if (body_ != nullptr) body_->SetLinearVelocity(ToB2(velocity));
}

float Rigidbody2D::AngularVelocity() const {
    return body_ != nullptr ? body_->GetAngularVelocity() * kRad2Deg : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!std::isfinite(degreesPerSecond)) return;
    angularVelocity_ = degreesPerSecond;
    if (body_ != nullptr) body_->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

void Rigidbody2D::CatchUp() const {
    // Out of the simulation, the body's pose is read from its transform only when asked.
    if (world_ != nullptr && body_ != nullptr && !body_->IsEnabled())
        world_->CatchUp(const_cast<Rigidbody2D*>(this));
}

Vector2 Rigidbody2D::Position() const {
    if (body_ != nullptr) {
        CatchUp();
        b2Vec2 p = body_->GetPosition();
        return {p.x, p.y};
    }
    return Vector2(GetTransform()->Position());
}

void Rigidbody2D::SetPosition(Vector2 position) {
    if (!CheckFinite(position, "a position")) return;
    Transform* t = GetTransform();
    // The angle handed to TeleportBody below is read from the body, which is out of date for one
    // outside the simulation until this call.
    CatchUp();
    // The depth is kept, since the simulation knows only x and y.
    t->SetPosition({position.x, position.y, t->Position().z});
    if (world_ != nullptr && body_ != nullptr)
        world_->TeleportBody(this, position, body_->GetAngle());
}

float Rigidbody2D::Rotation() const {
    if (body_ != nullptr) {
        CatchUp();
        return body_->GetAngle() * kRad2Deg;
    }
    return GetTransform()->EulerAngles().z;
}

void Rigidbody2D::SetRotation(float degrees) {
    if (!std::isfinite(degrees)) return;
    Transform* t = GetTransform();
    Vector3 e = t->EulerAngles();
    // Only the z angle is replaced; a tilt about x or y stays.
    t->SetEulerAngles({e.x, e.y, degrees});
    if (world_ != nullptr && body_ != nullptr)
        world_->TeleportBody(this, Position(), degrees * kDeg2Rad);
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    if (!CheckFinite(force, "a force")) return;
    // Static and kinematic bodies ignore forces, and without a Box2D body the call is dropped, not
    // saved for later.
    if (body_ == nullptr || body_->GetType() != b2_dynamicBody) return;
    // An impulse changes the velocity at once, while a force acts over the next step: on a mass of
    // 2, an impulse of 6 adds 3 units per second immediately. The final `true` wakes a sleeping
    // body, which would otherwise ignore the push.
    if (mode == ForceMode2D::Impulse) {
        body_->ApplyLinearImpulseToCenter(ToB2(force), true);
    } else {
        body_->ApplyForceToCenter(ToB2(force), true);
    }
}

// The point is in world space; a push whose line misses the centre of mass also turns the body.
void Rigidbody2D::AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode2D mode) {
    if (!CheckFinite(force, "a force") || !CheckFinite(worldPoint, "a force's point")) return;
    if (body_ == nullptr || body_->GetType() != b2_dynamicBody) return;
    if (mode == ForceMode2D::Impulse) {
        body_->ApplyLinearImpulse(ToB2(force), ToB2(worldPoint), true);
    } else {
        body_->ApplyForce(ToB2(force), ToB2(worldPoint), true);
    }
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!std::isfinite(torque)) return;
    if (body_ == nullptr || body_->GetType() != b2_dynamicBody) return;
    if (mode == ForceMode2D::Impulse) {
        body_->ApplyAngularImpulse(torque, true);
    } else {
        body_->ApplyTorque(torque, true);
    }
}

bool Rigidbody2D::IsTouching(const Collider2D* collider) const {
    return world_ != nullptr && collider != nullptr && world_->IsTouching(this, collider);
}

// Without a Box2D body the answer is false, the same as for a sleeping one.
bool Rigidbody2D::IsAwake() const {
    return body_ != nullptr && body_->IsAwake();
}

void Rigidbody2D::WakeUp() {
    if (body_ != nullptr) body_->SetAwake(true);
}

}  // namespace engine
