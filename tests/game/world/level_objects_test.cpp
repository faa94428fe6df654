/*
 * Builds levers, doors, an elevator and smaller level objects in code, runs them with stepped
 * time, and checks their state and log lines. A lever offers itself to the HUD as the action
 * object. The press, made through the HUD, by a tap or directly, flips the lever and hands the new
 * state to the object it drives. The fixture creates the HUD and empties the log before a test's
 * own objects exist, so log checks see what the test caused. Links and fields are set before the
 * first step, in which several of these components act on them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/layers.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/character_controller_2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/testing/harness.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/ui/hud/ui_controller.hpp"
#include "game/world/box_holder.hpp"
#include "game/world/click_listener.hpp"
#include "game/world/door_opened_by_action.hpp"
#include "game/world/elevator.hpp"
#include "game/world/liana.hpp"
#include "game/world/mushroom.hpp"
#include "game/world/objects_activation_trigger.hpp"
#include "game/world/slowing_dirt_builder.hpp"
#include "game/world/small_scene_components.hpp"
#include "game/world/switcher.hpp"
#include "game/world/winter_door_opened_by_action.hpp"

namespace {

using engine::Vector3;

// A level's bare bones: the HUD that holds the action button's object, and the level objects
// built as a scene builds them.
class Objects : public ::testing::Test {
  protected:
    engine::testing::Harness h;
    // The HUD component belongs to its object in the harness; this pointer is borrowed for the
    // length of a test.
    game::UIController* hud = nullptr;

    void SetUp() override {
        engine::ScriptedInput::Install();
        hud = h.Create("HUD")->AddComponent<game::UIController>();
        // The HUD gets its first frame before the log is emptied, so its startup lines do not
        // reach the tests. One of them compares the whole log with a single line.
        h.Step();
        h.Log().Clear();
    }

    // A door with the collider and the sprite that it switches as it opens and closes. IsActive
    // true means closed.
    game::DoorOpenedByAction* Door(const char* name = "Door") {
        engine::GameObject* go = h.Create(name);
        go->AddComponent<engine::BoxCollider2D>()->SetSize({1, 4});
        go->AddComponent<engine::SpriteRenderer>();
        return go->AddComponent<game::DoorOpenedByAction>();
    }
    // `driven` may be null for a lever without an object. With `camera` false the lever switches
    // within the press itself, so a test can check the door without stepping.
    game::Switcher* Lever(engine::GameObject* driven, bool on, bool camera = false) {
        engine::GameObject* go = h.Create("Lever");
        auto* lever = go->AddComponent<game::Switcher>();
        lever->AttachedObject = driven;
        lever->isActive = on;
        lever->CameraFollowNeeded = camera;
        return lever;
    }
};

// The driven door takes over the lever's new state: a lever that starts on is flipped to off, the
// door gets false, and so it opens and its collider is disabled.
TEST_F(Objects, ALeverOffersTheButtonOnceAndForwardsItsFlippedState) {
    struct Case {
        bool startsOn;
        bool doorClosed;  // after the press
    };
    for (const Case& c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.startsOn);
        game::DoorOpenedByAction* door = Door();
        game::Switcher* lever = Lever(door->GetGameObject(), c.startsOn);
        h.Step();
        lever->Active();
        EXPECT_EQ(hud->ActionObject.Get(), lever);
        hud->Action();  // without the camera the lever switches within the press
        EXPECT_NE(lever->IsActive(), c.startsOn);
        EXPECT_EQ(door->IsActive, c.doorClosed);
        EXPECT_EQ(door->GetComponent<engine::BoxCollider2D>()->Enabled(), c.doorClosed);
        // Used: no more button; a tap still toggles it.
        lever->Active();
        EXPECT_EQ(hud->ActionObject.Get(), nullptr);
        lever->ButtonPressed();
        EXPECT_EQ(lever->IsActive(), c.startsOn);
        EXPECT_EQ(door->IsActive, c.startsOn);
        // The pair is destroyed and a frame stepped, so the next case starts without them.
        engine::Destroy(lever->GetGameObject());
        engine::Destroy(door->GetGameObject());
        h.Step();
    }
}

TEST_F(Objects, ALeverWithoutItsObjectSaysSoAndThePressOnlyFlipsIt) {
    game::Switcher* lever = Lever(nullptr, false);
    h.Step();
    // The whole log is compared, so a second message at the start would fail too.
    EXPECT_EQ(h.Log().Lines(), (std::vector<std::string>{"Attach an object to Switcher!"}));
    lever->ButtonPressed();
    EXPECT_TRUE(lever->IsActive());
    EXPECT_TRUE(
        h.Log().Contains("Switcher: Lever drives no level object; the switch is not "
                         "forwarded"));

    // A driven object without a level object: the same.
    h.Log().Clear();
    // This object exists but carries no component that a lever can switch, which must be treated
    // like a missing one.
    game::Switcher* plain = Lever(h.Create("Plain"), false);
    h.Step();
    plain->ButtonPressed();
    EXPECT_TRUE(plain->IsActive());
    EXPECT_TRUE(
        h.Log().Contains("Switcher: Lever drives no level object; the switch is not "
                         "forwarded"));
}

// Opening hides the sprite at once but switches the object off about 2 s later. Closing in between
// has to cancel that delayed step.
TEST_F(Objects, ADoorClosedWithinTwoSecondsOfOpeningStaysAndAnOpenOneIsSwitchedOff) {
    game::DoorOpenedByAction* door = Door();
    h.Step();
    door->Switch(false);
    EXPECT_FALSE(door->GetComponent<engine::SpriteRenderer>()->Enabled());
    h.StepSeconds(1);
    door->Switch(true);
    // 2.5 s after the opening, so an uncancelled switch-off would already have happened.
    h.StepSeconds(1.5f);
    EXPECT_TRUE(door->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(door->GetComponent<engine::SpriteRenderer>()->Enabled());
    door->Switch(false);
    // This time nothing closes the door, and the object goes off just after its 2 s.
    h.StepSeconds(2.1f);
    EXPECT_FALSE(door->GetGameObject()->ActiveSelf());
    // Closing switches the object on again; a restore keeps an open door open.
    door->Switch(true);
    EXPECT_TRUE(door->GetGameObject()->ActiveSelf());
    // The state of an open door is put back by hand, as a restore would do; CheckpointActivation
    // must then leave the collider disabled.
    door->IsActive = false;
    door->GetComponent<engine::BoxCollider2D>()->SetEnabled(false);
    door->CheckpointActivation();
    EXPECT_FALSE(door->GetComponent<engine::BoxCollider2D>()->Enabled());
}

TEST_F(Objects, AWinterDoorStartedOpenOpensAtOnce) {
    engine::GameObject* go = h.Create("Winter door");
    go->AddComponent<engine::BoxCollider2D>();
    go->AddComponent<engine::SpriteRenderer>();
    auto* door = go->AddComponent<game::WinterDoorOpenedByAction>();
    // Set before the first step, so the door finds itself open when it starts and goes through the
    // same opening: collider off at once, object off 2 s later.
    door->IsActive = false;
    h.Step();
    EXPECT_FALSE(go->GetComponent<engine::BoxCollider2D>()->Enabled());
    h.StepSeconds(2.1f);
    EXPECT_FALSE(go->ActiveSelf());
}

// At 2 units a second the elevator is halfway up after 1 s. It comes within 0.5 of the top at y =
// 3.5, after about 1.75 s, and turns there, so MovingRight is false at 2 s. It then means heading
// for Position1.
TEST_F(Objects, AnElevatorRunsBetweenItsEndsAndStopsWhereItIsSwitchedOff) {
    engine::GameObject* go = h.Create("Elevator");
    go->GetTransform()->SetPosition({0, 0, 0});
    auto* elevator = go->AddComponent<game::Elevator>();
    elevator->Position1 = {0, 0};
    elevator->Position2 = {0, 4};
    elevator->Velocity = 2;
    elevator->MovingRight = true;
    h.StepSeconds(1);
    EXPECT_NEAR(go->GetTransform()->Position().y, 2, 0.1f);
    h.StepSeconds(1);
    EXPECT_FALSE(elevator->MovingRight);  // turned within 0.5 of the top
    elevator->Switch(false);
    const float y = go->GetTransform()->Position().y;
    h.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(go->GetTransform()->Position().y, y);
    elevator->Switch(true);
    h.StepSeconds(0.5f);
    // Switching it on again keeps the heading it had, so it goes on downwards.
    EXPECT_LT(go->GetTransform()->Position().y, y);

    // End points closer than 0.5: it turns every frame and stays finite.
    elevator->Position2 = {0, 0.2f};
    elevator->Position1 = {0, 0.2f};
    // It stands exactly on both end points, where the way to its target has length 0 and gives no
    // direction; the position must stay finite.
    go->GetTransform()->SetPosition({0, 0.2f, 0});
    const bool heading = elevator->MovingRight;
    h.Step();
    EXPECT_NE(elevator->MovingRight, heading);
    h.Step();
    EXPECT_EQ(elevator->MovingRight, heading);
    EXPECT_TRUE(std::isfinite(go->GetTransform()->Position().y));
}

TEST_F(Objects, AnActivationZoneSizesItsBoxAndSaysWhenItHasNoObject) {
    engine::GameObject* go = h.Create("Zone");
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    auto* zone = go->AddComponent<game::ObjectsActivationTrigger>();
    zone->TriggerSize = 3;
    h.Step();
    EXPECT_FLOAT_EQ(box->Size().x, 3);
    EXPECT_FLOAT_EQ(box->Size().y, 3);
    // Unlike messages that are logged once, this one comes with every use, so two calls give two
    // lines.
    zone->Active();
    zone->Active();
    EXPECT_EQ(h.Log().Count("Attach Object to trigger!"), 2);
}

// The view is 10 units high on 1000 pixels, so 100 pixels make a unit, and the camera looks at the
// origin. Pixel (500, 500) is therefore the world origin, where the lever and its 2 by 2 target
// stand.
TEST_F(Objects, ATapOnALeversTargetPressesIt) {
    engine::GameObject* camera = h.Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->GetTransform()->SetPosition({0, 0, -10});
    auto* cam = camera->AddComponent<engine::Camera>();
    cam->SetOrthographic(true);
    cam->SetOrthographicSize(5);
    h.GetEngine().SetScreenSize(1000, 1000);
    game::DoorOpenedByAction* door = Door();
    game::Switcher* lever = Lever(door->GetGameObject(), true);
    engine::GameObject* target = h.Create("Tap target");
    target->SetLayer(std::string_view("Additional Objects"));
    // The target is a child of the lever and sits at its position; the tap on the child has to
    // reach the lever above it.
    target->GetTransform()->SetParent(lever->GetTransform(), false);
    target->AddComponent<engine::BoxCollider2D>()->SetSize({2, 2});
    target->AddComponent<game::ClickListener>();
    h.Step();
    auto& input = engine::ScriptedInput::Install();
    input.SetMousePosition({500, 500});
    input.HoldMouseButton(0);
    h.Step();
    // The button is released and a frame stepped before the second tap, so that holding it again
    // counts as a new press.
    input.ReleaseMouseButton(0);
    EXPECT_FALSE(lever->IsActive());
    EXPECT_FALSE(door->IsActive);
    // A tap beside it does nothing.
    h.Step();
    // This pixel is at about (-4.5, -4.5) in the world, well outside the target, which reaches 1
    // from the origin.
    input.SetMousePosition({50, 50});
    input.HoldMouseButton(0);
    h.Step();
    EXPECT_FALSE(lever->IsActive());
}

TEST_F(Objects, TheSmallComponentsTrembleFlickerFollowAndBurst) {
    engine::GameObject* leaf = h.Create("Leaf");
    leaf->GetTransform()->SetLocalEulerAngles({0, 0, 30});
    leaf->AddComponent<game::LittleAngleRotator>();
    engine::GameObject* flame = h.Create("Flame");
    flame->GetTransform()->SetLocalScale({1, 2, 1});
    flame->AddComponent<game::SizeDragger>();
    engine::GameObject* burst = h.Create("Burst");
    auto* particles = burst->AddComponent<engine::ParticleSystem>();
    auto* enable = h.Create("Checkpoint")->AddComponent<game::ParticlesAnable>();
    enable->ParticleSystem = particles;
    // Starting values outside the expected range, so the first frame replaces both.
    float lowest = 10, highest = 0;
    for (int i = 0; i < 100; ++i) {
        h.Step();
        const float z = leaf->GetTransform()->LocalEulerAngles().z;
        // The leaf trembles by up to 1 degree around its starting angle. Over 100 frames it must
        // not drift away, as it would if each turn were added to the last.
        EXPECT_NEAR(z, 30, 1.01f);
        const Vector3 s = flame->GetTransform()->LocalScale();
        EXPECT_FLOAT_EQ(s.x, 1);
        EXPECT_FLOAT_EQ(s.z, 1);
        lowest = std::min(lowest, s.y);
        highest = std::max(highest, s.y);
    }
    EXPECT_GE(lowest, 2);
    // The flame's height goes from its own 2 up to 1.2 times that, while x and z keep their
    // values.
    EXPECT_LE(highest, 2.4f);
    // A spread of more than 0.2 shows that the height really changes and does not just stay within
    // its limits.
    EXPECT_GT(highest - lowest, 0.2f);
    enable->ParticleEnable({3, 4, 0});
    EXPECT_TRUE(particles->IsPlaying());
    // A second call while the particles still play must move them to the new place and keep them
    // playing.
    enable->ParticleEnable({5, 4, 0});
    EXPECT_TRUE(particles->IsPlaying());
    EXPECT_FLOAT_EQ(burst->GetTransform()->Position().x, 5);
}

}  // namespace

namespace {

// Level objects whose scene links are missing say so once per use and skip that step.
TEST_F(Objects, MissingLinksAreLoggedAndSkipped) {
    engine::GameObject* heroObject = h.Create("Hero");
    heroObject->SetTag("Player");
    heroObject->AddComponent<engine::CharacterController2D>();
    auto* hero = heroObject->AddComponent<game::FSMCharacterControl>();
    // The hero gets his first frames before the log is emptied, so his startup lines do not mix
    // with those checked below.
    h.Step(2);
    h.Log().Clear();

    // A mushroom trigger without its mushroom.
    engine::GameObject* launch = h.Create("Launch");
    launch->AddComponent<engine::BoxCollider2D>()->SetIsTrigger(true);
    auto* trigger = launch->AddComponent<game::MushroomCollider>();
    // The trigger is called directly, so no overlap or physics step is needed to reach the missing
    // link.
    trigger->OnTriggerEnter2D(heroObject->GetComponent<engine::BoxCollider2D>());
    EXPECT_TRUE(h.Log().Contains("MushroomCollider: Launch has no mushroom to launch from"));

    // Slowing dirt without its footprint template.
    auto* dirt = h.Create("Dirt")->AddComponent<game::SlowingDirtBuilder>();
    dirt->SetDirtTo(heroObject->GetTransform(), heroObject->GetTransform());
    EXPECT_TRUE(h.Log().Contains("SlowingDirtBuilder: Dirt has no footprint template"));
    // Without a template no footprint is made, so the list must stay empty and hold no null entry.
    EXPECT_EQ(dirt->Deformers.Count(), 0);

    // A box without its hard collider.
    engine::GameObject* boxObject = h.Create("Box");
    auto* box = boxObject->AddComponent<game::BoxHolder>();
    engine::GameObject* body = h.Create("Body trigger");
    // The tag marks the collider as one the box reacts to, so the call gets as far as the missing
    // hard collider.
    body->SetTag("GameController");
    box->OnTriggerEnter2D(body->AddComponent<engine::BoxCollider2D>());
    EXPECT_TRUE(h.Log().Contains("BoxHolder: Box has no hard collider"));
    // The hero must not be given a box that he could not push.
    EXPECT_EQ(hero->BoxToMove.Get(), nullptr);

    // A liana without its collider.
    auto* liana = h.Create("Liana")->AddComponent<game::LianaWinter>();
    // The liana looks for its collider when it starts, so the message appears after a frame and
    // without any use.
    h.Step();
    EXPECT_TRUE(h.Log().Contains("Liana: Liana has no box collider; the hero cannot hold it"));
    liana->Active();
    EXPECT_EQ(hero->LianaToHandle.Get(), nullptr);

    // The hero without a dust template: said once.
    hero->AddFx("Run", 0);
    // A second effect with another name shows that the message is logged once for the hero and not
    // once per effect.
    hero->AddFx("Ground", 0);
    EXPECT_EQ(h.Log().Count("FSMCharacterControl: Hero has no dust template; no dust shows"), 1);
    EXPECT_TRUE(std::isfinite(heroObject->GetTransform()->Position().x));
}

}  // namespace
