#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/testing/harness.hpp"
#include "game/enemies/npc.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/ui/hud/ui_controller.hpp"

namespace game::boss_test {

// A shipped boss arena loaded headless at 30 frames a second, with the helpers its fights need.
class BossSceneTest : public ::testing::Test {
  public:
    explicit BossSceneTest(const char* scene);

    FSMCharacterControl* Hero() const { return FSMCharacterControl::Instance.Get(); }
    UIController* Hud() const { return UIController::Instance.Get(); }
    static engine::GameObject* FindAny(const std::string& name);
    template <class T>
    static T* Find(const std::string& name) {
        engine::GameObject* o = FindAny(name);
        return o != nullptr ? o->GetComponent<T>() : nullptr;
    }
    // The boss bar's fill; -1 without a bar.
    float Fill() const;
    // Steps frames until `done` holds; false after `seconds` of game time.
    bool StepUntil(const std::function<bool()>& done, float seconds);
    // Walks the hero right (scripted input) until `entered` holds.
    bool WalkRightUntil(const std::function<bool()>& entered, float seconds);
    // Runs the fight, hitting `boss` for 1 whenever `vulnerable` is set and it lives, until
    // `done` holds; `everyFrame` runs before each frame's check.
    bool FightUntil(NPC* boss, const bool* vulnerable, const std::function<bool()>& done,
                    float seconds, const std::function<void()>& everyFrame = {});
    // Presses the sword button for one frame.
    void Swing();
    // The number of stars the win screen shows; -1 without one.
    int StarsShown() const;
    std::vector<std::string> Errors();

    engine::testing::Harness h;
    engine::ScriptedInput& input;
};

}  // namespace game::boss_test
