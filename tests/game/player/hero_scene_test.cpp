#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/render/render_module.hpp"
#include "engine/testing/harness.hpp"
#include "game/player/fsm_character_control.hpp"

namespace {

using game::FSMCharacterControl;
using game::StateID;

// The demo level with the hero, a tile map with a slope up to a platform, and a camera.
TEST(HeroScene, TheHeroStandsRunsUpTheSlopeAndOntoThePlatform) {
    engine::testing::Harness h({.assetsDirectory = PLATFORMER_ASSETS_DIR});
    auto& input = engine::ScriptedInput::Install();
    ASSERT_TRUE(h.GetEngine().Scenes().LoadSceneNow("HeroTest"));
    h.Step(10);
    FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->CurrentStateID(), StateID::CharacterIdle);
    EXPECT_TRUE(hero->Controller->IsGrounded());
    EXPECT_NEAR(hero->GetTransform()->Position().y, 2.9f, 0.01f);
    EXPECT_EQ(hero->BodyAnimationName(), "01_idle");
    // Every link of the scene resolved: nothing was logged.
    EXPECT_EQ(h.Log().Lines().size(), 0u) << ::testing::PrintToString(h.Log().Lines());

    input.SetAxis("Horizontal", 1);
    bool ranUp = false;
    for (int i = 0; i < 75; ++i) {
        h.Step();
        ranUp = ranUp || hero->BodyAnimationName() == "03_run_up";
    }
    EXPECT_TRUE(ranUp);
    EXPECT_EQ(hero->CurrentStateID(), StateID::CharacterRun);
    EXPECT_GT(hero->GetTransform()->Position().x, 20.5f);
    EXPECT_NEAR(hero->GetTransform()->Position().y, 4.9f, 0.01f);

    // The frame draws (a picture of it is left in the test's temporary directory).
    EXPECT_TRUE(
        engine::RenderModule::Get().RenderToPng(::testing::TempDir() + "hero_scene.png", 960, 540));
}

}  // namespace
