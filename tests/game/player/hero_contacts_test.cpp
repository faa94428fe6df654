#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/rigidbody_2d.hpp"
#include "engine/render/light.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/foundation/info_load_manager.hpp"
#include "game/foundation/save_load_menu.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/world/coin_soul.hpp"
#include "game/world/small_scene_components.hpp"
#include "game/world/spline_walker.hpp"
#include "tests/game/player/combat_fixture.hpp"

namespace {

using engine::Vector3;
using game::StateID;
using game::Transition;

constexpr const char* kDustController = R"({"controller": {"defaultState": "Hidden", "states": [
  {"name": "Hidden"}, {"name": "Ground"}, {"name": "Run"}, {"name": "Second_Jump"}]}})";

// The hero's world with a dust template (an animator with the three dust states) and the
// "Directional light".
class ContactWorld : public combat_test::CombatWorld {
  public:
    engine::GameObject* dust = nullptr;

    game::FSMCharacterControl* Make(Vector3 feet = {0, 0, 0}) {
        dust = h.Create("Dust");
        dust->SetActive(false);
        dust->AddComponent<engine::SpriteRenderer>();
        h.AddResource("animations/world/test_dust", kDustController);
        dust->AddComponent<engine::Animator>()->SetController(
            engine::AnimatorControllerRef::Load("world/test_dust"));
        MakeFighter(feet);
        hero->FxAnimTemplate = dust;
        return hero;
    }
    engine::Light* Light() const {
        return engine::GameObject::Find("Directional light")->GetComponent<engine::Light>();
    }
    // The live copies of the dust template, with the state each plays.
    std::vector<engine::Animator*> Dusts() const {
        std::vector<engine::Animator*> out;
        for (auto& go : engine::Engine::Current().Objects()) {
            if (go->IsAlive() && go->ActiveSelf() && go.get() != dust &&
                go->Name().rfind("Dust", 0) == 0)
                out.push_back(go->GetComponent<engine::Animator>());
        }
        return out;
    }
    bool DustPlays(const std::string& state) const {
        for (engine::Animator* a : Dusts()) {
            if (a->CurrentStateName() == state) return true;
        }
        return false;
    }
    void SetChapter(int chapter) {
        auto* manager = h.Create("GameManager")->AddComponent<game::InfoLoadManager>();
        h.Step();
        manager->CurrentChapter = chapter;
    }
};

TEST(HeroContacts, FootstepsSoundByTheGroundUnderTheHeroAndTheChapter) {
    struct Case {
        const char* tag;
        std::optional<int> chapter;
        const char* sound;  // none: silent
        int max;
    };
    for (const Case& c :
         {Case{"Tree", std::nullopt, "Step_Wood_", 5}, Case{"Elevator", 3, "Step_Wood_", 5},
          Case{"Metal", std::nullopt, "Step_Metal_", 2}, Case{"Untagged", 1, "Step_Grass_", 4},
          Case{"Untagged", 2, "Step_Ground_", 5}, Case{"Untagged", 3, "Step_Sand_", 5},
          Case{"Untagged", 4, "Step_Ground_", 5}, Case{"Untagged", 5, "Step_Snow_", 5},
          Case{"Untagged", 6, nullptr, 0}, Case{"Untagged", std::nullopt, nullptr, 0}}) {
        SCOPED_TRACE(std::string(c.tag) + " " + std::to_string(c.chapter.value_or(-1)));
        ContactWorld w;
        if (c.chapter) w.SetChapter(*c.chapter);
        w.Make();
        engine::GameObject::Find("Ground")->SetTag(c.tag);
        w.sounds.clear();
        w.HoldRight();
        w.h.StepSeconds(1);  // "02_run" steps at 0.15 and 0.45 of every 0.6 s
        const int steps = w.Count(c.sound != nullptr ? c.sound : "Step_");
        if (c.sound == nullptr) {
            EXPECT_EQ(w.Count("Step_Grass_") + w.Count("Step_Wood_") + w.Count("Step_Metal_") +
                          w.Count("Step_Ground_") + w.Count("Step_Sand_") + w.Count("Step_Snow_"),
                      0);
            continue;
        }
        EXPECT_GE(steps, 2);
        EXPECT_LE(steps, 4);
        for (const std::string& s : w.sounds) {
            if (s.rfind(c.sound, 0) == 0) {
                EXPECT_EQ(s, std::string(c.sound) + "|range|1|" + std::to_string(c.max));
            }
        }
    }
}

TEST(HeroContacts, EnteringIdleStepsAndALandingRaisesGroundDustRunAndDoubleJumpTheirs) {
    ContactWorld w;
    w.Make();
    engine::GameObject::Find("Ground")->SetTag("Tree");
    // Running starts with its dust at the feet.
    w.sounds.clear();
    w.HoldRight();
    w.h.Step();
    EXPECT_EQ(w.hero->CurrentStateID(), StateID::CharacterRun);
    ASSERT_EQ(w.Dusts().size(), 1u);
    EXPECT_NEAR(w.Dusts()[0]->GetTransform()->Position().y, w.Position().y - 0.4f, 0.05f);
    w.h.Step(2);
    EXPECT_TRUE(w.DustPlays("Run"));
    // Stopping enters idle: one footstep.
    w.ReleaseAxis();
    w.sounds.clear();
    w.h.Step();
    EXPECT_EQ(w.hero->CurrentStateID(), StateID::CharacterIdle);
    EXPECT_EQ(w.Count("Step_Wood_"), 1);
    EXPECT_EQ(w.Count("Landing"), 0);  // from running: no landing
    // A jump, the double jump with its dust, and the landing with the ground dust.
    w.Press("Jump");
    w.h.Step(4);
    w.Press("Jump");
    EXPECT_EQ(w.Track(0), "07_double_jump");
    w.h.Step(2);
    EXPECT_TRUE(w.DustPlays("Second_Jump"));
    for (int i = 0; i < 120 && w.hero->CurrentStateID() != StateID::CharacterIdle; ++i) w.h.Step();
    EXPECT_EQ(w.Count("Landing"), 1);
    w.h.Step(2);
    EXPECT_TRUE(w.DustPlays("Ground"));
    // Each copy goes after four seconds.
    w.h.StepSeconds(4.2f);
    EXPECT_TRUE(w.Dusts().empty());
}

TEST(HeroContacts, LandingDustFitsTheSlopeAndIsTintedInTheDark) {
    struct Case {
        float slope;
        float light;
    };
    for (const Case& c : {Case{0, 0.8f}, Case{-20, 0.8f}, Case{0, 0.5f}}) {
        SCOPED_TRACE(std::to_string(c.slope) + " " + std::to_string(c.light));
        ContactWorld w;
        w.Make({200, 0, 0});  // its own ground is far away
        w.Slope(0, 20, c.slope);
        w.Light()->SetIntensity(c.light);
        // Dropped onto the middle of the slope: the landing enters idle.
        const float x = 10;
        w.hero->GetTransform()->SetPosition({x, 4, 0});
        for (int i = 0; i < 120 && !w.DustPlays("Ground"); ++i) w.h.Step();
        ASSERT_TRUE(w.DustPlays("Ground"));
        ASSERT_EQ(w.Dusts().size(), 1u);
        engine::Animator* fx = w.Dusts()[0];
        const float z = fx->GetTransform()->LocalEulerAngles().z;
        EXPECT_NEAR(z > 180 ? z - 360 : z, c.slope, 0.5f);
        EXPECT_NEAR(fx->GetTransform()->Position().x - w.Position().x, c.slope < 0 ? 0.2f : -0.2f,
                    0.1f);
        const engine::Color colour = fx->GetComponent<engine::SpriteRenderer>()->GetColor();
        EXPECT_FLOAT_EQ(colour.r, c.light < 0.75f ? 0.8f : 1.0f);
    }
}

TEST(HeroContacts, BeansCheckpointsAndStrayLevelObjectsByTag) {
    ContactWorld w;
    w.Make();
    w.h.Create("SaveLoad")->AddComponent<game::SaveLoadMenu>();
    w.h.StepPhysics(2);
    const auto first = game::SaveLoadMenu::Instance->MainSaveGame();

    // Two beans touched in one step count two, and are gone at once.
    engine::GameObject* a = w.Trigger("BeanA", "Bean", {0.2f, 0.9f});
    engine::GameObject* b = w.Trigger("BeanB", "Bean", {-0.2f, 0.9f});
    engine::Handle<engine::GameObject> ha = a, hb = b;
    w.h.StepPhysics(1);
    EXPECT_EQ(w.hero->Beans, 2);
    EXPECT_FALSE(ha);
    EXPECT_FALSE(hb);
    EXPECT_EQ(w.Count("Seed_Pick"), 2);

    // A checkpoint without an animator: the respawn point is where the hero stands, a snapshot is
    // taken, and its collider goes off.
    w.hero->GetTransform()->SetPosition({0.3f, 0.9f, 0});
    w.hero->Lives = 1;
    engine::GameObject* checkpoint = w.Trigger("Checkpoint", "Checkpoint", {0.7f, 0.9f});
    w.h.StepPhysics(1);
    EXPECT_NEAR(w.hero->StartPosition.x, 0.3f, 0.05f);
    EXPECT_FALSE(game::SaveLoadMenu::Instance->MainSaveGame() == first);
    EXPECT_EQ(w.hero->Lives, 2);
    EXPECT_FALSE(checkpoint->GetComponent<engine::BoxCollider2D>()->Enabled());

    // A checkpoint with an animator but no particles: logged, the rest goes on.
    engine::GameObject* arrow = w.Trigger("Arrow", "Checkpoint", {0.3f, 0.9f});
    arrow->AddComponent<engine::Animator>();
    w.h.Log().Clear();
    w.h.StepPhysics(1);
    EXPECT_TRUE(
        w.h.Log().Contains("FSMCharacterControl: the checkpoint Arrow has no ParticlesAnable"));
    EXPECT_TRUE(arrow->GetComponent<engine::BoxCollider2D>()->Enabled());
    engine::Destroy(arrow);

    // A level object tag without a level object: logged, skipped.
    w.Trigger("Stray", "Interactable Objects", {0.3f, 0.9f});
    w.h.Log().Clear();
    w.h.StepPhysics(1);
    EXPECT_EQ(w.h.Log().Lines().front(),
              "FSMCharacterControl: Stray is tagged \"Interactable Objects\" without a level "
              "object");
}

TEST(HeroContacts, ASoulTouchedTwiceCountsOnce) {
    ContactWorld w;
    w.Make();
    engine::GameObject* soulObject = w.Trigger("Soul", "Soul", {3, 0.9f});
    auto* soul = soulObject->AddComponent<game::CoinSoul>();
    soul->BlockFlying = true;
    w.h.Step();
    for (int pass = 0; pass < 2; ++pass) {
        w.hero->GetTransform()->SetPosition({3, 0.9f, 0});
        w.h.StepPhysics(1);
        w.hero->GetTransform()->SetPosition({-3, 0.9f, 0});
        w.h.StepPhysics(1);
        soulObject->GetComponent<engine::BoxCollider2D>()->SetEnabled(true);
    }
    EXPECT_TRUE(soul->WasCollected);
    EXPECT_EQ(w.Count("Soul_"), 1);
    for (const std::string& s : w.sounds) {
        if (s.rfind("Soul_", 0) == 0) {
            EXPECT_EQ(s, "Soul_|range|1|7");
        }
    }
}

TEST(HeroContacts, LeavingOneOfTwoDarkZonesKeepsTheLightDarkLeavingBothFadesItBack) {
    ContactWorld w;
    w.Make();
    engine::Light* light = w.Light();
    light->SetIntensity(0.8f);
    engine::GameObject* one = w.Trigger("DarkA", "Dark", {0, 0.9f}, {6, 4});
    engine::GameObject* two = w.Trigger("DarkB", "Dark", {0, 0.9f}, {3, 4});
    one->SetLayer(std::string_view("Collectible"));
    two->SetLayer(std::string_view("Collectible"));
    w.h.StepSeconds(0.6f);
    EXPECT_NEAR(light->Intensity(), 0.4f, 0.04f);
    // Walk out of the smaller zone only.
    w.hero->GetTransform()->SetPosition({2.5f, 0.9f, 0});
    w.h.StepSeconds(0.6f);
    EXPECT_NEAR(light->Intensity(), 0.4f, 0.04f);
    // And out of both: back to 0.8 at one unit per second.
    w.hero->GetTransform()->SetPosition({10, 0.9f, 0});
    w.h.StepSeconds(0.2f);
    EXPECT_GT(light->Intensity(), 0.5f);
    EXPECT_LT(light->Intensity(), 0.7f);
    w.h.StepSeconds(0.4f);
    EXPECT_NEAR(light->Intensity(), 0.8f, 0.04f);
}

TEST(HeroContacts, APlatformTriggerCarriesTheHeroUntilAJumpOrItsLastContactEnds) {
    ContactWorld w;
    w.Make();
    engine::GameObject* platform = w.Trigger("Platform", "Elevator", {0, 0.5f}, {3, 1});
    auto* body = platform->AddComponent<engine::Rigidbody2D>();
    body->SetBodyType(engine::RigidbodyType2D::Kinematic);
    auto* walker = platform->AddComponent<game::SplineWalker>();
    walker->IsActive = false;
    w.h.StepPhysics(1);
    EXPECT_EQ(w.hero->Platform.Get(), walker);
    EXPECT_EQ(w.hero->GetTransform()->Parent(), platform->GetTransform());
    // A jump lifts the hero off and detaches it.
    w.Press("Jump");
    EXPECT_EQ(w.hero->Platform.Get(), nullptr);
    w.hero->GetTransform()->SetPosition({10, 0.9f, 0});
    w.h.StepPhysics(2);
    EXPECT_EQ(w.hero->GetTransform()->Parent(), nullptr);
}

// A death while riding: the restore puts the hero back at its respawn point but leaves it the
// platform's child; a trigger exit with the platform touching nothing, or the next jump, detaches
// it.
TEST(HeroContacts, ADeathWhileRidingLeavesTheHeroOnThePlatformAfterTheRestore) {
    ContactWorld w;
    w.Make();
    w.MakeCamera();
    w.MakeHud();
    w.h.Create("SaveLoad")->AddComponent<game::SaveLoadMenu>();
    w.h.StepPhysics(2);
    engine::GameObject* platform = w.Trigger("Platform", "Elevator", {4, 0.5f}, {3, 1});
    platform->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
    platform->AddComponent<game::SplineWalker>()->IsActive = false;
    w.hero->GetTransform()->SetPosition({4, 0.9f, 0});
    w.h.StepPhysics(1);
    ASSERT_EQ(w.hero->GetTransform()->Parent(), platform->GetTransform());
    w.hero->ApplyDamage(1, false);
    ASSERT_EQ(w.Track(0), "23_death");
    w.h.StepSeconds(1);
    EXPECT_EQ(w.hero->CurrentStateID(), StateID::CharacterIdle);
    EXPECT_NEAR(w.Position().x, 0, 1e-3);
    EXPECT_EQ(w.hero->GetTransform()->Parent(), platform->GetTransform());
    // The platform still touches the ground, so its trigger exit keeps the hero; a jump frees it.
    w.h.StepPhysics(2);
    EXPECT_EQ(w.hero->GetTransform()->Parent(), platform->GetTransform());
    w.Press("Jump");
    EXPECT_EQ(w.hero->GetTransform()->Parent(), nullptr);
    EXPECT_EQ(w.hero->Platform.Get(), nullptr);
}

}  // namespace
