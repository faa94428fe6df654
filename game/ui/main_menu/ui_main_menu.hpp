#pragma once

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"

namespace game {

// A small alternative menu: a settings screen with its close button, and Play, which hands over
// to the chapter wheel. It does not talk to UIManager.
class UIMainMenu : public engine::ScriptComponent {
    ENGINE_CLASS(UIMainMenu)
  public:
    engine::Handle<engine::GameObject> SettingsScreen;
    engine::Handle<engine::GameObject> CloseSettingsButton;
    engine::Handle<engine::GameObject> PizzaSettingsButton;
    engine::Handle<engine::GameObject> PizzaMenu;

    void Update() override;
    void Settings();
    void CloseSettings();
    void Play();
    void Exit();
};

}  // namespace game
