/*
 * Plays a shipped level from loading to first contact: it checks the log and the enemies while the
 * hero stands still, then holds a scripted walk to the right until the bear gives chase. The
 * sleeping checks have to come before that input, since the walk is what brings the bear into
 * view.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/render/render_module.hpp"
#include "engine/testing/harness.hpp"
#include "game/enemies/golem/wasteland_golem_large.hpp"
#include "game/enemies/winter_bear/winter_bear.hpp"
#include "game/enemies/winter_crystal/winter_crystal.hpp"
#include "tests/game/enemies/enemy_queries.hpp"

namespace {

using enemy_test::All;

// The shipped level of the ice and desert enemies: they sleep until the camera first sees them;
// the hero walking right wakes the bear, which comes for him.
TEST(EnemyTest2Level, HoldsTheBearTheGolemAndTwoCrystalsAndWakesThemWhenSeen) {
    engine::testing::Harness h({.assetsDirectory = PLATFORMER_ASSETS_DIR});
    auto& input = engine::ScriptedInput::Install();
    ASSERT_TRUE(h.GetEngine().Scenes().LoadSceneNow("EnemyTest2"));
    h.Step(10);
    // The whole log is compared, so one extra line of any level fails the test.
    EXPECT_EQ(h.Log().Lines(),
              std::vector<std::string>{"FSMCharacterControl.UpdateHitpointIndicatiors: there is no "
                                       "HUD in the scene; it does nothing"});
    // All also finds objects the distance activation switched off, so distant enemies count;
    // asserting the size first keeps front() off an empty vector.
    ASSERT_EQ(All<game::WinterBear>().size(), 1u);
    ASSERT_EQ(All<game::Wasteland_Golem_Large>().size(), 1u);
    ASSERT_EQ(All<game::WinterCrystal>().size(), 2u);
    game::WinterBear* bear = All<game::WinterBear>().front();
    EXPECT_FALSE(bear->IsActive) << "out of view at the start";
    for (game::WinterCrystal* crystal : All<game::WinterCrystal>()) {
        EXPECT_FALSE(crystal->IsActive);
        EXPECT_LT(crystal->GetTransform()->LocalScale().x, 0) << "both fire to the left";
    }

    input.SetAxis("Horizontal", 1);
    bool chased = false;
    // Stops at the first chasing frame, or fails after 200 frames without one.
    for (int i = 0; i < 200 && !chased; ++i) {
        h.Step();
        chased = bear->fsm && bear->fsm->CurrentStateID() == game::StateID::ChasingPlayer;
    }
    EXPECT_TRUE(bear->IsActive);
    EXPECT_TRUE(chased);
    // Only the success of the rendering is checked, not the picture.
    EXPECT_TRUE(engine::RenderModule::Get().RenderToPng(::testing::TempDir() + "enemy_level2.png",
                                                        960, 540));
}

}  // namespace
