/*
 * Turns presses on the touch controls into calls on the HUD. Each handler finds the live HUD
 * through InstanceFor, passing its own class name so that a failed lookup can be traced to the
 * button, and then calls one HUD method. The buttons hold no state of their own and ignore the
 * event data.
 */
#include "game/ui/hud/ui_touch_buttons.hpp"

#include "game/ui/hud/ui_controller.hpp"

namespace game {

ENGINE_REGISTER(UIJumpButton, "Assets.Scripts.UI.UIJumpButton", engine::kScriptComponentClassName);
ENGINE_REGISTER(UISwordButton, "Assets.Scripts.UI.UISwordButton",
                engine::kScriptComponentClassName);
ENGINE_REGISTER(UIShootButton, "Assets.Scripts.UI.UIShootButton",
                engine::kScriptComponentClassName);
ENGINE_REGISTER(UIActionButton, "Assets.Scripts.UI.UIActionButton",
                engine::kScriptComponentClassName);
ENGINE_REGISTER(UICustomButton, "Assets.Scripts.UI.UICustomButton",
                engine::kScriptComponentClassName);

// The Reflect bodies are empty because these classes have no fields to bind.
void UIJumpButton::Reflect(engine::ClassBuilder<UIJumpButton>&) {}
void UISwordButton::Reflect(engine::ClassBuilder<UISwordButton>&) {}
void UIShootButton::Reflect(engine::ClassBuilder<UIShootButton>&) {}
void UIActionButton::Reflect(engine::ClassBuilder<UIActionButton>&) {}
void UICustomButton::Reflect(engine::ClassBuilder<UICustomButton>&) {}

// Acts once per press, since nothing here tracks how long the finger stays down. With no HUD in
// the scene the press is dropped.
void UIJumpButton::OnPointerDown(engine::PointerEventData&) {
    if (UIController* hud = UIController::InstanceFor("UIJumpButton")) hud->Jump();
}

void UISwordButton::OnPointerDown(engine::PointerEventData&) {
    if (UIController* hud = UIController::InstanceFor("UISwordButton")) hud->Fight();
}

void UIShootButton::OnPointerDown(engine::PointerEventData&) {
    if (UIController* hud = UIController::InstanceFor("UIShootButton")) hud->Shoot();
}

void UIActionButton::OnPointerDown(engine::PointerEventData&) {
    if (UIController* hud = UIController::InstanceFor("UIActionButton")) hud->Action();
}

}  // namespace game
