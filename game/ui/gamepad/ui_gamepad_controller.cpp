/*
 * Turns gamepad buttons and stick pushes into calls on one current roadmap, the HUD or the main
 * menu. A frame runs in a fixed order: a change of gamepad connection, a change in which screens
 * are up, then the input rules, so a push reaches the roadmap of a screen that has just come up.
 * Objects and roadmaps reach back through Instance to switch roadmap or stamp an input, and a
 * stamp holds off guarded inputs for InputGuard seconds.
 */
#include "game/ui/gamepad/ui_gamepad_controller.hpp"

#include <algorithm>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "game/ui/gamepad/ui_gamepad_slider_roadmap.hpp"
#include "game/ui/hud/ui_controller.hpp"
#include "game/ui/main_menu/ui_manager.hpp"

namespace game {

ENGINE_REGISTER(UIGamepadController, "Assets.Scripts.UI.Gamepad.UIGamepadController",
                engine::kScriptComponentClassName);

void UIGamepadController::Reflect(engine::ClassBuilder<UIGamepadController>& c) {
    c.Field("Roadmaps", &UIGamepadController::Roadmaps)
        .Field("_currentRoadmap", &UIGamepadController::_currentRoadmap, engine::Private)
        .Field("_timeSinceLastSwitch", &UIGamepadController::_timeSinceLastSwitch, engine::Private)
        .Field("IsOnSettings", &UIGamepadController::IsOnSettings)
        .Field("IsOnAbout", &UIGamepadController::IsOnAbout)
        .Field("IsOnLose", &UIGamepadController::IsOnLose)
        .Field("IsOnWin", &UIGamepadController::IsOnWin)
        .Method("ChangeRoadmap", &UIGamepadController::ChangeRoadmap)
        .SequenceMethod("Init", &UIGamepadController::Init);
}

namespace {

bool Shown(const engine::Handle<engine::GameObject>& go) {
    return go.Get() != nullptr && go->ActiveInHierarchy();
}

bool Shown(const UIGamepadRoadmap* roadmap) {
    return roadmap != nullptr && roadmap->GetGameObject()->ActiveInHierarchy();
}

}  // namespace

void UIGamepadController::Start() {
    // A second controller destroys its own object and returns before Init, so Instance keeps
    // naming the live one.
    if (UIGamepadController* live = Instance.Get(); live != nullptr && live != this) {
        engine::Destroy(GetGameObject());
        return;
    }
    Instance = this;
    // Seeded here so that FollowGamepad does not take a gamepad present from the start for a newly
    // connected one.
    _gamepadConnected = !engine::Input::GetJoystickNames().empty();
    StartSequence("Init", Init());
}

engine::Sequence UIGamepadController::Init() {
    // UIGamepadObject::Init waits one end of frame before it stores scales and creates materials;
    // the second wait lets objects started in this frame get that far. An object that is already
    // active ignores this OnActive.
    co_await engine::EndOfFrame();
    co_await engine::EndOfFrame();
    if (UIGamepadRoadmap* roadmap = CurrentRoadmap()) {
        if (UIGamepadObject* selected = roadmap->Selected()) selected->OnActive();
    }
}

UIGamepadRoadmap* UIGamepadController::CurrentRoadmap() const {
    if (_currentRoadmap < 0 || _currentRoadmap >= Roadmaps.Length()) return nullptr;
    return Roadmaps[_currentRoadmap].Get();
}

void UIGamepadController::ChangeRoadmap(int i) {
    // Tested before anything changes, so a bad index neither removes the current roadmap nor moves
    // the index.
    if (i < 0 || i >= Roadmaps.Length() || !Roadmaps[i]) {
        engine::Log::Error("UIGamepadController.ChangeRoadmap: there is no roadmap " +
                           std::to_string(i) + "; the current one stays");
        return;
    }
    // Remove runs while the index still names the old roadmap, OnEnter once it names the new one.
    // Passing the current index runs both on the same roadmap.
    if (UIGamepadRoadmap* current = CurrentRoadmap()) current->Remove();
    _currentRoadmap = i;
    Roadmaps[i]->OnEnter();
}

void UIGamepadController::Stamp() {
    _timeSinceLastSwitch = engine::Time::RealtimeSinceStartup();
}

bool UIGamepadController::Accepted() const {
    // The field holds a moment, not a duration: after a stamp at 10.0 an input at 10.4 is refused
    // and one at 10.6 accepted.
    return engine::Time::RealtimeSinceStartup() - _timeSinceLastSwitch > InputGuard;
}

void UIGamepadController::Update() {
    FollowGamepad();
    FollowScreen();
    if (!HandleInput()) {
        // The base roadmap's own Update calls OnFrame too, so an OnFrame override must bear
        // running twice in one frame.
        if (UIGamepadRoadmap* roadmap = CurrentRoadmap()) roadmap->OnFrame();
    }
}

bool UIGamepadController::HandleInput() {
    UIController* hud = UIController::Instance.Get();
    UIManager* menu = UIManager::Instance.Get();
    if (hud != nullptr) {
        IsOnLose = hud->CurrentState() == InGameMenuStates::DeathScreen;
        IsOnWin = hud->CurrentState() == InGameMenuStates::WinScreen;
    }
    UIGamepadRoadmap* roadmap = CurrentRoadmap();

    if (engine::Input::GetButtonDown("Submit") && Accepted()) {
        if (hud != nullptr) {
            // The two end screens answer in mirror image: Submit calls RestartFromDeathScreen
            // after a loss and ReturnToMenuOk after a win, while Cancel below calls ReturnToMenuOk
            // after a loss and RestartOk after a win.
            if (IsOnLose) {
                hud->RestartFromDeathScreen();
                return true;
            }
            if (IsOnWin) {
                hud->ReturnToMenuOk();
                return true;
            }
            // The continue offer is answered with the pad like the pause screen.
            if (!Shown(hud->PauseScreen) && !Shown(hud->ADPropositionScreen)) return true;
        }
        // Stamped before the use, so the guard already runs if OnUse switches to another roadmap.
        Stamp();
        if (roadmap != nullptr) roadmap->OnUse();
        return true;
    }

    // Escape is the screens' own back key; the pad leaves it to them.
    const bool escape = engine::Input::GetKey(engine::KeyCode::Escape) ||
                        engine::Input::GetKeyDown(engine::KeyCode::Escape);
    if (engine::Input::GetButtonDown("Cancel") && !escape) {
        if (menu != nullptr && Accepted()) {
            Stamp();
            // One press runs one of these three steps: about first, then settings, then the
            // roadmap's own way back. PreviousRoadmap is read from the roadmap fetched at the top,
            // even if the menu's step has made another one current.
            if (IsOnAbout) {
                menu->ProcessBack();
                IsOnAbout = false;
            } else if (IsOnSettings) {
                menu->CloseSettings();
                IsOnSettings = false;
            } else if (roadmap != nullptr && roadmap->ProcessBack) {
                menu->ProcessBack();
                if (roadmap->PreviousRoadmap >= 0) ChangeRoadmap(roadmap->PreviousRoadmap);
            }
            return true;
        }
        if (hud != nullptr) {
            if (IsOnLose) {
                hud->ReturnToMenuOk();
            } else if (IsOnWin) {
                hud->RestartOk();
            }
            return true;
        }
    }

    // While this flag is set, neither the settings button nor the stick acts, and the controller
    // skips the roadmap's frame step.
    if (IsOnAbout) return true;

    if (engine::Input::GetButtonDown("Settings") && _currentRoadmap <= LastScreenRoadmap) {
        if (menu != nullptr) {
            if (Shown(menu->FirstMenu)) {
                menu->FirstMenuSettings();
            } else {
                menu->OpenSettings();
            }
        }
        if (hud != nullptr) {
            // During the countdown the press is used up without pausing, and IsOnSettings stays as
            // it was.
            if (Shown(hud->Countdown)) return true;
            if (!Shown(hud->PauseScreen)) {
                IsOnSettings = true;
                hud->Pause();
            } else if (_currentRoadmap == 0) {
                IsOnSettings = false;
                hud->ResumeButtonClick();
            }
            return true;
        }
        IsOnSettings = true;
    }

    // A push is not stamped here. MoveTo stamps when the selection really moves, which makes a
    // held stick step at intervals; the wheel's Turn does not stamp, so it can turn frame after
    // frame.
    if (roadmap == nullptr || !Accepted()) return false;
    const float horizontal = engine::Input::GetAxis("Horizontal");
    const float vertical = engine::Input::GetAxis("Vertical");
    // The first match wins, in the order right, up, left, down: (0.8, 0.9) goes right, but (-0.8,
    // 0.7) goes up because up is tested before left.
    if (horizontal > AxisThreshold) {
        roadmap->OnForward();
    } else if (vertical > AxisThreshold) {
        roadmap->OnUp();
    } else if (horizontal < -AxisThreshold) {
        roadmap->OnBackward();
    } else if (vertical < -AxisThreshold) {
        roadmap->OnDown();
    } else {
        return false;
    }
    return true;
}

int UIGamepadController::TopmostShown() const {
    // Runs from the end so that the highest index wins. Roadmaps without objects are passed over,
    // since entering one would leave nothing selected.
    for (int i = Roadmaps.Length() - 1; i >= 0; --i) {
        const UIGamepadRoadmap* roadmap = Roadmaps[i].Get();
        if (dynamic_cast<const UIGamepadSliderRoadmap*>(roadmap) == nullptr && Shown(roadmap) &&
            roadmap->HasObjects())
            return i;
    }
    return -1;
}

void UIGamepadController::FollowScreen() {
    unsigned long long shown = 0;
    // The mask has 64 bits, and shifting by 64 or more would be undefined.
    const int count = std::min(Roadmaps.Length(), 64);
    for (int i = 0; i < count; ++i) {
        if (Shown(Roadmaps[i].Get())) shown |= 1ull << i;
    }
    // With no change in the shown screens the current roadmap is left alone, so a switch made
    // through ChangeRoadmap, to a slider for instance, is not undone on the next frame.
    if (shown == _shownMask) return;
    const unsigned long long cameUp = shown & ~_shownMask;
    _shownMask = shown;
    const int top = TopmostShown();
    if (top < 0 || top == _currentRoadmap) return;
    // Say roadmap 0 is current and screen 2 opens: the mask goes from 001 to 101, cameUp is 100
    // and 2 becomes current. When it closes, cameUp is 0, but roadmap 2 is no longer shown, so 0
    // takes over. A topmost screen that was already up does not take over from a current one still
    // shown.
    const bool topCameUp = (cameUp >> top) & 1ull;
    if (topCameUp || !Shown(CurrentRoadmap())) ChangeRoadmap(top);
}

void UIGamepadController::FollowGamepad() {
    const bool connected = !engine::Input::GetJoystickNames().empty();
    if (connected == _gamepadConnected) return;
    _gamepadConnected = connected;
    if (!connected) return;
    if (UIGamepadRoadmap* roadmap = CurrentRoadmap()) {
        if (UIGamepadObject* selected = roadmap->Selected()) {
            // The object may still count as active from before the gamepad was unplugged, and
            // OnActive would then return at once.
            selected->_isActive = false;
            selected->OnActive();
        }
    }
}

}  // namespace game
