/*
 * Passes a finger lifted from a death screen button on to the HUD, which does the actual restart
 * or return to the menu.
 */
#include "game/ui/hud/ui_death_buttons.hpp"

#include "game/ui/hud/ui_controller.hpp"

namespace game {

ENGINE_REGISTER(UIDeathRestartButton, "Assets.Scripts.UI.UIDeathRestartButton",
                engine::kScriptComponentClassName);
ENGINE_REGISTER(UIDeathToMenuButton, "Assets.Scripts.UI.UIDeathToMenuButton",
                engine::kScriptComponentClassName);

void UIDeathRestartButton::Reflect(engine::ClassBuilder<UIDeathRestartButton>&) {}
void UIDeathToMenuButton::Reflect(engine::ClassBuilder<UIDeathToMenuButton>&) {}

// The HUD is looked up at each release, so no handle is kept here; without a HUD the release does
// nothing beyond the logged error.
void UIDeathRestartButton::OnPointerUp(engine::PointerEventData&) {
    if (UIController* hud = UIController::InstanceFor("UIDeathRestartButton"))
        hud->RestartFromDeathScreen();
}

void UIDeathToMenuButton::OnPointerUp(engine::PointerEventData&) {
    if (UIController* hud = UIController::InstanceFor("UIDeathToMenuButton")) hud->ReturnToMenuOk();
}

}  // namespace game
