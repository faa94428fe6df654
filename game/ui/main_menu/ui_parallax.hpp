#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/ui/rect_transform.hpp"

namespace game {

// Three background layers of the menu that drift with the device: with the gyroscope on a phone,
// against the mouse's motion elsewhere. Each layer's anchored position is smoothed towards its
// target every frame (game time) and never leaves its bounds.
class UIParallax : public engine::ScriptComponent {
    ENGINE_CLASS(UIParallax)
  public:
    static constexpr float FrontLimit = 100;  // canvas units around the layer's origin
    static constexpr float OtherLimit = 75;
    static constexpr float SmoothTime = 0.1f;  // seconds
    static constexpr float MaxSpeed = 100;     // canvas units per second

    engine::Handle<engine::RectTransform> Front;
    engine::Handle<engine::RectTransform> HalfedFront;
    engine::Handle<engine::RectTransform> Back;
    engine::Vector2 _frontUpdate;
    engine::Vector2 _frontUpdateDamp;
    engine::Vector2 _halfedFrontUpdate;
    engine::Vector2 _halfedFrontDamp;
    engine::Vector2 _backUpdate;
    engine::Vector2 _backDamp;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Android and iPhone, where the layers follow the gyroscope.
    static bool OnPhone();
};

}  // namespace game
