#pragma once

#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/render/material.hpp"
#include "engine/ui/pointer_handlers.hpp"

namespace game {

class TutorialPoint;

// The level's tutorial mask: a full-screen image that darkens everything but up to two round
// spots (world positions) and takes every tap while it is up. A tap more than 1 s of real time
// after it came up goes to the point whose prompt is up.
class ShadedViewMaskController : public engine::ScriptComponent,
                                 public engine::IPointerDownHandler {
    ENGINE_CLASS(ShadedViewMaskController)
  public:
    static constexpr float SmallSpot = 1.1f;
    static constexpr float LargeSpot = 2.0f;
    static constexpr float TapGuard = 1.0f;  // real seconds

    // Without one from the scene, the mask image's own material.
    std::shared_ptr<engine::Material> ShadedMaskMaterialToControl;
    engine::Handle<TutorialPoint> ActivatedWithPoint;
    float _timeActivated = 0;

    void Awake() override;
    void OnEnable() override;
    void OnPointerDown(engine::PointerEventData& eventData) override;

    void SetViews(engine::Vector2 firstPoint, bool small, bool secondActive,
                  engine::Vector2 secondPoint);
    void SetViewToPoint(engine::Vector2 point);
    void SetAdditionalViewToPoint(engine::Vector2 point);
    void RemoveViews();
    // The mask image takes taps again.
    void MakePointerTarget();

  private:
    engine::Material* MaskMaterial();
};

}  // namespace game
