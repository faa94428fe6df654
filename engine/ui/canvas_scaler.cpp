/*
 * Works out the pixels per canvas unit from the mode and fields, afresh at each call, so a changed
 * field counts the next time it is asked for.
 */
#include "engine/ui/canvas_scaler.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_REGISTER_ENUM(CanvasScaleMode, {CanvasScaleMode::ConstantPixelSize, "ConstantPixelSize"},
                     {CanvasScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"});
ENGINE_REGISTER(CanvasScaler, "Engine.CanvasScaler", kComponentClassName);

void CanvasScaler::Reflect(ClassBuilder<CanvasScaler>& c) {
    c.Field("uiScaleMode", &CanvasScaler::mode_);
    c.Field("scaleFactor", &CanvasScaler::scaleFactor_);
    c.Field("referenceResolution", &CanvasScaler::referenceResolution_);
    c.Field("matchWidthOrHeight", &CanvasScaler::match_);
}

float CanvasScaler::ComputeScaleFactor(int width, int height) const {
    float s = 1;
    if (mode_ == CanvasScaleMode::ConstantPixelSize) {
        s = scaleFactor_;
    } else if (referenceResolution_.x > 0 && referenceResolution_.y > 0 && width > 0 &&
               height > 0) {
        // std::clamp would let a NaN through, so that becomes 0 first.
        const float m = std::clamp(std::isfinite(match_) ? match_ : 0.0f, 0.0f, 1.0f);
        const float logW = std::log2(static_cast<float>(width) / referenceResolution_.x);
        const float logH = std::log2(static_cast<float>(height) / referenceResolution_.y);
        // On a 3840×1080 screen with a 1920×1080 reference, logW is 1 and logH is 0: match 0 gives
        // 2, match 1 gives 1, match 0.5 about 1.41.
        s = std::exp2(logW + (logH - logW) * m);
    }
    return std::isfinite(s) && s > 0 ? s : 1.0f;
}

}  // namespace engine
