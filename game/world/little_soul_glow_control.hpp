#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/render/sprite_renderer.hpp"

namespace game {

// The pulsing glow sprite of a soul: its alpha is |sin(game time + 2 x phase) + 0.3|, with a
// random phase per glow so that souls do not pulse in step.
class LittleSoulGlowControl : public engine::ScriptComponent {
    ENGINE_CLASS(LittleSoulGlowControl)
  public:
    void Start() override;
    void Update() override;

  private:
    float _randomPart = 0;
    engine::Handle<engine::SpriteRenderer> _spriteRenderer;
    engine::Color _color;
    bool _reportedNoRenderer = false;
};

}  // namespace game
