#pragma once

#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "game/ui/gamepad/ui_gamepad_roadmap.hpp"
#include "game/ui/main_menu/rotating_ball.hpp"

namespace game {

// The chapter wheel for the gamepad: left and right turn the wheel 1.5 degrees a frame, on
// release it settles on the nearest chapter, whose image and parts are highlighted, and
// "Submit" opens the chapter it faces.
//
// The first of GamepadObjects is the wheel's selectable object: its image c - 1 is chapter c's,
// its parts 2(c - 1) and 2(c - 1) + 1 are chapter c's two parts that grow.
class UIGamepadPizzaRoadmap : public UIGamepadRoadmap {
    ENGINE_CLASS(UIGamepadPizzaRoadmap)
  public:
    static constexpr float TurnStep = 1.5f;          // degrees a frame
    static constexpr float ChapterHighlight = 0.5f;  // game seconds

    engine::Handle<::game::RotatingBall> RotatingBall;
    bool _wasRotation = false;
    bool _wasRotationBefore = false;
    int _prevChap = 1;

    void OnForward() override;
    void OnBackward() override;
    void OnEnter() override;
    void OnFrame() override;
    void OnUse() override;
    void OnChapterSet(int chapter);

    engine::Sequence Subscribe();

  private:
    void Turn(float degrees);
    // Runs on the wheel: from normal to highlighted (`in`) or back for chapter c.
    engine::Sequence Highlight(int chapter, bool in);
    void StartHighlight(int chapter, bool in);
};

}  // namespace game
