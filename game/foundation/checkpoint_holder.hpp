#pragma once

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/skeleton/skeleton_animation.hpp"

namespace game {

// The checkpoint marker: plays the chapter's activation animation when the hero touches the
// checkpoint. Chapters 2, 4 and 5 have one; chapters 1 and 3 show nothing.
class CheckpointHolder : public engine::ScriptComponent {
    ENGINE_CLASS(CheckpointHolder)
  public:
    engine::Handle<engine::SkeletonAnimation> AnimationSystem;

    void Start() override;
    // Called by the hero on touching the checkpoint's trigger.
    void AnimateInitiation();

  private:
    engine::Sequence StartAnimation();
    // The skeletal animation state, or null (logged) when the marker has none.
    engine::AnimationState* State(const char* step);
    // The current chapter, or -1 (logged) without a game manager.
    static int CurrentChapter(const char* step);

    bool _activated = false;
};

}  // namespace game
