/*
 * Polls the mouse button each frame and, when a ray through the pointer lands on this object's own
 * collider, calls ButtonPressed on the level object that is its direct parent.
 */
#include "game/world/click_listener.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/collider_2d.hpp"
#include "engine/physics/physics_2d.hpp"
#include "engine/render/camera.hpp"
#include "game/world/interactable_obj.hpp"

namespace game {

ENGINE_REGISTER(ClickListener, "Assets.Scripts.AdditionalObjects.ClickListener",
                engine::kScriptComponentClassName);

void ClickListener::Reflect(engine::ClassBuilder<ClickListener>&) {}

void ClickListener::Update() {
    if (!engine::Input::GetMouseButtonDown(0)) return;
    engine::Camera* camera = engine::Camera::Main();
    if (camera == nullptr) return;
    // The ray from the camera through the pointer meets the tap target's collider in the plane.
    const engine::RaycastHit2D hit = engine::Physics2D::GetRayIntersection(
        camera->ScreenPointToRay(engine::Input::MousePosition()), engine::Physics2D::kInfinity,
        engine::Layers::GetMask({"Additional Objects"}));
    // Each listener casts its own ray for the same click, so comparing transforms lets only the
    // one that was hit react.
    if (!hit || hit.collider->GetTransform() != GetTransform()) return;
    engine::Transform* parent = GetTransform()->Parent();
    // Only the direct parent is searched; a target nested deeper under the level object ends in
    // the error below.
    InteractableObj* target =
        parent != nullptr ? parent->GetGameObject()->GetComponent<InteractableObj>() : nullptr;
    if (target == nullptr) {
        engine::Log::Error("ClickListener: " + Name() + " has no level object above it to press");
        return;
    }
    target->ButtonPressed();
}

}  // namespace game
