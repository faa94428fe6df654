/*
 * Switches a few linked scene objects on and off in answer to menu buttons and the Escape key.
 * Opening the settings activates the screen directly, while closing it only fires an animator
 * trigger, so the two are not mirror images. It keeps no state of its own: whether the settings
 * are open is read from the screen object.
 */
#include "game/ui/main_menu/ui_main_menu.hpp"

#include <string>
#include <string_view>

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"

namespace game {

ENGINE_REGISTER(UIMainMenu, "Assets.Scripts.UI.UIMainMenu", engine::kScriptComponentClassName);

void UIMainMenu::Reflect(engine::ClassBuilder<UIMainMenu>& c) {
    c.Field("SettingsScreen", &UIMainMenu::SettingsScreen)
        .Field("CloseSettingsButton", &UIMainMenu::CloseSettingsButton)
        .Field("PizzaSettingsButton", &UIMainMenu::PizzaSettingsButton)
        .Field("PizzaMenu", &UIMainMenu::PizzaMenu)
        .Method("Settings", &UIMainMenu::Settings)
        .Method("CloseSettings", &UIMainMenu::CloseSettings)
        .Method("Play", &UIMainMenu::Play)
        .Method("Exit", &UIMainMenu::Exit);
}

namespace {

// A missing link is logged and the call returns normally, so the caller's remaining steps still
// run.
void SetLinkActive(const engine::Handle<engine::GameObject>& link, bool on,
                   std::string_view operation, std::string_view field) {
    if (engine::GameObject* object = link.Get()) {
        object->SetActive(on);
        return;
    }
    engine::Log::Error("UIMainMenu." + std::string(operation) + ": the scene gives no " +
                       std::string(field) + "; that step is skipped");
}

}  // namespace

void UIMainMenu::Update() {
    engine::GameObject* screen = SettingsScreen.Get();
    // Escape counts only while the screen's own active flag is set, so the key does nothing here
    // when the settings are closed.
    if (screen != nullptr && screen->ActiveSelf() &&
        engine::Input::GetKeyDown(engine::KeyCode::Escape))
        CloseSettings();
}

void UIMainMenu::Settings() {
    SetLinkActive(CloseSettingsButton, true, "Settings", "CloseSettingsButton");
    SetLinkActive(SettingsScreen, true, "Settings", "SettingsScreen");
}

void UIMainMenu::CloseSettings() {
    // The button goes first and does not depend on the animator, so it disappears even when the
    // screen cannot play its hiding animation.
    SetLinkActive(CloseSettingsButton, false, "CloseSettings", "CloseSettingsButton");
    engine::GameObject* screen = SettingsScreen.Get();
    engine::Animator* animator =
        screen != nullptr ? screen->GetComponent<engine::Animator>() : nullptr;
    if (animator == nullptr) {
        engine::Log::Error(
            "UIMainMenu.CloseSettings: the scene gives no SettingsScreen with an animator; that "
            "step is skipped");
        return;
    }
    // The screen object is still active when this returns; only the trigger has been set.
    animator->SetTrigger("Hide");
}

void UIMainMenu::Play() {
    // Deactivating its own object does not end the method, so the wheel's objects are still
    // switched on below.
    GetGameObject()->SetActive(false);
    SetLinkActive(PizzaMenu, true, "Play", "PizzaMenu");
    SetLinkActive(PizzaSettingsButton, true, "Play", "PizzaSettingsButton");
}

void UIMainMenu::Exit() {
    engine::Application::Quit();
}

}  // namespace game
