#pragma once

#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"

namespace engine {

// A camera effect on the camera's object: while enabled, each frame of that camera is blended
// with the frames before it. The amount in [0, 1] is the weight of the past (0: no blur);
// above 0.92 it is held at 0.92 so that the picture still moves.
//
// Scene field: "blurAmount". Switch it with the component's enabled flag.
class MotionBlur : public Component {
    ENGINE_CLASS(MotionBlur)
  public:
    static constexpr float kMaxAmount = 0.92f;

    float BlurAmount() const { return blurAmount_; }
    void SetBlurAmount(float amount);
    // The weight actually used.
    float EffectiveAmount() const;

  private:
    float blurAmount_ = 0.8f;
};

}  // namespace engine
