/*
 * Sets how much extra zoom the level camera gets from the hero's distance to this zone. Active and
 * Inactive only flip a flag; while it is up, Update assigns a fresh value to the camera's
 * AdditionalSizeInfluence each frame. That field is shared with the camera, so leaving the zone
 * also has to clear it.
 */
#include "game/world/camera_trigger.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/world/camera_follow_square.hpp"

namespace game {

ENGINE_REGISTER(CameraTrigger, "Assets.Scripts.AdditionalObjects.CameraTrigger",
                "Assets.Scripts.AdditionalObjects.InteractableObj");

void CameraTrigger::Reflect(engine::ClassBuilder<CameraTrigger>& c) {
    c.Field("_isActive", &CameraTrigger::_isActive, engine::Private);
    c.Field("_transform", &CameraTrigger::_transform, engine::Private);
    c.Field("TiggerSize", &CameraTrigger::TiggerSize);
    c.Field("CameraSizeInfluence", &CameraTrigger::CameraSizeInfluence);
}

namespace {

// Height of the trigger box, world units.
constexpr float kTriggerHeight = 2;
// Distances below this count as this, so the centre gives no division by zero.
constexpr float kNearestDistance = 1;

// The hero's transform, null without a hero.
engine::Transform* HeroTransform() {
    FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    return hero != nullptr ? hero->Transform.Get() : nullptr;
}

}  // namespace

void CameraTrigger::Start() {
    _transform = GetTransform();
    if (auto* box = GetComponent<engine::BoxCollider2D>()) {
        box->SetSize(engine::Vector2(TiggerSize, kTriggerHeight));
    } else {
        engine::Log::Error("CameraTrigger: " + GetGameObject()->Name() +
                           " has no box collider to size");
    }
}

void CameraTrigger::Active() {
    _isActive = true;
}

void CameraTrigger::Inactive() {
    _isActive = false;
    // Update stops writing once the flag is down, so the last value must be cleared here or the
    // widening would outlast the zone.
    if (CameraFollowSquare* camera = CameraFollowSquare::Instance.Get())
        camera->AdditionalSizeInfluence = 0;
}

void CameraTrigger::Update() {
    if (!_isActive) return;
    CameraFollowSquare* camera = CameraFollowSquare::Instance.Get();
    engine::Transform* hero = HeroTransform();
    if (camera == nullptr || hero == nullptr) {
        // Update runs every frame, so the flag limits this to one message per component. With both
        // missing, only the camera is named.
        if (!_reportedMissing) {
            _reportedMissing = true;
            engine::Log::Error(camera == nullptr
                                   ? "CameraTrigger: there is no level camera to widen"
                                   : "CameraTrigger: there is no hero in the scene");
        }
        return;
    }
    const engine::Vector3 h = hero->Position();
    const engine::Vector3 t = GetTransform()->Position();
    const float d = engine::Vector2::Distance(engine::Vector2(h.x, h.y), engine::Vector2(t.x, t.y));
    // Falls off as one over the distance. With an influence of 0.5 and a MaxCameraSize of 8, a
    // hero 4 units away adds 1, and one within 1 unit adds the full 4.
    camera->AdditionalSizeInfluence =
        CameraSizeInfluence * camera->MaxCameraSize / std::max(d, kNearestDistance);
}

}  // namespace game
