#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/text_format.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_module.hpp"
#include "engine/testing/harness.hpp"
#include "game/legacy/camera_follow.hpp"
#include "game/legacy/character_animation.hpp"
#include "game/legacy/character_control.hpp"
#include "game/legacy/checkpoint_controller.hpp"

namespace {

using game::CameraFollow;
using game::CharacterAnimation;
using game::CharacterControl;
using game::CheckpointController;

// The earlier hero's test level: it walks right over three souls and a bean, pushes the box and
// is held back by the enemy, and the camera keeps up.
TEST(LegacyScene, TheEarlierHeroWalksCollectsAndIsFollowedByItsCamera) {
    engine::testing::Harness h({.assetsDirectory = PLATFORMER_ASSETS_DIR});
    auto& input = engine::ScriptedInput::Install();
    ASSERT_TRUE(h.GetEngine().Scenes().LoadSceneNow("LegacyTest"));
    h.Step(10);
    CharacterControl* hero = CharacterControl::Instance.Get();
    CheckpointController* checkpoints = CheckpointController::Instance.Get();
    CameraFollow* camera = CameraFollow::Instance.Get();
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(checkpoints, nullptr);
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(hero->Controller->IsGrounded());
    EXPECT_EQ(checkpoints->StartingSouls.Length(), 5);
    EXPECT_EQ(checkpoints->StartingNpcs.Length(), 2);
    // Every link of the scene resolved: only the camera's bound was logged.
    EXPECT_EQ(h.Log().Lines(),
              std::vector<std::string>{"camera " + engine::ToText(camera->minCameraX)});

    // What the live game reads of these classes: the parallax background takes MaxCameraSize
    // from the camera's own object, the sprite mirror finds the driver among its parents.
    engine::GameObject* cameraObject = engine::Camera::Main()->GetGameObject();
    ASSERT_NE(cameraObject->GetComponent<CameraFollow>(), nullptr);
    EXPECT_FLOAT_EQ(cameraObject->GetComponent<CameraFollow>()->MaxCameraSize, 7);
    engine::GameObject* skeleton = engine::GameObject::Find("Skeleton");
    ASSERT_NE(skeleton, nullptr);
    CharacterAnimation* driver = skeleton->GetComponentInParent<CharacterAnimation>();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->CurrentAnimation, game::Animations::Idle);
    EXPECT_FLOAT_EQ(driver->CurrentAngle, 0);

    const float camera0 = cameraObject->GetTransform()->Position().x;
    input.HoldKey(engine::KeyCode::RightArrow);
    h.StepSeconds(1.2f);
    EXPECT_EQ(driver->CurrentAnimation, game::Animations::Walk);
    EXPECT_EQ(checkpoints->SoulsCollectedSinceCheckpoint.Count(), 3);
    EXPECT_EQ(hero->Beans, 1);
    h.StepSeconds(0.6f);
    EXPECT_NE(hero->BoxToMove.Get(), nullptr);
    EXPECT_EQ(driver->CurrentAnimation, game::Animations::Push);
    // The enemy ahead hurts on every touch from the side and knocks the hero back.
    h.StepSeconds(2.5f);
    EXPECT_LT(hero->HitPoints, 50);
    EXPECT_LT(hero->GetTransform()->Position().x, 24);
    EXPECT_GT(cameraObject->GetTransform()->Position().x, camera0 + 3);

    // The frame draws (a picture of it is left in the test's temporary directory).
    EXPECT_TRUE(engine::RenderModule::Get().RenderToPng(::testing::TempDir() + "legacy_scene.png",
                                                        960, 540));
}

}  // namespace
