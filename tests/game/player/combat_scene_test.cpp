/*
 * Loads the level "HeroTest" in a headless harness and drives its hero through scripted buttons
 * only, first a sword swing, then a standing shot. The shot is pressed after the hero is back in
 * idle, so the two halves run in order on one hero and share one log.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/testing/harness.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/player/player_shell.hpp"
#include "game/player/sword_controller.hpp"

namespace {

using game::FSMCharacterControl;
using game::StateID;

// The demo level's hero swings its sword through the shipped swing and fires a bullet from the
// shipped standing shot; every link of its hit boxes resolves.
TEST(CombatScene, TheHeroSwingsItsSwordAndShootsInTheTestLevel) {
    engine::testing::Harness h({.assetsDirectory = PLATFORMER_ASSETS_DIR});
    auto& input = engine::ScriptedInput::Install();
    ASSERT_TRUE(h.GetEngine().Scenes().LoadSceneNow("HeroTest"));
    h.Step(10);
    FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    ASSERT_NE(hero, nullptr);
    game::SwordController* sword = hero->Sword.Get();
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(sword->Name(), "SwordColliders");

    // The button is held across one step so that the step sees it down, then released so that one
    // press asks for one swing.
    input.HoldButton("Sword");
    h.Step();
    input.ReleaseButton("Sword");
    ASSERT_EQ(hero->CurrentStateID(), StateID::CharacterFight);
    // Latches whether the collider was enabled after some step, since it is off again once the
    // swing ends; the cap of 30 steps keeps a stuck fight from looping forever.
    bool on = false;
    for (int i = 0; i < 30 && hero->CurrentStateID() == StateID::CharacterFight; ++i) {
        h.Step();
        on = on || sword->RegularCollider2D->Enabled();
    }
    EXPECT_TRUE(on);
    EXPECT_FALSE(sword->RegularCollider2D->Enabled());
    EXPECT_EQ(hero->CurrentStateID(), StateID::CharacterIdle);

    input.HoldButton("Shoot");
    h.Step();
    input.ReleaseButton("Shoot");
    ASSERT_EQ(hero->CurrentStateID(), StateID::CharacterShoot);
    EXPECT_EQ(hero->BodyAnimationName(), "21_shot_idle");
    h.StepSeconds(0.3f);
    game::PlayerShell* bullet = nullptr;
    // Keeps the last shell found, and stays null when there is none.
    for (game::PlayerShell* s : engine::FindObjectsOfType<game::PlayerShell>()) bullet = s;
    ASSERT_NE(bullet, nullptr);
    EXPECT_FLOAT_EQ(bullet->Direction.x, 1);
    EXPECT_GT(bullet->GetTransform()->Position().x, hero->GetTransform()->Position().x + 1);
    h.StepSeconds(0.3f);
    EXPECT_EQ(hero->CurrentStateID(), StateID::CharacterIdle);
    // A missing link would leave a line here, which the failure message prints.
    EXPECT_EQ(h.Log().Lines().size(), 0u) << ::testing::PrintToString(h.Log().Lines());
}

}  // namespace
