// Tutorial points in a level with the HUD: when they show, what the mask leaves clear, what
// ends them, and that each key shows once on this device.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/material.hpp"
#include "engine/render/render_module.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/image.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/ui/tutorial/shaded_view_mask_controller.hpp"
#include "game/ui/tutorial/tutorial_point_kinds.hpp"
#include "tests/game/ui/hud/hud_fixture.hpp"

namespace game::hud_test {
namespace {

using Strings = std::vector<std::string>;

// A level 1-2 with a camera (108 pixels a world unit, a white background), the HUD, the hero at
// (-10, 0), the mask over the play-time canvas, a prompt template and a target at (2, 1).
class TutorialTest : public HudTest {
  protected:
    // Builds the scene data of one tutorial point of the given class, linked to the shared target,
    // mask and prompt template that Open puts in the level.
    static json Point(const std::string& id, const char* kind, const std::string& key,
                      json extra = json::object()) {
        json fields = {{"Target", Ref("Spot")},
                       {"TutorialKey", key},
                       {"ShadedViewMaskController", Ref("Mask")},
                       {"ThingsShowerTemplate", Ref("PromptTemplate")}};
        // Keys in extra replace the defaults above, so a test can give a point another target, or
        // none with {"Target", nullptr}, as well as add fields.
        fields.update(extra);
        return Object(id, "", {Component(kind, fields)});
    }
    void Open(std::vector<json> points) {
        // Boots once per test. A second Open finds the manager still there and only loads the
        // level again, so the stored tutorial keys survive, as they do when a player restarts a
        // level.
        if (!Manager()) Boot(1, 2);
        // An orthographic size of 5 shows 10 world units from bottom to top, which on a 1080 pixel
        // high screen gives 108 pixels a unit.
        json camera = Object("Camera", "",
                             {Component("Engine.Camera", {{"orthographic", true},
                                                          {"orthographicSize", 5},
                                                          {"backgroundColor", {1, 1, 1, 1}}})});
        camera["tag"] = "MainCamera";
        camera["position"] = {0, 0, -10};
        json hero = Hero();
        // Twelve units left of the target, well outside the 3 units at which a point shows, so
        // nothing comes up until a test moves the hero.
        hero["position"] = {-10, 0, 0};
        json spot = Object("Spot", "", {});
        spot["position"] = {2, 1, 0};
        std::vector<json> objects = {
            camera,
            hero,
            spot,
            Object("Mask", "CanvasPlaying",
                   {Fill(),
                    Component("Engine.Image", {{"color", {0, 0, 0, 0.8}},
                                               {"material", {{"shader", "Custom/TutorialMask"}}}}),
                    Component("Assets.Scripts.Tutorial.ShadedViewMaskController")},
                   false),
            Object("PromptTemplate", "", {}, false),
            Object("Arrow", "PromptTemplate", {}),
            Object("TextGamepad", "PromptTemplate", {}, false),
            Object("Blocker", "CanvasPlaying",
                   {Fill(), Component("Engine.Image", {{"color", {0, 0, 0, 0}}})}, false),
            Object("Lever", "", {Component("Tests.HudLever")})};
        // The points come after the objects they refer to. The list may also hold plain objects,
        // as the sword and shot test does with its second target.
        for (json& p : points) objects.push_back(std::move(p));
        OpenLevel(objects);
    }
    static FSMCharacterControl* HeroControl() { return FSMCharacterControl::Instance.Get(); }
    static void PutHero(float x, float y) { HeroControl()->GetTransform()->SetPosition({x, y, 0}); }
    static ShadedViewMaskController* Mask() {
        return FindAny("Mask")->GetComponent<ShadedViewMaskController>();
    }
    // The copy that a waiting point makes of the template, told apart by its (Clone) suffix; null
    // while there is none.
    static engine::GameObject* Prompt() { return FindAny("PromptTemplate(Clone)"); }
    // Takes three frames: move, press, release. These frames count towards the time the mask has
    // been up, so a test that needs the tap accepted lets a full second pass beforehand.
    void Tap(engine::Vector2 at) {
        input.SetMousePosition(at);
        h.Step();
        input.HoldMouseButton(0);
        h.Step();
        input.ReleaseMouseButton(0);
        h.Step();
    }
    static bool Alive(const char* name) { return FindAny(name) != nullptr; }
};

TEST_F(TutorialTest, APlacePointShowsOnceClearsItsTargetAndIsStoredWhenTapped) {
    // The default of -1 separates a key that was never stored from the 0 of a waiting point and
    // the 1 of a finished one.
    Open({Point("PlacePoint", "Assets.Scripts.Tutorial.PlaceTargerTutorialPoint", "Place")});
    // Waiting: its key stored as 0, its prompt made (hidden) beside the mask.
    EXPECT_EQ(h.Prefs().GetInt("TutorialPlace", -1), 0);
    ASSERT_NE(Prompt(), nullptr);
    EXPECT_EQ(Prompt()->GetTransform()->Parent(), Find("CanvasPlaying")->GetTransform());
    EXPECT_FALSE(Prompt()->ActiveSelf());

    // Exactly 3 units away it stays; closer it freezes the game and comes up.
    PutHero(-1, 1);
    h.Step(2);
    EXPECT_FALSE(Shown("Mask"));
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    PutHero(-0.9f, 1);
    h.Step();
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    EXPECT_TRUE(Shown("Mask"));
    EXPECT_TRUE(Prompt()->ActiveSelf());
    EXPECT_EQ(Prompt()->GetTransform()->Position(), engine::Vector3(2, 1, 0));
    EXPECT_EQ(Mask()->ActivatedWithPoint.Get(),
              FindAny("PlacePoint")->GetComponent<TutorialPoint>());

    // The spot lies over the target: clear there, dark elsewhere (drawn at half size).
    h.Step();
    // At half size a world unit is 54 pixels and the centre is (480, 270), which puts the target
    // (2, 1) at pixel (588, 324).
    auto frame = engine::RenderModule::Get().RenderToTexture(960, 540);
    ASSERT_NE(frame, nullptr);
    // Takes y from the lower edge and turns it into a row counted from the other side: for a
    // height of 540, y = 324 reads row 215.
    auto pixel = [&](float x, float y) {
        return frame->GetPixel(static_cast<int>(x), frame->Height() - 1 - static_cast<int>(y));
    };
    const engine::Vector2 target{480 + 2 * 54, 270 + 1 * 54};
    // The background is white, so a clear pixel stays near 1, while black at 0.8 alpha over it
    // leaves about 0.2. The limits 0.9 and 0.3 leave room on both sides. 20 pixels from the centre
    // is still inside the spot, 100 is outside.
    EXPECT_GT(pixel(target.x, target.y).r, 0.9f);
    EXPECT_GT(pixel(target.x + 20, target.y).r, 0.9f);
    EXPECT_LT(pixel(target.x + 100, target.y).r, 0.3f);
    EXPECT_LT(pixel(350, 150).r, 0.3f);

    // While the mask holds input a tap elsewhere reaches nothing, and within its first second
    // a tap on it is ignored.
    Tap({1920 - 190, 190});  // the jump button under the mask
    EXPECT_FALSE(HeroControl()->WasJumpPressed);
    EXPECT_TRUE(Shown("Mask"));
    // The time scale is 0 while the mask is up, so the second in which taps are ignored has to run
    // on unscaled time; on game time it would never pass.
    h.StepSeconds(1);
    Tap({100, 100});
    EXPECT_FALSE(Shown("Mask"));
    EXPECT_FALSE(Prompt()->ActiveSelf());
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    EXPECT_EQ(h.Prefs().GetInt("TutorialPlace", -1), 1);
    EXPECT_FALSE(Alive("PlacePoint"));
}

TEST_F(TutorialTest, PointsOfAStoredKeyAreGoneWhenTheLevelStartsAgain) {
    // Both points share a key and a target. With a distance of 0 the second can never be closer
    // than its limit, so only the first takes the mask, even with the hero right on the target.
    Open({Point("First", "Assets.Scripts.Tutorial.PlaceTargerTutorialPoint", "Twin"),
          Point("Second", "Assets.Scripts.Tutorial.PlaceTargerTutorialPoint", "Twin",
                {{"ToTargetDistance", 0}})});
    PutHero(2, 1);
    h.Step();
    EXPECT_TRUE(Shown("Mask"));
    // Submit ends the point one frame after it came up, without the wait that a tap needs.
    input.HoldButton("Submit");
    h.Step();
    input.ReleaseButton("Submit");
    h.Step();
    EXPECT_EQ(h.Prefs().GetInt("TutorialTwin", -1), 1);
    EXPECT_FALSE(Alive("First"));
    // The other point of that key is still in this run of the level...
    EXPECT_TRUE(Alive("Second"));
    // ...and gone when the level starts again.
    Open({Point("First", "Assets.Scripts.Tutorial.PlaceTargerTutorialPoint", "Twin"),
          Point("Second", "Assets.Scripts.Tutorial.PlaceTargerTutorialPoint", "Twin")});
    h.Step();
    EXPECT_FALSE(Alive("First"));
    EXPECT_FALSE(Alive("Second"));
}

// Each button kind: the button comes above the mask while the prompt is up, its own end comes
// from the hero or the HUD, and the button goes back into the control panel.
struct ButtonCase {
    // Serves three purposes: it is the tutorial key, it follows "Tutorial" in the stored
    // preference, and it names the test case, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    const char* kind;
    const char* button;
    // How the player's own action ends this kind. It is a plain function pointer, so the lambdas
    // given for it cannot capture anything.
    void (*end)(UIController& hud, FSMCharacterControl& hero);
};

class ButtonPointTest : public TutorialTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonPointTest, TheButtonIsBroughtAboveTheMaskUntilThePlayerUsesIt) {
    const ButtonCase& c = GetParam();
    Open({Point("ButtonPoint", c.kind, c.name, {{"RaycastBlocker", Ref("Blocker")}})});
    h.Step(2);
    engine::GameObject* button = FindAny(c.button);
    ASSERT_NE(button, nullptr);
    if (std::string(c.name) == "Action") {
        // It shows only while the hero stands at something to use.
        PutHero(2, 1);
        h.Step(2);
        // Being near the target is not enough for this kind: the mask stays away until the HUD has
        // an action button to point at.
        EXPECT_FALSE(Shown("Mask"));
        Hud()->SetActionButtonActive(Find("Lever")->GetComponent<HudLever>());
    }
    PutHero(2, 1);
    h.Step();
    ASSERT_TRUE(Shown("Mask"));
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    EXPECT_TRUE(Shown("Blocker"));
    // Later siblings are drawn on top. The blocker as first child lies behind the rest of the
    // canvas, and the button as last child lies above the mask, where it can be seen and pressed.
    EXPECT_EQ(FindAny("Blocker")->GetTransform()->GetSiblingIndex(), 0);
    engine::Transform* playing = Find("CanvasPlaying")->GetTransform();
    EXPECT_EQ(button->GetTransform()->Parent(), playing);
    EXPECT_EQ(button->GetTransform()->GetSiblingIndex(), playing->ChildCount() - 1);
    // The second spot (the jump kind's only one) lies on the button's icon.
    const engine::Vector3 icon = button->GetTransform()->GetChild(0)->Position();
    const engine::Vector4 spot = Mask()->ShadedMaskMaterialToControl->GetVector(
        std::string(c.name) == "Jump" ? "_FirstPosition" : "_SecondPosition");
    // The action kind places its spot 4 to the right of the icon's centre; the other kinds place
    // it right on the icon.
    const float dx = std::string(c.name) == "Action" ? 4 : 0;
    EXPECT_NEAR(spot.x, icon.x + dx, 1e-3f);

    // Runs while the game is still frozen, so the point has to notice its end at time scale 0 and
    // then set the scale back to 1.
    c.end(*Hud(), *HeroControl());
    h.Step(2);
    EXPECT_FALSE(Shown("Mask"));
    EXPECT_FALSE(Shown("Blocker"));
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    EXPECT_EQ(h.Prefs().GetInt(std::string("Tutorial") + c.name, -1), 1);
    // The button was only lent to the canvas; its parent has to be the control panel again, or it
    // would stay outside the panel that owns it.
    EXPECT_EQ(button->GetTransform()->Parent(), Hud()->ControlPanel->GetTransform());
    EXPECT_FALSE(Alive("ButtonPoint"));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ButtonPointTest,
    ::testing::Values(
        ButtonCase{
            "Shoot", "Assets.Scripts.Tutorial.ShootButtonTutorialPoint", "ShootButt",
            [](UIController&, FSMCharacterControl& hero) { hero.OnPlayerShootDelegate.Raise(); }},
        ButtonCase{"Sword", "Assets.Scripts.Tutorial.SwordButtonTutorialPoint", "SwordButt",
                   [](UIController&, FSMCharacterControl& hero) { hero.WasAttackPressed = true; }},
        ButtonCase{"Jump", "Assets.Scripts.Tutorial.JumpButtonTutorialPoint", "JumpButt",
                   [](UIController&, FSMCharacterControl& hero) { hero.WasJumpPressed = true; }},
        ButtonCase{"Action", "Assets.Scripts.Tutorial.ActionButtonTutorialPoint", "ActionButton",
                   [](UIController& hud, FSMCharacterControl&) { hud.SetActionButtonInactive(); }}),
    [](const ::testing::TestParamInfo<ButtonCase>& info) { return info.param.name; });

TEST_F(TutorialTest, ATapTeachesTheSwordByStrikingButEndsTheShotWithoutShooting) {
    Open({Point("Sword", "Assets.Scripts.Tutorial.SwordButtonTutorialPoint", "Sword",
                {{"RaycastBlocker", Ref("Blocker")}}),
          Point("Shoot", "Assets.Scripts.Tutorial.ShootButtonTutorialPoint", "Shoot",
                {{"RaycastBlocker", Ref("Blocker")}, {"Target", Ref("Far")}}),
          Object("Far", "", {})});
    // 18 units from the sword's target in x alone, so the hero standing at one point cannot bring
    // up the other.
    FindAny("Far")->GetTransform()->SetPosition({20, 0, 0});
    int shots = 0;
    HeroControl()->OnPlayerShootDelegate.Add([&] { ++shots; });
    PutHero(2, 1);
    h.Step();
    ASSERT_TRUE(Shown("Mask"));
    h.StepSeconds(1.1f);
    Tap({100, 100});
    EXPECT_FALSE(Alive("Sword"));
    // The tap counts as the strike: the sword point passes it on to the hero as an attack press.
    EXPECT_TRUE(HeroControl()->WasAttackPressed);

    PutHero(20, 0);
    h.Step();
    ASSERT_TRUE(Shown("Mask"));
    // Read while the shot point is up, so the count includes both the test's own handler and the
    // one the point added.
    const int handlers = HeroControl()->OnPlayerShootDelegate.Count();
    h.StepSeconds(1.1f);
    Tap({100, 100});
    EXPECT_FALSE(Alive("Shoot"));
    EXPECT_EQ(shots, 0);
    // Its handler went with it.
    EXPECT_EQ(HeroControl()->OnPlayerShootDelegate.Count(), handlers - 1);
    // The test's handler must still be there: one raise takes shots from 0 to 1, which shows that
    // the point removed its own handler and not this one.
    HeroControl()->OnPlayerShootDelegate.Raise();
    EXPECT_EQ(shots, 1);
}

TEST_F(TutorialTest, WithAGamepadThePromptShowsItsGamepadTextAndTheMaskHasNoClearSpot) {
    input.ConnectGamepad("Test pad");
    Open({Point("PlacePoint", "Assets.Scripts.Tutorial.PlaceTargerTutorialPoint", "Pad")});
    PutHero(2, 1);
    h.Step();
    ASSERT_TRUE(Shown("Mask"));
    engine::Transform* prompt = Prompt()->GetTransform();
    // The reverse of the template, where the arrow is on and the gamepad text is off.
    EXPECT_FALSE(prompt->Find("Arrow")->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(prompt->Find("TextGamepad")->GetGameObject()->ActiveSelf());
    EXPECT_EQ(Mask()->ShadedMaskMaterialToControl->GetFloat("_ChangePoint1"), 0);
    EXPECT_EQ(Mask()->ShadedMaskMaterialToControl->GetFloat("_ChangePoint2"), 0);
}

TEST_F(TutorialTest, APointWithoutATargetIsReportedOnceAndNeverShows) {
    Open({Point("Lost", "Assets.Scripts.Tutorial.PlaceTargerTutorialPoint", "Lost",
                {{"Target", nullptr}})});
    PutHero(0, 0);
    h.Step(3);
    EXPECT_FALSE(Shown("Mask"));
    Strings lines;
    for (const std::string& line : h.Log().Lines()) {
        // True for lines that begin with the prefix. Other parts of the level may log too, so only
        // the tutorial points' own lines are compared.
        if (line.rfind("TutorialPoint", 0) == 0) lines.push_back(line);
    }
    EXPECT_EQ(lines, Strings{"TutorialPoint: Lost has no target; it never shows"});
    // A tap on a mask that no point put up is ignored.
    Mask()->GetGameObject()->SetActive(true);
    h.StepSeconds(1.1f);
    Tap({100, 100});
    EXPECT_TRUE(Shown("Mask"));
}

TEST_F(TutorialTest, AJumpPointThatWaitsForTheJumpDoesNotShowOnTheGround) {
    Open({Point("JumpPoint", "Assets.Scripts.Tutorial.JumpButtonTutorialPoint", "InAir",
                {{"RaycastBlocker", Ref("Blocker")}, {"NeedOnJumpCheck", true}})});
    PutHero(2, 1);
    // The hero stands on the target, so distance alone would show the point at once; without a
    // jump it keeps waiting, and its key stays at 0.
    h.Step(3);
    EXPECT_FALSE(Shown("Mask"));
    EXPECT_EQ(h.Prefs().GetInt("TutorialInAir", -1), 0);
}

}  // namespace
}  // namespace game::hud_test
