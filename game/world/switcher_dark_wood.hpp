#pragma once

#include "engine/core/registry.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "game/foundation/sound_additional_event.hpp"
#include "game/world/switcher_kit.hpp"

namespace game {

// The dark-wood lever: its skeletal animation sets "On" / "Off" on track 0, and a press requests
// "Pull" through its own sound event, bound to its own object's sound helper.
class SwitcherDarkWood : public SwitcherKit {
    ENGINE_CLASS(SwitcherDarkWood)
  public:
    engine::Handle<engine::SkeletonAnimation> AnimationSystem;

  protected:
    void SwitchPosition() override;
    void PullSound() override;
    const char* Kind() const override { return "SwitcherDarkWood"; }

  private:
    SoundAdditionalEvent _soundEvent;
};

}  // namespace game
