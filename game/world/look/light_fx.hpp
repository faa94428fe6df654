#pragma once

#include "engine/core/component.hpp"
#include "engine/core/containers.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/render/sprite_renderer.hpp"

namespace game {

// Light rays that cross-fade into one another in random order: one ray at a time is fully lit
// and fades into another at ChangeSpeed alpha units per second. The fading stops for good when
// the object is switched off.
class LightFx : public engine::ScriptComponent {
    ENGINE_CLASS(LightFx)
  public:
    // Render queue of the rays' materials, so that they draw over the level.
    static constexpr int kRayRenderQueue = 3001;

    float ChangeSpeed = 0;
    engine::Array<engine::Handle<engine::SpriteRenderer>> Parts;

    void Start() override;
    engine::Sequence Fade();

    int CurrentFading() const { return _currentFading; }
    int NextFading() const { return _nextFading; }

  private:
    int _currentFading = 0;
    int _nextFading = 0;
    engine::Color _alphaZero{1, 1, 1, 0};
    engine::Color _fadingOut = engine::Color::White();
    engine::Color _fadingIn = engine::Color::White();
};

}  // namespace game
