#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"

namespace engine {

// A directional scene light. Lit world renderers (every material whose shader name does not
// contain "Unlit") are multiplied by the sum of intensity × colour of the active lights; with
// no active light nothing is darkened. The UI is never lit.
//
// Scene fields: "intensity", "color".
class Light : public Component {
    ENGINE_CLASS(Light)
  public:
    float Intensity() const { return intensity_; }
    void SetIntensity(float i) { intensity_ = i; }
    Color GetColor() const { return color_; }
    void SetColor(Color c) { color_ = c; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    float intensity_ = 1;
    Color color_ = Color::White();
};

}  // namespace engine
