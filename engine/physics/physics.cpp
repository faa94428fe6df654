/*
 * Forwards reads and writes of the general gravity vector to the physics world's 3D setting.
 */
#include "engine/physics/physics.hpp"

#include "engine/physics/physics_world_2d.hpp"

namespace engine {

Vector3 Physics::Gravity() {
    return PhysicsWorld2D::Get().Gravity3D();
}
void Physics::SetGravity(Vector3 gravity) {
    PhysicsWorld2D::Get().SetGravity3D(gravity);
}

}  // namespace engine
