#pragma once

#include "engine/anim/animator.hpp"
#include "engine/core/registry.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/world/switcher_kit.hpp"

namespace game {

// The swamp lever: its animator plays "SwampSwitcherOn" / "SwampSwitcherOff" and
// StateRenderer shows OnSprite / OffSprite; it has no sound.
class SwitcherSwamp : public SwitcherKit {
    ENGINE_CLASS(SwitcherSwamp)
  public:
    engine::SpriteRef OnSprite;
    engine::SpriteRef OffSprite;
    engine::Handle<engine::SpriteRenderer> StateRenderer;

  protected:
    void SwitchPosition() override;
    void TakeVisual() override;
    const char* Kind() const override { return "SwitcherSwamp"; }

  private:
    engine::Handle<engine::Animator> _animator;
};

}  // namespace game
