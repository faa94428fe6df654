#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"

namespace game {

class Background;

// One sprite of a parallax group: from its first appearance on screen it drifts by SpeedMod
// times the follow camera's movement of each frame.
class AdditionalParallaxPart : public engine::ScriptComponent {
    ENGINE_CLASS(AdditionalParallaxPart)
  public:
    engine::Handle<Background> AttachedTo;
    engine::Vector2 SpeedMod;
    // False until the part is first visible; then true for good.
    bool Movable = false;

    void Start() override;
    void OnBecameVisible() override;
    void Move();

  private:
    engine::Handle<engine::Transform> _transform;
};

}  // namespace game
