#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/render/render_module.hpp"
#include "engine/testing/harness.hpp"
#include "game/enemies/caterpillar/caterspillar.hpp"
#include "game/enemies/dark_wood/dark_wood_enemy.hpp"
#include "tests/game/enemies/enemy_queries.hpp"

namespace {

using enemy_test::All;

// The third enemy test level loads cleanly with its two caterpillars and two dark-wood enemies;
// they sleep until first seen, and the first caterpillar comes for the hero walking towards it.
TEST(EnemyTest3Level, HoldsTheCaterpillarsAndTheDarkWoodEnemiesAndWakesThem) {
    engine::testing::Harness h({.assetsDirectory = PLATFORMER_ASSETS_DIR});
    auto& input = engine::ScriptedInput::Install();
    ASSERT_TRUE(h.GetEngine().Scenes().LoadSceneNow("EnemyTest3"));
    h.Step(10);
    // The level has no HUD: the first snapshot's heart refresh says so; nothing else is more
    // than information.
    for (const engine::LogEntry& e : h.Log().Entries()) {
        if (e.text.rfind("FSMCharacterControl.UpdateHitpointIndicatiors:", 0) == 0) continue;
        EXPECT_EQ(e.level, engine::LogLevel::Info) << e.text;
    }
    ASSERT_EQ(All<game::Caterspillar>().size(), 2u);
    ASSERT_EQ(All<game::DarkWoodEnemy>().size(), 2u);
    game::Caterspillar* first = All<game::Caterspillar>().front();
    EXPECT_TRUE(first->IsActive) << "in view from the start";
    for (game::DarkWoodEnemy* far : All<game::DarkWoodEnemy>())
        EXPECT_FALSE(far->IsActive) << "far out of view";

    input.SetAxis("Horizontal", 1);
    bool chased = false;
    for (int i = 0; i < 200 && !chased; ++i) {
        h.Step();
        chased = first->fsm && first->fsm->CurrentStateID() == game::StateID::ChasingPlayer;
    }
    EXPECT_TRUE(chased);
    EXPECT_TRUE(engine::RenderModule::Get().RenderToPng(::testing::TempDir() + "enemy_level3.png",
                                                        960, 540));
}

}  // namespace
