#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/rigidbody_2d.hpp"
#include "engine/tilemap/tilemap.hpp"
#include "game/world/arrow_trap.hpp"
#include "game/world/camera_follow_square.hpp"
#include "game/world/camera_trigger.hpp"
#include "game/world/door_opened_by_action.hpp"
#include "game/world/switcher.hpp"
#include "tests/game/levels/level_run.hpp"

namespace {

using level_test::LevelRun;

bool Solid(int x, int y) {
    engine::GameObject* map = engine::GameObject::FindWithTag("Map");
    const engine::Tilemap* tiles = map != nullptr ? map->GetComponent<engine::Tilemap>() : nullptr;
    return tiles != nullptr && tiles->HasTile({x, y});
}

// Every gate of a level with a lever is shut under a lintel out of a jump's reach until its
// lever is pulled; then the camera shows it opening and it stops blocking.
TEST(ChapterOneObjectsTest, EachLeverOpensItsGateWhichIsShutUntilThen) {
    LevelRun run(1, 3);
    ASSERT_TRUE(run.Started());
    const std::vector<game::Switcher*> levers = engine::FindObjectsOfType<game::Switcher>();
    ASSERT_EQ(levers.size(), 2u);
    for (game::Switcher* lever : levers) {
        engine::GameObject* gate = lever->AttachedObject.Get();
        ASSERT_NE(gate, nullptr) << lever->GetGameObject()->Name();
        auto* door = gate->GetComponent<game::DoorOpenedByAction>();
        ASSERT_NE(door, nullptr);
        EXPECT_GT(gate->GetTransform()->Position().x, lever->GetTransform()->Position().x);
        EXPECT_TRUE(door->IsActive);
        EXPECT_TRUE(gate->GetComponent<engine::BoxCollider2D>()->Enabled());
        // The lintel: solid from the door's top (4 above the ground) to 8 above it.
        const engine::Vector3 at = gate->GetTransform()->Position();
        const int column = static_cast<int>(std::floor(at.x));
        const int ground = static_cast<int>(std::lround(at.y - 2));
        for (int dy = 4; dy < 8; ++dy) EXPECT_TRUE(Solid(column, ground + dy)) << dy;
        EXPECT_FALSE(Solid(column, ground + 3));

        lever->ButtonPressed();
        for (int k = 0; k < 90 && door->IsActive; ++k) run.Step();
        EXPECT_FALSE(door->IsActive) << "the gate of " << lever->GetGameObject()->Name();
        EXPECT_FALSE(gate->GetComponent<engine::BoxCollider2D>()->Enabled());
        EXPECT_TRUE(lever->WasUsed);
        for (int k = 0; k < 90; ++k) run.Step();  // the camera comes back
    }
}

// Stepping on an arrow trap's plate fires one arrow from each hole of its post, flying back
// along the ground towards the plate; the camera trigger widens the view near its middle.
TEST(ChapterOneObjectsTest, TheArrowTrapFiresAtThePlateAndTheRavineWidensTheView) {
    LevelRun run(1, 7);
    ASSERT_TRUE(run.Started());
    const std::vector<game::ArrowTrap*> traps = engine::FindObjectsOfType<game::ArrowTrap>();
    ASSERT_EQ(traps.size(), 1u);
    game::ArrowTrap* trap = traps.front();
    const engine::Vector3 plate = trap->GetTransform()->Position();
    trap->Active();
    run.Step();
    run.Step();
    int arrows = 0;
    for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag("DamageObject")) {
        const auto* body = o->GetComponent<engine::Rigidbody2D>();
        const engine::Vector3 p = o->GetTransform()->Position();
        if (!o->ActiveInHierarchy() || body == nullptr || p.y < plate.y - 1) continue;
        if (std::fabs(p.x - plate.x) > 7) continue;
        ++arrows;
        EXPECT_LT(body->Velocity().x, 0) << "arrows fly towards the plate";
        EXPECT_GT(p.x, plate.x);
        EXPECT_LT(p.y, plate.y + 2) << "arrows fly at the hero's height";
    }
    EXPECT_EQ(arrows, 2);

    const std::vector<game::CameraTrigger*> zones =
        engine::FindObjectsOfType<game::CameraTrigger>();
    ASSERT_EQ(zones.size(), 1u);
    game::CameraFollowSquare* camera = game::CameraFollowSquare::Instance.Get();
    ASSERT_NE(camera, nullptr);
    zones.front()->Active();
    run.Step();
    EXPECT_GT(camera->AdditionalSizeInfluence, 0);
    zones.front()->Inactive();
    EXPECT_EQ(camera->AdditionalSizeInfluence, 0);
}

// A player takes one to three minutes over each of the nine levels before the boss: their
// tracks, played by a careful player, last that long.
TEST(ChapterOneObjectsTest, EachLevelBeforeTheBossTakesOneToThreeMinutes) {
    for (int level = 1; level <= 9; ++level) {
        const std::string scene = LevelRun::SceneName(1, level);
        const game::InputTrack track = LevelRun::LoadTrack(scene);
        const float seconds = static_cast<float>(track.Frames) * track.FrameDelta;
        EXPECT_GE(seconds, 60.0f) << scene;
        EXPECT_LE(seconds, 180.0f) << scene;
    }
}

}  // namespace
