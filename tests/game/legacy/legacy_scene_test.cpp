#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_module.hpp"
#include "engine/testing/harness.hpp"
#include "game/legacy/camera_follow.hpp"
#include "game/legacy/character_animation.hpp"
#include "game/legacy/character_control.hpp"
#include "game/legacy/checkpoint_controller.hpp"

namespace {

using game::CharacterControl;

TEST(LegacyScene, Debug) {
    engine::testing::Harness h({.assetsDirectory = PLATFORMER_ASSETS_DIR});
    engine::ScriptedInput::Install();
    ASSERT_TRUE(h.GetEngine().Scenes().LoadSceneNow("LegacyTest"));
    h.Step(10);
    auto* hero = CharacterControl::Instance.Get();
    ASSERT_NE(hero, nullptr);
    auto p = hero->GetTransform()->Position();
    auto c = engine::Camera::Main()->GetTransform()->Position();
    std::printf("hero %f %f %f cam %f %f %f size %f\n", p.x, p.y, p.z, c.x, c.y, c.z,
                engine::Camera::Main()->OrthographicSize());
    for (auto& l : h.Log().Lines()) std::printf("%s\n", l.c_str());
}

}  // namespace
