#pragma once

#include "engine/core/registry.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "engine/skeleton/track_entry.hpp"
#include "game/world/switcher_kit.hpp"

namespace game {

// The winter lever: its skeletal animation plays "activation" / "deactivation" on track 0 and
// then rests in "active_idle" / "inactive_idle"; it has no sound.
class SwitcherWinter : public SwitcherKit {
    ENGINE_CLASS(SwitcherWinter)
  public:
    engine::Handle<engine::SkeletonAnimation> AnimationSystem;

  protected:
    void SwitchPosition() override;
    void TakeVisual() override;
    const char* Kind() const override { return "SwitcherWinter"; }

  private:
    void HandleAnimationEnd(engine::TrackEntry* entry);
};

}  // namespace game
