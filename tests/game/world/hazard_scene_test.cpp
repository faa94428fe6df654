#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/testing/harness.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/world/arrow_trap.hpp"
#include "game/world/dark_wood_little_spider.hpp"
#include "game/world/door_break.hpp"
#include "game/world/fractured_platform.hpp"
#include "game/world/laser.hpp"
#include "game/world/puddle.hpp"
#include "game/world/winter_icicle.hpp"

namespace {

using game::FSMCharacterControl;

// The shipped hazard level: every link resolves, the rock lands, the laser stops at its wall,
// the spider drops along its thread, and the hero's sword breaks the door before it.
TEST(HazardScene, TheHazardLevelRunsAndItsDoorBreaksUnderTheSword) {
    engine::testing::Harness h({.frameDelta = 0.02f, .assetsDirectory = PLATFORMER_ASSETS_DIR});
    auto& input = engine::ScriptedInput::Install();
    ASSERT_TRUE(h.GetEngine().Scenes().LoadSceneNow("HazardTest"));
    h.Step(5);
    FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    ASSERT_NE(hero, nullptr);
    game::Laser* laser = engine::FindObjectOfType<game::Laser>();
    ASSERT_NE(laser, nullptr);
    EXPECT_NEAR(laser->BoxCollider2D->Size().x, 72 - 65.5f, 1e-3f);
    ASSERT_NE(laser->Effect(), nullptr);

    // Walk into the door and swing.
    input.SetAxis("Horizontal", 1);
    h.StepSeconds(1);
    input.ClearAxis("Horizontal");
    game::DoorBreak* door = engine::FindObjectOfType<game::DoorBreak>();
    ASSERT_NE(door, nullptr);
    EXPECT_LT(hero->GetTransform()->Position().x, 9.5f) << "the door holds the hero";
    input.HoldButton("Sword");
    h.Step();
    input.ReleaseButton("Sword");
    h.StepSeconds(0.5f);
    EXPECT_TRUE(door->Broken());
    h.StepSeconds(2);
    EXPECT_EQ(engine::FindObjectOfType<game::DoorBreak>(), nullptr);

    game::DarkWoodLittleSpider* spider = engine::FindObjectOfType<game::DarkWoodLittleSpider>();
    ASSERT_NE(spider, nullptr);
    EXPECT_TRUE(spider->Activated());
    const float y = spider->ColliderTransform->Position().y;
    h.StepSeconds(0.5f);
    EXPECT_NE(spider->ColliderTransform->Position().y, y) << "it follows the drop";
    EXPECT_EQ(engine::GameObject::Find("Falling rock"), nullptr) << "the rock has landed";
    h.StepSeconds(3);  // the roots have risen and sunk
    // The level opened on its own has no HUD (its canvas comes with the first scene's flow).
    for (const std::string& line : h.Log().Lines())
        EXPECT_EQ(line,
                  "FSMCharacterControl.UpdateHitpointIndicatiors: there is no HUD in the scene; it "
                  "does nothing");
}

}  // namespace
