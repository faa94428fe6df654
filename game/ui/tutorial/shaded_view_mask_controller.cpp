/*
 * Controls a mask material through two spot positions and two spot sizes, where size 0 switches a
 * spot off. Awake settles which material is used, and the spot methods do nothing while there is
 * none. Enabling the mask stamps the real-time clock, and a tap is passed to the current tutorial
 * point only after the guard time.
 */
#include "game/ui/tutorial/shaded_view_mask_controller.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/image.hpp"
#include "game/ui/tutorial/tutorial_point.hpp"

namespace game {

ENGINE_REGISTER(ShadedViewMaskController, "Assets.Scripts.Tutorial.ShadedViewMaskController",
                engine::kScriptComponentClassName);

void ShadedViewMaskController::Reflect(engine::ClassBuilder<ShadedViewMaskController>& c) {
    c.Field("ShadedMaskMaterialToControl", &ShadedViewMaskController::ShadedMaskMaterialToControl)
        .Field("ActivatedWithPoint", &ShadedViewMaskController::ActivatedWithPoint)
        .Field("_timeActivated", &ShadedViewMaskController::_timeActivated, engine::Private)
        .Method("RemoveViews", &ShadedViewMaskController::RemoveViews);
}

void ShadedViewMaskController::Awake() {
    engine::Image* image = GetGameObject()->GetComponent<engine::Image>();
    // The scene's material goes to the image only if the image has none; with no material from the
    // scene, the image's own is taken over.
    if (ShadedMaskMaterialToControl) {
        if (image != nullptr && !image->GetMaterial())
            image->SetMaterial(ShadedMaskMaterialToControl);
    } else if (image != nullptr && image->GetMaterial()) {
        ShadedMaskMaterialToControl = image->GetMaterial();
    } else {
        engine::Log::Error("ShadedViewMaskController: " + GetGameObject()->Name() +
                           " has no mask material; its spots are not drawn");
    }
}

void ShadedViewMaskController::OnEnable() {
    // Real time, because TutorialPoint::PutUp sets the time scale to 0 before it switches the mask
    // on: on a stopped game clock the guard would never run out.
    _timeActivated = engine::Time::RealtimeSinceStartup();
}

void ShadedViewMaskController::OnPointerDown(engine::PointerEventData&) {
    // A tap 0.8 s after the mask came up is dropped, and so is one at exactly 1 s; one at 1.2 s
    // goes through.
    if (engine::Time::RealtimeSinceStartup() - _timeActivated <= TapGuard) return;
    if (TutorialPoint* point = ActivatedWithPoint.Get()) point->Clicked();
}

engine::Material* ShadedViewMaskController::MaskMaterial() {
    return ShadedMaskMaterialToControl.get();
}

void ShadedViewMaskController::SetViews(engine::Vector2 firstPoint, bool small, bool secondActive,
                                        engine::Vector2 secondPoint) {
    engine::Material* m = MaskMaterial();
    if (m == nullptr) return;
    // Tutorial points pass true for small and so get 1.1; the second spot has no large form.
    m->SetFloat("_ChangePoint1", small ? SmallSpot : LargeSpot);
    SetViewToPoint(firstPoint);
    if (secondActive) {
        m->SetFloat("_ChangePoint2", SmallSpot);
        SetAdditionalViewToPoint(secondPoint);
    } else {
        // The second position keeps its old value in the material, but size 0 hides it, so
        // secondPoint is not used here.
        m->SetFloat("_ChangePoint2", 0);
    }
}

void ShadedViewMaskController::SetViewToPoint(engine::Vector2 point) {
    if (engine::Material* m = MaskMaterial())
        m->SetVector("_FirstPosition", {point.x, point.y, 0, 0});
}

void ShadedViewMaskController::SetAdditionalViewToPoint(engine::Vector2 point) {
    if (engine::Material* m = MaskMaterial())
        m->SetVector("_SecondPosition", {point.x, point.y, 0, 0});
}

void ShadedViewMaskController::RemoveViews() {
    engine::Material* m = MaskMaterial();
    if (m == nullptr) return;
    // Only the sizes are cleared; SetViews writes sizes and positions anew for the next prompt.
    m->SetFloat("_ChangePoint1", 0);
    m->SetFloat("_ChangePoint2", 0);
}

void ShadedViewMaskController::MakePointerTarget() {
    if (engine::Image* image = GetGameObject()->GetComponent<engine::Image>())
        image->SetRaycastTarget(true);
}

}  // namespace game
