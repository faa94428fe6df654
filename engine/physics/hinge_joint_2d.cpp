/*
 * Tells the physics world when a hinge comes, goes or changes; the joint itself is never built
 * here. Enabling registers the component, while disabling or destroying it removes it from the
 * world it is in. The setters store their value before they drop the current joint, so the next
 * one is made from the new settings.
 */
#include "engine/physics/hinge_joint_2d.hpp"

#include "engine/physics/physics_world_2d.hpp"
#include "engine/physics/rigidbody_2d.hpp"

namespace engine {

ENGINE_REGISTER(HingeJoint2D, "Engine.HingeJoint2D", engine::kComponentClassName);

void HingeJoint2D::Reflect(ClassBuilder<HingeJoint2D>& c) {
    c.Field("connectedBody", &HingeJoint2D::connectedBody_);
    c.Field("anchor", &HingeJoint2D::anchor_);
    c.Field("enableCollision", &HingeJoint2D::enableCollision_);
}

HingeJoint2D::~HingeJoint2D() {
    // The world pointer is null for a hinge that was never enabled, which then has nothing to
    // remove.
    if (world_ != nullptr) world_->RemoveJoint(this);
}

void HingeJoint2D::OnEnable() {
    PhysicsWorld2D::Get().AddJoint(this);
}

void HingeJoint2D::OnDisable() {
    if (world_ != nullptr) world_->RemoveJoint(this);
}

// A changed setting makes the joint again at the next step.
void HingeJoint2D::SetConnectedBody(Rigidbody2D* body) {
    connectedBody_ = body;
    if (world_ != nullptr) world_->DestroyJoint(this);
}

void HingeJoint2D::SetAnchor(Vector2 anchor) {
    anchor_ = anchor;
    if (world_ != nullptr) world_->DestroyJoint(this);
}

void HingeJoint2D::SetEnableCollision(bool enable) {
    enableCollision_ = enable;
    if (world_ != nullptr) world_->DestroyJoint(this);
}

}  // namespace engine
