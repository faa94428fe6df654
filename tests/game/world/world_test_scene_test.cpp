#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/render/light.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/render_module.hpp"
#include "engine/render/texture.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "game/foundation/save_load_menu.hpp"
#include "game/ui/hud/ui_controller.hpp"
#include "game/ui/hud/win_screen_holder.hpp"
#include "game/world/door_opened_by_action.hpp"
#include "game/world/elevator.hpp"
#include "game/world/switcher_kit.hpp"
#include "game/world/winter_door_opened_by_action.hpp"
#include "tests/game/world/world_test_level.hpp"

namespace {

using game::StateID;
using world_test::WorldTestLevel;

// What a level opened on its own (without the first scene's persistent managers) logs.
bool OpenedDirectly(const std::string& line) {
    return line == "There is no AudioManager; the new sound source keeps its volume" ||
           line == "UIController.SetterChapter: there is no game manager; that step is skipped";
}

std::vector<std::string> OtherLines(WorldTestLevel& w) {
    std::vector<std::string> out;
    for (const std::string& line : w.h.Log().Lines()) {
        if (!OpenedDirectly(line)) out.push_back(line);
    }
    return out;
}

TEST(WorldTestScene, EveryLinkOfTheLevelResolves) {
    WorldTestLevel w;
    ASSERT_NE(w.hero, nullptr);
    w.h.Step(10);
    EXPECT_EQ(OtherLines(w), std::vector<std::string>{});
    EXPECT_EQ(w.hero->CurrentStateID(), StateID::CharacterIdle);
    EXPECT_TRUE(w.hero->Controller->IsGrounded());
    ASSERT_NE(game::UIController::Instance.Get(), nullptr);
    ASSERT_NE(game::SaveLoadMenu::Instance.Get(), nullptr);
    // The first snapshot is taken one physics step after the start.
    EXPECT_TRUE(static_cast<bool>(game::SaveLoadMenu::Instance->MainSaveGame()));
}

TEST(WorldTestScene, TheCheckpointTakesASnapshotAndADeathRestoresIt) {
    WorldTestLevel w;
    ASSERT_NE(w.hero, nullptr);
    w.PlaceHero(6);
    auto* snapshots = game::SaveLoadMenu::Instance.Get();
    const auto first = snapshots->MainSaveGame();
    w.hero->Lives = 1;
    w.input.SetAxis("Horizontal", 1);
    ASSERT_TRUE(w.Until([&] { return w.hero->StartPosition.x > 7; }, 60));
    w.input.ClearAxis("Horizontal");
    const float reachedAt = w.hero->StartPosition.x;
    EXPECT_NEAR(reachedAt, 8.2f, 0.5f);  // where the hero stood, not the checkpoint's centre
    EXPECT_FALSE(snapshots->MainSaveGame() == first);
    EXPECT_EQ(w.hero->Lives, 2);
    EXPECT_EQ(w.hero->HitPoints, 1);
    auto* checkpoint = w.Get<engine::Animator>("Checkpoint");
    w.h.Step();
    EXPECT_EQ(checkpoint->CurrentStateName(), "CheckpointArrowReached");
    EXPECT_TRUE(w.Get<engine::ParticleSystem>("Checkpoint burst")->IsPlaying());
    // A checkpoint with an animator stays touchable.
    EXPECT_TRUE(w.Get<engine::BoxCollider2D>("Checkpoint")->Enabled());

    // The hero pushes the box away, then dies: the level goes back to the checkpoint's moment.
    w.PlaceHero(12.5f);
    w.Walk(1, 0.5f);
    const float boxMoved = w.Find("Box")->GetTransform()->Position().x;
    EXPECT_GT(boxMoved, 14.3f);
    w.hero->ApplyDamage(1, true);
    EXPECT_EQ(w.hero->CurrentStateID(), StateID::CharacterDmgd);
    ASSERT_TRUE(w.Until([&] { return w.hero->CurrentStateID() == StateID::CharacterIdle; }, 200));
    w.h.Step(3);
    EXPECT_NEAR(w.Position().x, reachedAt, 0.05f);
    EXPECT_NEAR(w.Find("Box")->GetTransform()->Position().x, 14, 0.05f);
    EXPECT_EQ(w.hero->Lives, 2);
}

// The grade: no enemies in the level; the soul left gives two stars, none left three.
TEST(WorldTestScene, TheFinishShowsTheWinScreenWithItsGradeOnce) {
    for (bool collect : {false, true}) {
        SCOPED_TRACE(collect ? "soul collected" : "soul left");
        WorldTestLevel w;
        ASSERT_NE(w.hero, nullptr);
        if (collect) {
            w.PlaceHero(104.5f);
            // Found also while the distance manager keeps it switched off.
            engine::Handle<engine::GameObject> soul;
            for (auto& go : engine::Engine::Current().Objects()) {
                if (go->IsAlive() && go->Name() == "CoinSoul") soul = go.get();
            }
            ASSERT_TRUE(soul);
            // It flies to the hero and is picked up, then shrinks away. The distance manager
            // switches a picked-up soul on again when the hero is near, so that it would still
            // count as left; here it is removed once picked up.
            ASSERT_TRUE(w.Until([&] { return w.Count("Soul_") == 1; }));
            ASSERT_TRUE(w.Until([&] { return !soul->ActiveSelf(); }));
            engine::Destroy(soul.Get());
        }
        w.PlaceHero(107.2f);
        w.input.SetAxis("Horizontal", 1);
        ASSERT_TRUE(w.Until([] { return engine::FindObjectOfType<game::WinScreenHolder>(); }, 60));
        w.h.Step(2);
        auto* holder = engine::FindObjectOfType<game::WinScreenHolder>();
        engine::Transform* stars = holder->StarPlatform->GetTransform();
        int shown = 0;
        for (int i = 0; i < 3; ++i) shown += stars->GetChild(i)->GetGameObject()->ActiveSelf();
        EXPECT_EQ(shown, collect ? 3 : 2);
        EXPECT_EQ(w.Get<engine::BoxCollider2D>("Finish"), nullptr);  // the finish fires once
    }
}

struct LeverCase {
    const char* lever;
    const char* driven;
};

// Each lever, pressed with "Use", hands itself to the camera, which glides to what it drives and
// switches it once: the doors open, the elevators start.
TEST(WorldTestScene, EachLeverSwitchesItsDoorOrElevatorOnce) {
    WorldTestLevel w;
    ASSERT_NE(w.hero, nullptr);
    int opens = 0;
    w.Get<game::DoorOpenedByAction>("door_plain")
        ->SoundEvent.AddListener([&](const std::string& name, bool, int, int) {
            if (name == "Open") ++opens;
        });
    for (const LeverCase& c :
         {LeverCase{"Switcher", "door_plain"}, LeverCase{"SwitcherSwamp", "door_winter"},
          LeverCase{"SwitcherWasteland", "elevator_a"},
          LeverCase{"SwitcherDarkWood", "door_dark_wood"},
          LeverCase{"SwitcherWinter", "elevator_b"}}) {
        SCOPED_TRACE(c.lever);
        engine::GameObject* leverObject = w.Find(c.lever);
        ASSERT_NE(leverObject, nullptr);
        auto* lever = leverObject->GetComponent<game::SwitcherKit>();
        ASSERT_NE(lever->GetAttachedObject(), nullptr);
        EXPECT_EQ(lever->GetAttachedObject()->Name(), c.driven);
        const bool wasOn = lever->IsActive();
        w.PlaceHero(leverObject->GetTransform()->Position().x);
        EXPECT_EQ(game::UIController::Instance->ActionObject.Get(), lever);
        w.Press("Use");
        EXPECT_NE(lever->IsActive(), wasOn);
        EXPECT_TRUE(lever->WasUsed);
        w.h.StepSeconds(2.5f);
        // Used, the lever offers the button no more.
        EXPECT_EQ(game::UIController::Instance->ActionObject.Get(), nullptr);
    }
    EXPECT_EQ(opens, 1);
    // The skeletal levers show their new state; the winter lever rests after its activation.
    EXPECT_EQ(w.Get<engine::SkeletonAnimation>("Lever skeleton")->AnimationName(), "Off");
    auto* winter = w.Find("SwitcherWinter")->GetTransform()->GetChild(0);
    EXPECT_EQ(winter->GetGameObject()->GetComponent<engine::SkeletonAnimation>()->AnimationName(),
              "active_idle");
    // The doors are open (their objects switched off after two seconds), the elevators run.
    for (const char* door : {"door_plain", "door_winter", "door_dark_wood"})
        EXPECT_EQ(w.Find(door), nullptr) << door;
    for (const char* name : {"elevator_a", "elevator_b"}) {
        auto* elevator = w.Get<game::Elevator>(name);
        ASSERT_NE(elevator, nullptr) << name;
        EXPECT_TRUE(elevator->IsActive) << name;
        EXPECT_GT(elevator->GetTransform()->Position().y, 2.5f) << name;
    }
    EXPECT_EQ(OtherLines(w), std::vector<std::string>{});
}

// Standing in the activation zone repeats its switch every physics step; the door opens once.
TEST(WorldTestScene, ThreePhysicsStepsInTheZoneGiveOneOpen) {
    WorldTestLevel w;
    ASSERT_NE(w.hero, nullptr);
    auto* door = w.Find("door_zone")->GetComponent<game::DoorOpenedByAction>();
    int opens = 0;
    door->SoundEvent.AddListener([&](const std::string& name, bool, int, int) {
        if (name == "Open") ++opens;
    });
    w.PlaceHero(103.5f);
    w.h.StepPhysics(3);
    EXPECT_FALSE(door->IsActive);
    EXPECT_FALSE(w.Get<engine::BoxCollider2D>("door_zone")->Enabled());
    EXPECT_EQ(opens, 1);
}

}  // namespace

namespace {

// Pixels of the frame within a small distance of `colour`.
int CountNear(const engine::Texture& frame, engine::Color colour, float tolerance = 0.06f) {
    int n = 0;
    for (int y = 0; y < frame.Height(); ++y) {
        for (int x = 0; x < frame.Width(); ++x) {
            const engine::Color c = frame.GetPixel(x, y);
            if (std::fabs(c.r - colour.r) < tolerance && std::fabs(c.g - colour.g) < tolerance &&
                std::fabs(c.b - colour.b) < tolerance)
                ++n;
        }
    }
    return n;
}

// Whether some pixel of `colour` lies in the frame's region (fractions of width and height from
// the top left).
bool ShownIn(const engine::Texture& frame, engine::Color colour, float x0, float x1, float y0,
             float y1) {
    for (int y = static_cast<int>(y0 * frame.Height()); y < y1 * frame.Height(); ++y) {
        for (int x = static_cast<int>(x0 * frame.Width()); x < x1 * frame.Width(); ++x) {
            const engine::Color c = frame.GetPixel(x, y);
            if (std::fabs(c.r - colour.r) < 0.06f && std::fabs(c.g - colour.g) < 0.06f &&
                std::fabs(c.b - colour.b) < 0.06f)
                return true;
        }
    }
    return false;
}

// A colour of the level as the scene's light (intensity 0.8) shows it.
engine::Color Lit(unsigned rgb) {
    constexpr float kLight = 0.8f / 255;
    return engine::Color(((rgb >> 16) & 0xff) * kLight, ((rgb >> 8) & 0xff) * kLight,
                         (rgb & 0xff) * kLight, 1);
}

TEST(WorldTestScene, AFrameShowsTheHeroTheObjectsAndTheHud) {
    WorldTestLevel w;
    ASSERT_NE(w.hero, nullptr);
    w.PlaceHero(11);
    w.h.StepSeconds(1.5f);  // the camera settles on the hero
    auto frame = engine::RenderModule::Get().RenderToTexture(960, 540);
    ASSERT_NE(frame, nullptr);
    frame->SavePng(::testing::TempDir() + "world_test.png");
    const int all = frame->Width() * frame->Height();
    // Sky above, ground below.
    EXPECT_GT(CountNear(*frame, engine::Color(0.55f, 0.72f, 0.86f, 1)), all / 4);
    // The Village tileset's earth fills the ground; no tile shows the missing-image colour.
    EXPECT_GT(CountNear(*frame, Lit(0x7a5434), 0.08f) + CountNear(*frame, Lit(0x5c3e26), 0.08f),
              all / 20);
    EXPECT_EQ(CountNear(*frame, engine::Color(184 / 255.0f, 64 / 255.0f, 156 / 255.0f, 1)), 0);
    // The hero's body near the middle of the view (the leash lets it off centre), the box and
    // the checkpoint's flag beside it.
    EXPECT_TRUE(ShownIn(*frame, Lit(0x4a8fd9), 0.2f, 0.8f, 0.2f, 0.9f));
    EXPECT_GT(CountNear(*frame, Lit(0xa0522d)), 200);
    EXPECT_GT(CountNear(*frame, Lit(0xcc3333)), 50);
    // The HUD's hearts at the top left.
    EXPECT_TRUE(ShownIn(*frame, engine::Color(0.9f, 0.15f, 0.2f, 1), 0, 0.3f, 0, 0.2f));
}

}  // namespace
