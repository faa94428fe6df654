#pragma once

#include "engine/anim/animator.hpp"
#include "engine/core/registry.hpp"
#include "game/foundation/sound_additional_event.hpp"
#include "game/world/switcher_kit.hpp"

namespace game {

// The plain lever: its keyframe animator shows "SwitcherOn" / "SwitcherOff", and a press
// requests "Pull" through the sound event whose receiver the scene sets.
class Switcher : public SwitcherKit {
    ENGINE_CLASS(Switcher)
  public:
    SoundAdditionalEvent SoundEvent;

  protected:
    void SwitchPosition() override;
    void TakeVisual() override;
    void PullSound() override;
    const char* Kind() const override { return "Switcher"; }

  private:
    engine::Handle<engine::Animator> _animator;
};

}  // namespace game
