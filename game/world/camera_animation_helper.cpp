/*
 * Forwards an animation event to the level camera's timed size change, using the duration and size
 * stored on this component.
 */
#include "game/world/camera_animation_helper.hpp"

#include "engine/core/log.hpp"
#include "game/world/camera_follow_square.hpp"

namespace game {

ENGINE_REGISTER(CameraAnimationHelper, "Assets.Scripts.CameraAnimationHelper",
                engine::kScriptComponentClassName);

void CameraAnimationHelper::Reflect(engine::ClassBuilder<CameraAnimationHelper>& c) {
    c.Field("Time", &CameraAnimationHelper::Time);
    c.Field("Value", &CameraAnimationHelper::Value);
    c.Method("Event", &CameraAnimationHelper::Event);
}

void CameraAnimationHelper::Event() {
    CameraFollowSquare* camera = CameraFollowSquare::Instance.Get();
    if (camera == nullptr) {
        engine::Log::Error("CameraAnimationHelper: there is no level camera to resize");
        return;
    }
    // The camera's size sequence begins at its own fixed starting size, not at the size shown when
    // the event fires.
    camera->SetToSizeInTime(Time, Value);
}

}  // namespace game
