#pragma once

#include "engine/core/component.hpp"
#include "engine/core/containers.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "game/ui/gamepad/ui_gamepad_roadmap.hpp"

namespace game {

// The scene's gamepad navigation: reads "Submit", "Cancel", "Settings" and the axes
// "Horizontal" and "Vertical" and hands them to the current roadmap, or to the HUD and the main
// menu where their screens answer for themselves (the death and win screens, the back step,
// the settings and the pause).
//
// Roadmaps are addressed by their index in Roadmaps. Indexes 0 to 8 are screens ("Settings"
// acts only there; in a level it resumes only from roadmap 0), higher ones the settings'
// sliders. The highlight follows the screen: when a screen of a roadmap comes up or goes away
// without the gamepad (a popup the menu opens, a window closed by its button, the menu coming
// back from a level), the topmost roadmap whose screen is up becomes current. A gamepad
// plugged in while a screen is open highlights that screen's selection.
class UIGamepadController : public engine::ScriptComponent {
    ENGINE_CLASS(UIGamepadController)
  public:
    static constexpr float InputGuard = 0.5f;     // real seconds between stamped inputs
    static constexpr float AxisThreshold = 0.5f;  // stick deflection that counts as a push
    static constexpr int LastScreenRoadmap = 8;

    static inline engine::Handle<UIGamepadController> Instance;

    engine::Array<engine::Handle<UIGamepadRoadmap>> Roadmaps;
    int _currentRoadmap = 0;
    float _timeSinceLastSwitch = 0;  // real time of the last stamped input
    bool IsOnSettings = false;
    bool IsOnAbout = false;
    bool IsOnLose = false;
    bool IsOnWin = false;

    void Start() override;
    void Update() override;
    engine::Sequence Init();

    void ChangeRoadmap(int i);
    // The current roadmap, or null when the index names none.
    UIGamepadRoadmap* CurrentRoadmap() const;
    // Stamps the real time of an input that moved or used something.
    void Stamp();

  private:
    bool Accepted() const;
    // Runs the input rules; false when none acted (the roadmap then gets its frame step).
    bool HandleInput();
    // The highest-index roadmap, sliders aside, whose screen is up; -1 when none is.
    int TopmostShown() const;
    void FollowScreen();
    void FollowGamepad();

    unsigned long long _shownMask = 0;  // roadmaps whose screen was up last frame
    bool _gamepadConnected = false;
};

}  // namespace game
