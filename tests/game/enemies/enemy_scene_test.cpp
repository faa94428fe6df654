#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/render/render_module.hpp"
#include "engine/testing/harness.hpp"
#include "game/enemies/activation_helper.hpp"
#include "game/enemies/enemy_kit.hpp"
#include "game/enemies/static_plant/static_plant.hpp"
#include "game/enemies/village_large/village_large_npc.hpp"
#include "game/enemies/village_small/village_small_npc.hpp"
#include "game/player/fsm_character_control.hpp"
#include "tests/game/enemies/enemy_queries.hpp"

namespace {

using enemy_test::All;

// The shipped test level holds each enemy; they sleep until the camera first sees them and then
// come for the hero.
TEST(EnemyTestLevel, HoldsEachEnemyAndWakesThemWhenSeen) {
    engine::testing::Harness h({.assetsDirectory = PLATFORMER_ASSETS_DIR});
    auto& input = engine::ScriptedInput::Install();
    ASSERT_TRUE(h.GetEngine().Scenes().LoadSceneNow("EnemyTest"));
    h.Step(10);
    // The level has no HUD: the first snapshot's heart refresh says so, and nothing else is
    // logged.
    EXPECT_EQ(h.Log().Lines(),
              std::vector<std::string>{"FSMCharacterControl.UpdateHitpointIndicatiors: there is no "
                                       "HUD in the scene; it does nothing"});
    ASSERT_EQ(enemy_test::All<game::Village_Small_NPC>().size(), 3u);
    EXPECT_EQ(enemy_test::All<game::Village_Large_NPC>().size(), 1u);
    ASSERT_EQ(enemy_test::All<game::StaticPlant>().size(), 1u);

    game::Village_Small_NPC* first = enemy_test::All<game::Village_Small_NPC>().front();
    game::StaticPlant* plant = enemy_test::All<game::StaticPlant>().front();
    EXPECT_FALSE(plant->GetGameObject()->ActiveSelf()) << "beyond 20 units it is switched off";
    EXPECT_TRUE(first->IsActive) << "in view from the start";
    EXPECT_FALSE(plant->IsActive) << "far out of view";

    // The hero walks right; the first enemy comes for him and sounds its alarm.
    input.SetAxis("Horizontal", 1);
    bool chased = false;
    for (int i = 0; i < 120 && !chased; ++i) {
        h.Step();
        chased = first->fsm && first->fsm->CurrentStateID() == game::StateID::ChasingPlayer;
    }
    EXPECT_TRUE(chased);
    EXPECT_TRUE(engine::RenderModule::Get().RenderToPng(::testing::TempDir() + "enemy_level.png",
                                                        960, 540));
}

}  // namespace
