/*
 * Loads the scene "FlierTest", lets it run for ten frames, checks its enemies and its log, then
 * pushes the horizontal axis by scripted input until the first mosquito gives chase, and at last
 * draws the level to an image in the temporary directory.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/render/render_module.hpp"
#include "engine/testing/harness.hpp"
#include "game/enemies/bee/bee.hpp"
#include "game/enemies/bug_shooter/bug_shooter.hpp"
#include "game/enemies/mosquito/mosquito.hpp"
#include "game/player/fsm_character_control.hpp"
#include "tests/game/enemies/enemy_fixture.hpp"
#include "tests/game/enemies/enemy_queries.hpp"

namespace {

// The shipped level of the fliers holds two mosquitoes (one on a grid patrol round a wall), a bug
// shooter and two bees; what lies far off is switched off until the hero comes near.
TEST(FlierTestLevel, HoldsEachEnemyAndTheyComeForTheHero) {
    engine::testing::Harness h({.assetsDirectory = PLATFORMER_ASSETS_DIR});
    auto& input = engine::ScriptedInput::Install();
    ASSERT_TRUE(h.GetEngine().Scenes().LoadSceneNow("FlierTest"));
    h.Step(10);
    // The whole log is compared, so one extra line from any object fails the test just as a
    // missing one does.
    EXPECT_EQ(h.Log().Lines(),
              std::vector<std::string>{"FSMCharacterControl.UpdateHitpointIndicatiors: there is no "
                                       "HUD in the scene; it does nothing"});
    // These stop the test on a wrong count, because the lines below index into the lists.
    ASSERT_EQ(enemy_test::All<game::Mosquito>().size(), 2u);
    ASSERT_EQ(enemy_test::All<game::BugShooter>().size(), 1u);
    ASSERT_EQ(enemy_test::All<game::Bee>().size(), 2u);
    game::Mosquito* first = enemy_test::All<game::Mosquito>()[0];
    game::Mosquito* second = enemy_test::All<game::Mosquito>()[1];
    EXPECT_EQ(first->path.Count(), 2);
    EXPECT_GT(second->path.Count(), 2) << "its patrol goes round the wall";
    // All must also find objects that are switched off: this bee is inactive, yet it is one of the
    // two counted above.
    EXPECT_FALSE(enemy_test::All<game::Bee>()[0]->GetGameObject()->ActiveSelf())
        << "far off: switched off";

    input.SetAxis("Horizontal", 1);
    bool chased = false;
    // At most 200 frames, fewer once the chase begins.
    for (int i = 0; i < 200 && !chased; ++i) {
        h.Step();
        chased = first->fsm && first->fsm->CurrentStateID() == game::StateID::ChasingPlayer;
    }
    EXPECT_TRUE(chased);
    EXPECT_TRUE(engine::RenderModule::Get().RenderToPng(::testing::TempDir() + "flier_level.png",
                                                        960, 540));
}

}  // namespace
