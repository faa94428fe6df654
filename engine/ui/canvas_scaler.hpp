#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"

namespace engine {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

// How big a canvas unit is on the screen, for the canvas on the same object.
//
// - ConstantPixelSize: `scaleFactor` pixels per unit.
// - ScaleWithScreenSize: the canvas is laid out at the reference resolution and scaled to the
//   screen; with a screen of another shape, `matchWidthOrHeight` (0 = width, 1 = height) says
//   which side counts, blended in logarithmic space, so halfway between a screen twice as wide
//   and one half as high gives 1.
//
// Scene fields: "uiScaleMode", "scaleFactor", "referenceResolution", "matchWidthOrHeight".
class CanvasScaler final : public Component {
    ENGINE_CLASS(CanvasScaler)
  public:
    CanvasScaleMode UiScaleMode() const { return mode_; }
    void SetUiScaleMode(CanvasScaleMode m) { mode_ = m; }
    float ScaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float s) { scaleFactor_ = s; }
    // In canvas units (reference pixels).
    Vector2 ReferenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(Vector2 r) { referenceResolution_ = r; }
    float MatchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float m) { match_ = m; }

    // Pixels per canvas unit on a screen of that size; 1 when the settings make no sense.
    float ComputeScaleFactor(int width, int height) const;

  private:
    CanvasScaleMode mode_ = CanvasScaleMode::ConstantPixelSize;
    float scaleFactor_ = 1;
    Vector2 referenceResolution_{1920, 1080};
    float match_ = 0;
};

}  // namespace engine
