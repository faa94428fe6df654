/*
 * Turns animation events into calls on the menu or the HUD. AnimationStarted and AnimationIsDone
 * set and clear one shared mark, which UIController reads to ignore clicks and to hold back an ad
 * while a panel moves. TryToHideAnimation begins a hide, and DeactivateEvent ends it.
 */
#include "game/ui/hud/ui_animation.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "game/ui/hud/ui_controller.hpp"
#include "game/ui/main_menu/ui_manager.hpp"

namespace game {

ENGINE_REGISTER(UIAnimation, "Assets.Scripts.UI.UIAnimation", engine::kScriptComponentClassName);

void UIAnimation::Reflect(engine::ClassBuilder<UIAnimation>& c) {
    c.Method("AnimationStarted", &UIAnimation::AnimationStarted)
        .Method("AnimationIsDone", &UIAnimation::AnimationIsDone)
        .Method("DeactivateEvent", &UIAnimation::DeactivateEvent)
        .Method("TryToHideAnimation", &UIAnimation::TryToHideAnimation)
        .Method("ResumeGameEvent", &UIAnimation::ResumeGameEvent);
}

// The main menu's controller takes the mark before the HUD does.
void UIAnimation::SetAnimationInProgress(bool running) {
    if (UIManager* menu = UIManager::Instance.Get()) {
        menu->animationInProgress = running;
        return;
    }
    if (UIController* hud = UIController::Instance.Get()) hud->UIanimationInProgress = running;
}

void UIAnimation::AnimationStarted() {
    SetAnimationInProgress(true);
}

void UIAnimation::AnimationIsDone() {
    SetAnimationInProgress(false);
}

void UIAnimation::DeactivateEvent() {
    // The mark is cleared before the object goes inactive; left set, it would keep the HUD
    // ignoring resume, restart and menu clicks.
    AnimationIsDone();
    GetGameObject()->SetActive(false);
}

void UIAnimation::TryToHideAnimation() {
    auto* animator = GetComponent<engine::Animator>();
    if (animator == nullptr) {
        engine::Log::Error("UIAnimation on " + Name() + " has no animator to hide");
        return;
    }
    animator->SetTrigger("Hide");
}

void UIAnimation::ResumeGameEvent() {
    // ResumeButtonClick returns at once while the HUD's animation mark is set, so this event has
    // an effect only after the mark is cleared.
    if (UIController* hud = UIController::InstanceFor("UIAnimation.ResumeGameEvent"))
        hud->ResumeButtonClick();
}

}  // namespace game
