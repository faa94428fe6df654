/*
 * Bounds the blur weight both when it is set and when it is used, since the registered field can
 * be filled without the setter; a stored 1 yields 0.92.
 */
#include "engine/render/motion_blur.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_REGISTER(MotionBlur, "Engine.MotionBlur", kComponentClassName);

void MotionBlur::Reflect(ClassBuilder<MotionBlur>& c) {
    c.Field("blurAmount", &MotionBlur::blurAmount_);
}

void MotionBlur::SetBlurAmount(float amount) {
    blurAmount_ = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f;
}

float MotionBlur::EffectiveAmount() const {
    return std::isfinite(blurAmount_) ? std::clamp(blurAmount_, 0.0f, kMaxAmount) : 0.0f;
}

}  // namespace engine
