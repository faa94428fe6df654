#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/testing/harness.hpp"
#include "game/bosses/boss_fight_zone.hpp"
#include "game/bosses/village_boss_npc.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/ui/hud/ui_controller.hpp"
#include "game/world/door_opened_by_action.hpp"

namespace game::boss_test {

// How many stars the win screen shows (-1 without one).
int ShownWinStars();

// The shipped arena "VillageBossArena", loaded headless at 30 frames a second; the boss's
// sound requests are recorded in `sounds`.
class ArenaTest : public ::testing::Test {
  public:
    ArenaTest();

    Village_Boss_NPC* Boss() const;
    BossFightZone* Zone() const;
    FSMCharacterControl* Hero() const { return FSMCharacterControl::Instance.Get(); }
    UIController* Hud() const { return UIController::Instance.Get(); }
    DoorOpenedByAction* Door(const char* name) const;
    static engine::GameObject* FindAny(const std::string& name);
    float Fill() const;

    // Walks the hero right (scripted input) until the arena trigger fires.
    void WalkIntoArena();
    // Steps frames until `done` holds; false after `seconds` of game time.
    bool StepUntil(const std::function<bool()>& done, float seconds);
    // Puts the hero behind the closed door, out of the turret's line.
    void HideHero();
    // A counted hit (the boss must be vulnerable), then enough frames for the cooldown.
    void Hit(int damage);
    // Runs the cycle, hitting the boss in each vulnerable moment, until `done` holds.
    bool FightUntil(const std::function<bool()>& done, float seconds, int damage = 1);
    std::vector<std::string> Errors();

    engine::testing::Harness h;
    engine::ScriptedInput& input;
    std::vector<std::string> sounds;
};

}  // namespace game::boss_test
