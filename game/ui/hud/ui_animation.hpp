#pragma once

#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"

namespace game {

// Receives the animation events of the HUD's and the main menu's panels: marks a panel
// animation as running or done, switches a panel off at the end of its hide animation, asks
// for the hide animation and resumes the game.
class UIAnimation : public engine::ScriptComponent {
    ENGINE_CLASS(UIAnimation)
  public:
    void AnimationStarted();
    void AnimationIsDone();
    void DeactivateEvent();
    void TryToHideAnimation();
    void ResumeGameEvent();

  private:
    static void SetAnimationInProgress(bool running);
};

}  // namespace game
