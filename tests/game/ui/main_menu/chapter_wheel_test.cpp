// The chapter wheel: following a drag, inertia after a fling, the snap to a chapter, taps on the
// sectors, and the "rotate" loop.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/mathf.hpp"
#include "engine/render/camera.hpp"
#include "engine/testing/harness.hpp"
#include "engine/ui/pointer_event_data.hpp"
#include "game/foundation/info_load_manager.hpp"
#include "game/ui/main_menu/rotating_ball.hpp"
#include "tests/game/ui/main_menu/menu_fixture.hpp"

namespace game {
namespace {

// A wheel of 760 canvas units in the middle of a 1920 x 1080 camera canvas (108 canvas units to
// the world unit), its align point straight above the centre, and a game manager.
const char* kWheelScene = R"({"objects": [
  {"id": "cam", "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
   "components": [{"class": "Engine.Camera", "fields": {"orthographicSize": 5}}]},
  {"id": "gm", "name": "GameManager", "components": [
     {"class": "Assets.Scripts.InfoLoadManager", "fields": {"MainMenu": "Wheel"}}]},
  {"id": "canvas", "name": "Canvas", "components": [
     {"class": "Engine.Canvas", "fields": {"renderMode": "ScreenSpaceCamera", "planeDistance": 10}},
     {"class": "Engine.CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize",
        "referenceResolution": [1920, 1080]}}]},
  {"id": "wheel", "name": "Wheel", "parent": "canvas", "components": [
     {"class": "Engine.RectTransform", "fields": {"sizeDelta": [760, 760]}},
     {"class": "Engine.Image", "fields": {"color": "#ffffff00"}},
     {"class": "Assets.Scripts.UI.RotatingBall", "fields": {"AlignPoint": {"ref": "align"}}}]},
  {"id": "align", "name": "AlignPoint", "parent": "wheel", "components": [
     {"class": "Engine.RectTransform", "fields": {"anchoredPosition": [0, 300]}}]}
]})";

// The fixture loads the scene above and records what the wheel sends through its three events.
// Tests then either call the pointer handlers directly with made-up events or step frames, and
// compare the recorded lists.
class ChapterWheelTest : public ::testing::Test {
  protected:
    engine::testing::Harness h;
    RotatingBall* wheel = nullptr;
    std::vector<std::string> sound;  // "on", "off", and pitches as "pitch <value>"
    // These are the pitches in the order they were sent.
    std::vector<float> pitches;
    std::vector<int> chapters;
    // Entries run parallel to chapters: each is the wheel's angle at the moment that chapter was
    // announced.
    std::vector<float> anglesAtEvent;

    void SetUp() override {
        h.LoadSceneFromString("Wheel", kWheelScene);
        // These frames pass before the listeners are added, so whatever the wheel might send while
        // starting is not in the lists.
        h.Step(2);
        wheel = engine::GameObject::Find("Wheel")->GetComponent<RotatingBall>();
        wheel->SoundEvent.AddListener(
            [this](const std::string& clip, bool on) {
                EXPECT_EQ(clip, "rotate");
                sound.push_back(on ? "on" : "off");
            },
            wheel);
        wheel->SoundSpeedEvent.AddListener(
            [this](const std::string& clip, float pitch) {
                EXPECT_EQ(clip, "rotate");
                pitches.push_back(pitch);
            },
            wheel);
        wheel->OnChapterChangedEvent.AddListener(
            [this](int chapter) {
                chapters.push_back(chapter);
                // Reading the angle inside the callback is what lets tests prove that the
                // announcement comes before the movement.
                anglesAtEvent.push_back(wheel->WheelAngle());
            },
            wheel);
    }

    // This turns the transform directly and involves no drag, so it neither plays the loop nor
    // announces a chapter.
    void SetAngle(float degrees) { wheel->GetTransform()->SetEulerAngles({0, 0, degrees}); }
    // The screen point at `degrees` (counterclockwise from +x) and `radius` world units from the
    // wheel's centre.
    static engine::Vector2 Screen(float degrees, float radius) {
        // The formula measures from the world origin, which is where the wheel's centre lies in
        // this scene. At 108 pixels to the unit, 0 degrees and radius 3 give a point 324 pixels to
        // the right of the screen's centre.
        const float a = degrees * engine::Mathf::PI / 180;
        engine::Vector3 p = engine::Camera::Main()->WorldToScreenPoint(
            {radius * std::cos(a), radius * std::sin(a), 0});
        return {p.x, p.y};
    }
    // A drag event of the finger from `fromDegrees` to `toDegrees`, 3 world units out.
    static engine::PointerEventData Drag(float fromDegrees, float toDegrees) {
        engine::PointerEventData e;
        e.position = Screen(toDegrees, 3);
        // The delta is end minus start, so position - delta gives back the finger's earlier point.
        // Both points lie at the same radius, which makes the angle between them exactly toDegrees
        // - fromDegrees.
        e.delta = e.position - Screen(fromDegrees, 3);
        return e;
    }
    // Runs the wheel until it has settled; returns the frames it took.
    int RunUntilSettled(int limit = 2000) {
        // It returns 0 when nothing is running. The limit turns a wheel that keeps spinning into a
        // failed expectation instead of an endless loop.
        int frames = 0;
        while (wheel->RunningSequenceCount() > 0 && frames < limit) {
            h.Step();
            ++frames;
        }
        EXPECT_LT(frames, limit);
        return frames;
    }
};

TEST_F(ChapterWheelTest, StartsOnChapterOneUnlessBackFromALevel) {
    struct Case {
        int chapter, level;
        float angle;
    };
    // A chapter without a level, as in {3, -1}, still starts at chapter one's 32.5 degrees. The
    // chapter is used when a level is set as well: {3, 2} starts at 179.5.
    const Case cases[] = {
        {-1, -1, 32.5f}, {3, -1, 32.5f}, {3, 2, 179.5f}, {5, 10, -38}, {2, 1, 112.5f}};
    for (const Case& c : cases) {
        // The manager is set before the new wheel is created, because the wheel takes its angle
        // from it in its first frame. A fresh wheel is needed for each case, as the fixture's own
        // has already started.
        InfoLoadManager::Instance->CurrentChapter = c.chapter;
        InfoLoadManager::Instance->CurrentLevel = c.level;
        auto* fresh = h.Create("Another wheel");
        fresh->AddComponent<engine::RectTransform>();
        auto* ball = fresh->AddComponent<RotatingBall>();
        h.Step();
        EXPECT_NEAR(ball->WheelAngle(), c.angle, 1e-3f) << c.chapter << " " << c.level;
        engine::Destroy(fresh);
    }
}

TEST_F(ChapterWheelTest, ADragTurnsTheWheelTwiceTheFingersAngleAtMostFourDegrees) {
    struct Case {
        float from, to, turned;
    };
    // From 10 to 11 degrees the finger moves 1 and the wheel 2. From 10 to 13 the double would be
    // 6 and is held at 4; from 40 to 30 it would be -20 and is held at -4.
    const Case cases[] = {
        {10, 11, 2}, {10, 9.5f, -1}, {10, 13, 4}, {40, 30, -4}, {0, 0.03f, 0.06f}};
    for (const Case& c : cases) {
        // Each drag adds to the current angle, so starting from 0 makes the angle read afterwards
        // equal to the turn.
        SetAngle(0);
        auto e = Drag(c.from, c.to);
        wheel->OnDrag(e);
        EXPECT_NEAR(wheel->WheelAngle(), c.turned, 0.02f) << c.from << " -> " << c.to;
        EXPECT_TRUE(wheel->isDrag);
    }
}

// The loop starts inside OnDrag, without waiting for a frame, and is stopped by a frame in which
// no drag arrived. A finger that stays down but rests therefore silences it, and moving again
// starts it anew.
TEST_F(ChapterWheelTest, TheLoopFollowsTheFingerAndARestingFingerSilencesIt) {
    auto tiny = Drag(0, 0.05f);  // 0.05 degrees: too little to start the sound
    wheel->OnDrag(tiny);
    h.Step();
    EXPECT_TRUE(sound.empty());

    auto move = Drag(0, 1);
    wheel->OnDrag(move);
    EXPECT_EQ(sound, std::vector<std::string>{"on"});
    EXPECT_EQ(pitches, std::vector<float>{1});
    h.Step();  // the drag came this frame: still on
    // A further drag while the loop plays must not send a second "on".
    wheel->OnDrag(move);
    h.Step();
    EXPECT_EQ(sound, std::vector<std::string>{"on"});
    h.Step();  // no drag in this frame
    EXPECT_EQ(sound, (std::vector<std::string>{"on", "off"}));
    EXPECT_FALSE(wheel->_soundActive);
    // There was no OnEndDrag in between, so the same gesture can start the loop more than once.
    wheel->OnDrag(move);
    EXPECT_EQ(sound, (std::vector<std::string>{"on", "off", "on"}));
}

// Below FlingDelta the release goes straight to the snap. At 62 degrees the wheel stands in
// chapter one's sector and settles at 32.5.
TEST_F(ChapterWheelTest, ASlowReleaseSnapsWithoutInertia) {
    SetAngle(60);
    auto move = Drag(0, 1);
    wheel->OnDrag(move);            // 62
    auto release = Drag(1, 1.05f);  // a delta of about a pixel
    // This guards the test's own input: if FlingDelta were lowered beneath this movement, the case
    // would turn into a fling and the checks below would mean something else.
    ASSERT_LT(release.delta.Magnitude(), RotatingBall::FlingDelta);
    wheel->OnEndDrag(release);
    EXPECT_FALSE(wheel->isDrag);
    // The chapter is announced at once, before the wheel moves towards it.
    EXPECT_EQ(chapters, std::vector<int>{1});
    ASSERT_EQ(anglesAtEvent.size(), 1u);
    // The release's own movement is not added. Twice its 0.05 degrees would give 62.1, outside the
    // tolerance.
    EXPECT_NEAR(anglesAtEvent[0], 62, 0.02f);
    RunUntilSettled();
    EXPECT_NEAR(wheel->WheelAngle(), 32.5f, 0.6f);
    EXPECT_EQ(chapters, std::vector<int>{1});
    EXPECT_EQ(sound.back(), "off");
    EXPECT_FALSE(wheel->_soundActive);
}

TEST_F(ChapterWheelTest, AFlingRunsOnInItsDirectionThenSnaps) {
    SetAngle(0);
    auto fling = Drag(0, 5);  // clamped to the largest step of 2 degrees
    ASSERT_GE(fling.delta.Magnitude(), RotatingBall::FlingDelta);
    wheel->OnEndDrag(fling);
    // About 800 degrees counterclockwise, slowing down by 0.01 a step; the first step comes at
    // the release.
    float turned = engine::Mathf::DeltaAngle(0, wheel->WheelAngle());
    float last = wheel->WheelAngle();
    int frames = 0;
    // The chapter is announced when the inertia has run out and the snap begins, so the first
    // entry marks the end of the free run.
    while (chapters.empty() && frames < 1000) {
        h.Step();
        ++frames;
        const float now = wheel->WheelAngle();
        const float step = engine::Mathf::DeltaAngle(last, now);
        // No frame may turn the wheel backwards; the small margin is for rounding.
        EXPECT_GE(step, -0.02f);
        turned += step;
        last = now;
    }
    EXPECT_NEAR(frames, 399, 2);
    // Steps of 3.99, 3.98 and so on down to 0.01 are 399 steps and add up to 0.01 * 399 * 400 / 2
    // = 798 degrees.
    EXPECT_NEAR(turned, 0.01f * 399 * 400 / 2, 1);
    for (float p : pitches) {
        EXPECT_GE(p, RotatingBall::MinPitch);
        EXPECT_LE(p, RotatingBall::MaxPitch);
    }
    EXPECT_FLOAT_EQ(pitches.front(), RotatingBall::MaxPitch);
    float target = 0;
    int chapter = 0;
    // The expected target is worked out from the angle at which the wheel really stopped. 798
    // degrees are two full turns and 78 more, which falls in chapter 2, whose target is 112.5.
    RotatingBall::Sector(anglesAtEvent[0], target, chapter);
    EXPECT_EQ(chapters, std::vector<int>{chapter});
    RunUntilSettled();
    EXPECT_NEAR(wheel->WheelAngle(), target, 0.6f);
}

// The table sits on both sides of each border. A border angle goes to one side: -12 and 75 belong
// to chapter 1, 150 and -138 to chapter 3, -80 to chapter 4.
TEST(ChapterWheelSectors, EachAngleBelongsToOneSector) {
    struct Case {
        float angle, target;
        int chapter;
    };
    // Chapter 3 lies across the point where angles jump from 180 to -180, so it has two targets,
    // 179.5 and -179.5, one for each side. From -170 the wheel then has 9.5 degrees to go; towards
    // 179.5 the plain difference would be 349.5.
    const Case cases[] = {{-12, 32.5f, 1},    {75, 32.5f, 1},      {-11.9f, 32.5f, 1},
                          {75.1f, 112.5f, 2}, {149.9f, 112.5f, 2}, {150, 179.5f, 3},
                          {180, 179.5f, 3},   {-138, -179.5f, 3},  {-137.9f, -109, 4},
                          {-80, -109, 4},     {-79.9f, -38, 5},    {-12.1f, -38, 5}};
    for (const Case& c : cases) {
        float target = 0;
        int chapter = 0;
        RotatingBall::Sector(c.angle, target, chapter);
        EXPECT_EQ(chapter, c.chapter) << c.angle;
        EXPECT_FLOAT_EQ(target, c.target) << c.angle;
    }
}

TEST_F(ChapterWheelTest, TheSnapGoesToTheNearestSectorsTargetAndAnnouncesItOnce) {
    struct Case {
        float angle, target;
        int chapter;
    };
    const Case cases[] = {{160, 179.5f, 3}, {-170, -179.5f, 3}, {-11, 32.5f, 1},
                          {-81, -109, 4},   {74, 32.5f, 1},     {100, 112.5f, 2},
                          {-40, -38, 5},    {-137, -109, 4},    {32.5f, 32.5f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        // anglesAtEvent is not cleared with the others, which is why its last entry is the one
        // compared below.
        chapters.clear();
        sound.clear();
        SetAngle(c.angle);
        wheel->StartRightRoundAn();
        // Announced before the wheel moves, also when it already stands on the target.
        EXPECT_EQ(chapters, std::vector<int>{c.chapter});
        EXPECT_NEAR(anglesAtEvent.back(), c.angle, 1e-3f);
        RunUntilSettled();
        EXPECT_NEAR(wheel->WheelAngle(), c.target, 0.6f);
        EXPECT_EQ(chapters, std::vector<int>{c.chapter});
        // Each snap starts and stops the loop once, even the last case, which begins on its
        // target.
        EXPECT_EQ(sound, (std::vector<std::string>{"on", "off"}));
    }
}

TEST_F(ChapterWheelTest, ANewDragStopsTheRunningSnapWhereTheWheelStands) {
    SetAngle(0);
    auto fling = Drag(0, 5);
    wheel->OnEndDrag(fling);
    // 50 frames are well inside the roughly 399 of the inertia, so the wheel is still running on
    // when the finger comes down.
    h.Step(50);
    // Start and end are the same point, so the drag turns nothing by itself. Its arrival alone has
    // to stop the run, and no chapter may be announced for the broken-off spin.
    auto hold = Drag(30, 30);  // a finger that does not move
    wheel->OnDrag(hold);
    const float held = wheel->WheelAngle();
    h.Step(30);
    EXPECT_EQ(wheel->RunningSequenceCount(), 0);
    EXPECT_FLOAT_EQ(wheel->WheelAngle(), held);
    EXPECT_TRUE(chapters.empty());
}

// The angle runs from the first vector to the second, positive counterclockwise. Opposite vectors
// give +180 and not -180, and a vector of zero length, which has no direction, gives 0.
TEST(ChapterWheelAngles, GetAngleIsSignedCounterclockwise) {
    EXPECT_FLOAT_EQ(RotatingBall::GetAngle({1, 0}, {0, 1}), 90);
    EXPECT_FLOAT_EQ(RotatingBall::GetAngle({1, 0}, {0, -1}), -90);
    EXPECT_FLOAT_EQ(RotatingBall::GetAngle({1, 0}, {-1, 0}), 180);
    EXPECT_FLOAT_EQ(RotatingBall::GetAngle({0, 0}, {1, 1}), 0);
}

TEST(ChapterWheelScene, MissingCameraManagerAndAlignPointAreLogged) {
    engine::testing::Harness h;
    h.LoadSceneFromString("Wheel", R"({"objects": [
      {"id": "canvas", "name": "Canvas", "components": [{"class": "Engine.Canvas"}]},
      {"id": "wheel", "name": "Wheel", "parent": "canvas", "components": [
         {"class": "Engine.RectTransform", "fields": {"sizeDelta": [760, 760]}},
         {"class": "Assets.Scripts.UI.RotatingBall"}]}]})");
    h.Step();
    // The whole log is compared, so a missing AlignPoint must not be reported at the start. That
    // message belongs to the tap tested at the end.
    EXPECT_EQ(h.Log().Lines(),
              (std::vector<std::string>{
                  "RotatingBall: there is no main camera; taps and drags are ignored",
                  "RotatingBall: there is no game manager; the wheel keeps its angle"}));
    auto* wheel = engine::GameObject::Find("Wheel")->GetComponent<RotatingBall>();
    engine::PointerEventData e;
    // With a camera this movement would turn the wheel; without one the angle has to stay at 0.
    e.position = {900, 900};
    e.delta = {30, 0};
    wheel->OnDrag(e);  // nothing to measure the finger against
    EXPECT_FLOAT_EQ(wheel->WheelAngle(), 0);

    h.Log().Clear();
    h.LoadSceneFromString("Wheel with camera", R"({"objects": [
      {"id": "cam", "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
       "components": [{"class": "Engine.Camera"}]},
      {"id": "canvas", "name": "Canvas", "components": [{"class": "Engine.Canvas"}]},
      {"id": "wheel", "name": "Wheel", "parent": "canvas", "components": [
         {"class": "Engine.RectTransform", "fields": {"sizeDelta": [760, 760]}},
         {"class": "Assets.Scripts.UI.RotatingBall"}]}]})");
    h.Step();
    // Loading another scene replaced the objects, so the wheel has to be looked up again.
    wheel = engine::GameObject::Find("Wheel")->GetComponent<RotatingBall>();
    engine::PointerEventData tap;
    tap.position = {200, 200};
    // This scene has a camera, so the tap gets as far as needing the align point and names that as
    // the missing piece.
    wheel->OnPointerClick(tap);
    EXPECT_TRUE(h.Log().Contains(
        "RotatingBall.OnPointerClick: the scene gives no AlignPoint; the tap is ignored"));
}

// ---------------------------------------------------------------------------------------------
// Taps on the shipped menu's wheel open the chapter under the finger.

class WheelTapTest : public menu_test::MenuTest {};

TEST_F(WheelTapTest, ATapOpensTheChapterOfItsSector) {
    SavedGame record = menu_test::Progress(30, 3);  // 90 stars: every chapter is open
    OpenWheel(&record);
    engine::Transform* wheelTransform = Menu()->Worlds.Get();
    auto* ball = wheelTransform->GetGameObject()->GetComponent<RotatingBall>();
    const engine::Vector3 centre = wheelTransform->Position();
    const engine::Vector3 align = ball->AlignPoint->Position();
    // The align point's direction is measured from the opened menu rather than assumed, and it is
    // taken once. The taps below rely on the wheel keeping its angle from case to case.
    const float alignAngle =
        std::atan2(align.y - centre.y, align.x - centre.x) * 180 / engine::Mathf::PI;
    // The first argument is an angle counted counterclockwise from the align point, the second a
    // distance in world units from the wheel's centre. With the align point at 90 degrees, -46
    // would tap at 44.
    auto tapAt = [&](float fromAlign, float radius) {
        const float a = (alignAngle + fromAlign) * engine::Mathf::PI / 180;
        engine::Vector3 p = engine::Camera::Main()->WorldToScreenPoint(
            {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a), centre.z});
        ClickAt({p.x, p.y});
    };

    struct Case {
        float fromAlign;
        int chapter;
    };
    // The borders lie at the same angles as in RotatingBall::Sector, but the chapters run the
    // other way: -46 is chapter 1 here, while a wheel angle of -46 belongs to chapter 5. 1 and 5
    // change places, so do 2 and 4, and 3 stays. 186 is the same direction as -174, so it falls in
    // chapter 3 with -139.
    const Case cases[] = {{-46, 1}, {-79, 1}, {-13, 1}, {-109, 2}, {-137, 2},
                          {-81, 2}, {186, 3}, {151, 3}, {-139, 3}, {112, 4},
                          {76, 4},  {149, 4}, {31, 5},  {-11, 5},  {74, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fromAlign);
        tapAt(c.fromAlign, 2.5f);
        EXPECT_EQ(Menu()->CurrentState(), MainMenuStates::Level);
        EXPECT_EQ(Menu()->currentChapter, c.chapter);
        // The way back to the wheel is given time to finish, so that the next tap meets the wheel
        // again.
        Menu()->BackFromLevelsList();
        h.StepSeconds(0.4f);
    }

    // Near the centre, or while a drag goes on, a tap does nothing.
    tapAt(-46, 0.9f);
    EXPECT_EQ(Menu()->CurrentState(), MainMenuStates::Chapter);
    // The flag is set by hand, so the point that opened chapter 1 above is now refused because of
    // the drag alone.
    ball->isDrag = true;
    tapAt(-46, 2.5f);
    EXPECT_EQ(Menu()->CurrentState(), MainMenuStates::Chapter);
}

// Here the events come from simulated mouse input and not from direct calls to the handlers, so
// press, drag, release and click arrive as they would in the game.
TEST_F(WheelTapTest, AMouseDragSpinsTheWheelAndItSettlesOnAChapter) {
    OpenWheel();
    engine::Transform* wheelTransform = Menu()->Worlds.Get();
    auto* ball = wheelTransform->GetGameObject()->GetComponent<RotatingBall>();
    const float start = ball->WheelAngle();
    const engine::Vector3 c =
        engine::Camera::Main()->WorldToScreenPoint(wheelTransform->Position());
    // From the right of the centre upwards: counterclockwise, slowly at the end.
    input.SetMousePosition({c.x + 300, c.y});
    // The pointer rests at its starting place for a frame before the button goes down, so the jump
    // to that place is not part of the drag.
    h.Step();
    input.HoldMouseButton(0);
    h.Step();
    for (int i = 1; i <= 10; ++i) {
        // Each move is 12 pixels at a distance of 300, about 2 degrees for the finger and so about
        // 4 for the wheel. Ten of them come to about 40 at most, and the check for more than 10
        // leaves a wide margin.
        input.SetMousePosition({c.x + 300, c.y + 12.0f * static_cast<float>(i)});
        h.Step();
    }
    EXPECT_TRUE(ball->isDrag);
    EXPECT_GT(engine::Mathf::DeltaAngle(start, ball->WheelAngle()), 10);
    // Let go while still moving: a fling.
    input.SetMousePosition({c.x + 300, c.y + 132});
    input.ReleaseMouseButton(0);
    h.Step();
    EXPECT_FALSE(ball->isDrag);
    // The wheel runs on, then settles on a chapter's angle; the click that comes with the
    // release is not taken for a tap.
    EXPECT_EQ(Menu()->CurrentState(), MainMenuStates::Chapter);
    int frames = 0;
    while (ball->RunningSequenceCount() > 0 && frames < 3000) {
        h.Step();
        ++frames;
    }
    const float angle = ball->WheelAngle();
    bool onChapter = false;
    for (int chapter = 1; chapter <= 5; ++chapter)
        onChapter = onChapter || std::fabs(engine::Mathf::DeltaAngle(
                                     angle, RotatingBall::ChapterAngle(chapter))) < 0.6f;
    // Chapter 3 can also end at -179.5. That is a full degree from 179.5, more than the 0.6
    // allowed, so the loop over ChapterAngle might miss it and it is checked by itself.
    onChapter = onChapter || std::fabs(engine::Mathf::DeltaAngle(angle, -179.5f)) < 0.6f;
    EXPECT_TRUE(onChapter) << angle;
}

}  // namespace
}  // namespace game
