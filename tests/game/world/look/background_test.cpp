// The parallax background, its parts, the light rays, the rising webs and the camera's area look.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/random.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/legacy/camera_follow.hpp"
#include "game/world/camera_follow_square.hpp"
#include "game/world/look/background.hpp"
#include "game/world/look/light_fx.hpp"
#include "game/world/look/web_parallax.hpp"
#include "tests/game/world/look/look_fixture.hpp"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using game::Background;

constexpr float kAspect = 16.0f / 9.0f;  // the harness's 1920 x 1080 screen

// Adds a renderer with a plain white sprite of the given size in world units. The size matters
// more than the look, since the background derives its sweep range from it.
engine::SpriteRenderer* Sprite(GameObject* go, Vector2 size) {
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->SetSprite(engine::Sprite::Placeholder(size, engine::Color::White()));
    return r;
}

// A level of 100 x 20 cells; the camera (size 5) carries a follow camera that stays put, and a
// background of layers whose first sprite is 20 x 10: the sweep range is x 10 .. 89, y -5 .. 24.
class BackgroundTest : public ::testing::Test {
  protected:
    // The camera object stays inactive until all components and arrays are in place, so the
    // background starts with complete data. Nothing is stepped here, which lets a test alter the
    // setup before the start. The range comes from cells 0 to 99 and 0 to 19 and half the sprite:
    // x from 0 + 10 to 99 - 10, y from 0 - 5 to 19 + 5.
    void Build(std::vector<float> scales, bool earlierCamera = false, int mapWidth = 100) {
        look_test::MakeMap(h, mapWidth, 20);
        cameraObject = h.Create("Main Camera");
        cameraObject->SetTag("MainCamera");
        cameraObject->SetActive(false);
        cameraObject->GetTransform()->SetPosition({50, 10, -10});
        auto* cam = cameraObject->AddComponent<engine::Camera>();
        cam->SetOrthographic(true);
        cam->SetOrthographicSize(5);
        cameraObject->AddComponent<game::CameraFollowSquare>()->MovementBlocked = true;
        if (earlierCamera) cameraObject->AddComponent<game::CameraFollow>()->MaxCameraSize = 9;
        background = cameraObject->AddComponent<Background>();
        for (std::size_t i = 0; i < scales.size(); ++i) {
            GameObject* layer = h.Create("Layer");
            // Each layer gets its own depth, so a test can tell whether moving it sideways keeps
            // its z.
            layer->GetTransform()->SetPosition({0, 0, 10.0f + static_cast<float>(i)});
            Sprite(layer, {20, 10});
            layers.push_back(layer->GetTransform());
            // A layer and its factor share the same index in two arrays, which must therefore grow
            // together.
            background->Backgrounds.Items().push_back(layer->GetTransform());
            background->ParallaxScales.Items().push_back(scales[i]);
        }
        cameraObject->SetActive(true);
    }
    // Keeps the camera at z -10, in front of the layers at z 10 and beyond.
    void MoveCamera(Vector2 at) { cameraObject->GetTransform()->SetPosition({at.x, at.y, -10}); }
    Vector3 Layer(int i) { return layers[static_cast<std::size_t>(i)]->Position(); }

    engine::testing::Harness h;
    GameObject* cameraObject = nullptr;
    Background* background = nullptr;
    std::vector<engine::Transform*> layers;
};

TEST(BackgroundFactorsTest, AreNormalisedWhenItStarts) {
    struct Case {
        std::vector<float> in, out;
    };
    // In the first case the largest factor, 2, divides the positive ones: 2 becomes 1 and 1
    // becomes 0.5. Zero stays, and the negative factor comes out as 10. The second case has no
    // factor above zero to divide by, so the list is left as it was.
    const Case cases[] = {{{2, 1, 0, -0.5f}, {1, 0.5f, 0, 10}}, {{-1, 0}, {-1, 0}}};
    for (const Case& c : cases) {
        engine::testing::Harness local;
        look_test::MakeMap(local, 100, 20);
        GameObject* cam = local.Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>()->SetOrthographicSize(5);
        auto* bg = cam->AddComponent<Background>();
        for (float f : c.in) {
            GameObject* layer = local.Create("Layer");
            Sprite(layer, {20, 10});
            bg->Backgrounds.Items().push_back(layer->GetTransform());
            bg->ParallaxScales.Items().push_back(f);
        }
        local.Step();
        // The comparison is exact, which works because all expected values can be held by a float
        // without rounding.
        EXPECT_EQ(bg->ParallaxScales.Items(), c.out);
    }
}

TEST_F(BackgroundTest, LayersSweepAgainstTheCameraAcrossTheRange) {
    Build({2, 1, 0});  // 1, 0.5, 0
    h.Step();
    // The width moves the x limits inwards by 10 and the height moves the y limits outwards by 5,
    // so the two axes are not treated alike.
    EXPECT_FLOAT_EQ(background->minParalaxGridX, 10);
    EXPECT_FLOAT_EQ(background->maxParalaxGridX, 89);
    EXPECT_FLOAT_EQ(background->minParalaxGridY, -5);
    EXPECT_FLOAT_EQ(background->maxParalaxGridY, 24);
    EXPECT_TRUE(h.Log().Contains("min grid X:10"));
    EXPECT_TRUE(h.Log().Contains("paralax: 10"));
    EXPECT_TRUE(h.Log().Contains("-5 24"));
    // Without the earlier camera component the largest size falls back to the camera's own size of
    // 5.
    EXPECT_FLOAT_EQ(background->MaxCameraSize, 5);  // no earlier camera on the object

    // A quarter of the view: it is 5 * 2 * 16 / 9 = 17.78 wide and 10 high, so the offsets are
    // 4.44 and 2.5.
    const float quarterW = 5 * kAspect / 2, quarterH = 2.5f;
    MoveCamera({89, 24});  // the maximum of the range
    h.Step();
    // At the maximum, factor 1 puts the layer a quarter view behind the camera, at 89 - 4.44 =
    // 84.56. Factor 0.5 halves only the sideways part and gives 86.78, while the vertical offset
    // stays 2.5 for both.
    EXPECT_NEAR(Layer(0).x, 89 - quarterW, 1e-3f);
    EXPECT_NEAR(Layer(0).y, 24 - quarterH, 1e-3f);
    EXPECT_NEAR(Layer(1).x, 89 - quarterW / 2, 1e-3f);  // half as far sideways
    EXPECT_NEAR(Layer(1).y, 24 - quarterH, 1e-3f);      // as far down
    EXPECT_NEAR(Layer(2).x, 89, 1e-3f);                 // factor 0: centred
    EXPECT_NEAR(Layer(2).y, 24, 1e-3f);
    EXPECT_FLOAT_EQ(Layer(0).z, 10);  // each keeps its depth

    // The middle is (10 + 89) / 2 = 49.5 and (-5 + 24) / 2 = 9.5. There the offset is zero and the
    // layer is centred on the camera.
    MoveCamera({49.5f, 9.5f});  // the middle
    h.Step();
    EXPECT_NEAR(Layer(0).x, 49.5f, 1e-3f);
    EXPECT_NEAR(Layer(0).y, 9.5f, 1e-3f);

    // At the range's minimum the offsets are not numbers: the layers keep their places.
    MoveCamera({10, -5});
    h.Step();
    EXPECT_NEAR(Layer(0).x, 49.5f, 1e-3f);
    // Even the layer with factor 0, which elsewhere sits on the camera, stays at 49.5 instead of
    // going to 10.
    EXPECT_NEAR(Layer(2).x, 49.5f, 1e-3f);
}

TEST_F(BackgroundTest, AnEmptySweepRangeLeavesTheLayersInsteadOfPlacingThemAtInfinity) {
    // With 21 cells the limits are 0 + 10 and 20 - 10, so the range has no width to divide by.
    Build({1}, false, 21);  // the range is x 10 .. 10
    h.Step();
    const Vector3 before = Layer(0);
    // The camera is 2 units past a range of width 0, so its share of the range would be infinite.
    // A layer placed there could not be brought back by later arithmetic.
    MoveCamera({12, 10});
    h.Step();
    EXPECT_TRUE(std::isfinite(Layer(0).x));
    EXPECT_EQ(Layer(0), before);
}

TEST_F(BackgroundTest, TheEarlierCamerasLargestSizeIsReadWhenPresent) {
    Build({1}, true);
    h.Step();
    EXPECT_FLOAT_EQ(background->MaxCameraSize, 9);
    // The horizontal extent uses the largest size, 9 * 16 / 9 = 16, while the vertical one stays
    // at 5 and does not grow to 9.
    EXPECT_NEAR(background->ExtentsMax().x, 9 * kAspect, 1e-4f);
    EXPECT_FLOAT_EQ(background->ExtentsMax().y, 5);
}

TEST_F(BackgroundTest, UnfinishedArraysAreReportedAndNothingMoves) {
    Build({1});
    // Added after Build but before the first step, so the mismatch is already there when the
    // background starts.
    background->ParallaxScales.Items().push_back(0.5f);  // two factors for one layer
    h.Step();
    EXPECT_TRUE(
        h.Log().Contains("Backgrounds: You need to finish assigning arrays before script works!"));
    const Vector3 before = Layer(0);
    MoveCamera({80, 10});
    h.Step(2);
    EXPECT_EQ(Layer(0), before);
}

TEST_F(BackgroundTest, PartsDriftByTheirShareOfTheCameraMoveOnceSeen) {
    Build({1});
    GameObject* group = h.Create("Clouds");
    GameObject* seen = h.Create("Cloud");
    seen->GetTransform()->SetParent(group->GetTransform());
    // The view around (50, 10) reaches x 58.9 and y 15, so this cloud is inside it. The other one,
    // at x 300, stays outside even after the camera has moved to x 58.
    seen->GetTransform()->SetPosition({52, 12, 0});
    Sprite(seen, {1, 1});
    GameObject* unseen = h.Create("Far cloud");
    unseen->GetTransform()->SetParent(group->GetTransform());
    unseen->GetTransform()->SetPosition({300, 12, 0});
    Sprite(unseen, {1, 1});
    game::ParallaxObject entry;
    entry.ParallaxVector = {0.5f, 0.25f};
    entry.Transform = group->GetTransform();
    background->AdditionalParallaxes.Items().push_back(entry);
    h.Step(2);  // it starts; the near cloud is drawn once
    // The entry names only the group, yet each of its two children counts as a part of its own.
    ASSERT_EQ(background->Parts().Count(), 2);

    // One step follows each move, so every frame sees the same camera change of (2, 1).
    for (int i = 1; i <= 4; ++i) {
        MoveCamera({50.0f + 2 * static_cast<float>(i), 10.0f + static_cast<float>(i)});
        h.Step();
    }
    EXPECT_EQ(background->CameraDelta, Vector3(2, 1, 0));
    // The camera moves 8 across and 4 up in total. With shares of 0.5 and 0.25 the cloud ends at
    // 52 + 4 = 56 and 12 + 1 = 13.
    EXPECT_NEAR(seen->GetTransform()->Position().x, 52 + 8 * 0.5f, 1e-4f);
    EXPECT_NEAR(seen->GetTransform()->Position().y, 12 + 4 * 0.25f, 1e-4f);
    // A part that was never drawn must keep its place. Otherwise it would have drifted away from
    // where the level put it before the camera arrived.
    EXPECT_EQ(unseen->GetTransform()->Position(), Vector3(300, 12, 0));
}

TEST_F(BackgroundTest, TheAreaLookHidesTheRaysAndGrowsTheLayersUntilItStops) {
    Build({1, 0.5f});
    GameObject* rays = h.Create("LightFx");
    background->LightFx = rays;
    h.Step();
    auto* follow = cameraObject->GetComponent<game::CameraFollowSquare>();
    // 40 wide: the size that fits it is 20 / aspect.
    follow->LookAtArea({10, 0}, {50, 10});
    // This is 20 / 1.78 = 11.25. The area's height of 10 would need only size 5, so the width
    // decides.
    const float size = 20 / kAspect;
    // Sizes above 6 enlarge the layers by 0.3 per unit: 1 + 5.25 * 0.3 = 2.575.
    const float grown = 1 + (size - 6) * 0.3f;
    // There is no step between the calls and the checks, so the background must react while the
    // follow camera starts or stops the area look, not on the next frame.
    EXPECT_FALSE(rays->ActiveSelf());
    EXPECT_NEAR(layers[0]->LocalScale().x, grown, 1e-4f);
    EXPECT_NEAR(layers[1]->LocalScale().z, grown, 1e-4f);
    follow->StopAreaFollow();
    EXPECT_TRUE(rays->ActiveSelf());
    // The scale goes back to exactly one, so repeated area looks do not build up growth.
    EXPECT_EQ(layers[0]->LocalScale(), Vector3::One());
    EXPECT_EQ(layers[1]->LocalScale(), Vector3::One());
}

// ---------------------------------------------------------------------------------------------
// Light rays

struct Rays {
    engine::testing::Harness h;
    game::LightFx* fx = nullptr;
    std::vector<engine::SpriteRenderer*> parts;

    // The object is inactive while its rays are added, so the component starts with the full list.
    // The map at z 4 is what the rays take their depth from.
    explicit Rays(int count, float speed = 1) {
        engine::Random::Seed(3);
        h.SetFrameDelta(0.02f);
        GameObject* map = h.Create("Map");
        map->GetTransform()->SetPosition({0, 0, 4});
        GameObject* go = h.Create("LightFx");
        go->SetActive(false);
        go->GetTransform()->SetPosition({3, 8, 0});
        fx = go->AddComponent<game::LightFx>();
        fx->ChangeSpeed = speed;
        for (int i = 0; i < count; ++i) {
            GameObject* ray = h.Create("Ray");
            ray->GetTransform()->SetParent(go->GetTransform());
            parts.push_back(Sprite(ray, {1, 4}));
            fx->Parts.Items().push_back(parts.back());
        }
        go->SetActive(true);
    }
    // The index of the fully lit ray, or -1.
    int Lit() const {
        // Returns the first ray with full alpha; in the middle of a cross-fade there may be none.
        for (std::size_t i = 0; i < parts.size(); ++i)
            if (parts[i]->GetColor().a >= 1) return static_cast<int>(i);
        return -1;
    }
};

TEST(LightFxTest, TwoRaysTakeTurnsAndEachCrossFadeLastsOneOverTheSpeed) {
    Rays r(2, 0.5f);
    r.h.Step();
    // Only the depth changes: z becomes 4 - 1 = 3, while x and y stay as placed.
    EXPECT_EQ(r.fx->GetTransform()->Position(), Vector3(3, 8, 3));  // just in front of the map
    EXPECT_EQ(r.parts[0]->GetMaterial()->RenderQueue(), game::LightFx::kRayRenderQueue);
    // At speed 0.5 a frame of 0.02 s adds 0.01 to the alpha, which is under the limit.
    EXPECT_LT(r.parts[1]->GetColor().a, 0.02f);  // the first frame of the fade has run
    EXPECT_EQ(r.fx->NextFading(), 1);

    std::vector<int> order = {r.fx->CurrentFading()};
    int frames = 0, lastSwitch = 0;
    std::vector<int> durations;
    // Four switches at 100 frames each need about 400 frames. The limit of 1000 ends the loop if
    // the rays get stuck.
    while (order.size() < 5 && frames < 1000) {
        r.h.Step();
        ++frames;
        if (r.fx->CurrentFading() != order.back()) {
            order.push_back(r.fx->CurrentFading());
            durations.push_back(frames - lastSwitch);
            lastSwitch = frames;
        }
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 0, 1, 0}));
    // The first duration is counted from after the opening step, so it can be a frame short. The
    // tolerance of 0.05 s allows two and a half frames.
    for (int d : durations) EXPECT_NEAR(d * 0.02f, 2.0f, 0.05f);  // 2 s per cross-fade
}

TEST(LightFxTest, ThreeRaysNeverFadeIntoTheLitOne) {
    Rays r(3, 5);
    int previous = 0, changes = 0;
    for (int i = 0; i < 400; ++i) {
        r.h.Step();
        // If the next ray were the lit one, the ray would fade into itself and the light would
        // seem to stop.
        EXPECT_NE(r.fx->NextFading(), r.fx->CurrentFading());
        if (r.fx->CurrentFading() != previous) ++changes, previous = r.fx->CurrentFading();
    }
    // At speed 5 a fade takes 0.2 s, or 10 frames, so 400 frames hold about 40 changes. The low
    // bound only shows that the fading keeps going.
    EXPECT_GT(changes, 10);
}

TEST(LightFxTest, ASingleRayStaysLitWithoutFading) {
    Rays r(1);
    r.h.Step(50);
    EXPECT_EQ(r.Lit(), 0);
    // Exactly one message over 50 frames: the notice belongs to the start and is not repeated
    // every frame.
    EXPECT_EQ(r.h.Log().Count("LightFx: LightFx needs at least two rays to fade; the first one "
                              "stays lit"),
              1);
}

TEST(LightFxTest, SwitchedOffTheRaysStopForGood) {
    Rays r(2, 1);
    // Ten frames are 0.2 s into a fade of 1 s, so both rays are stopped halfway.
    r.h.Step(10);
    r.fx->GetGameObject()->SetActive(false);
    r.fx->GetGameObject()->SetActive(true);
    const float a0 = r.parts[0]->GetColor().a, a1 = r.parts[1]->GetColor().a;
    // Two seconds would hold two whole fades, so unchanged alphas show that switching on again
    // does not resume them.
    r.h.Step(100);
    EXPECT_EQ(r.parts[0]->GetColor().a, a0);
    EXPECT_EQ(r.parts[1]->GetColor().a, a1);
}

// ---------------------------------------------------------------------------------------------
// Rising webs

TEST(WebParallaxTest, EachPairRisesWithoutEndAndKeepsItsSpacing) {
    engine::testing::Harness h;
    h.SetFrameDelta(0.05f);
    GameObject* root = h.Create("Webs");
    root->SetActive(false);
    auto* web = root->AddComponent<game::WebParallax>();
    web->FrontWebMoveSpeed = 3;
    web->BackWebMoveSpeed = 1;
    // Tiles are children of the root and are placed by local position, the same space the later
    // checks read.
    auto tile = [&](float y) {
        GameObject* go = h.Create("Web");
        go->GetTransform()->SetParent(root->GetTransform());
        go->GetTransform()->SetLocalPosition({0, y, 0});
        return go->GetTransform();
    };
    // The distance between the two parts at the start, 10 here and 8 for the back pair, is the
    // spacing they must keep.
    web->FrontWebPart1 = tile(10);
    web->FrontWebPart2 = tile(0);
    web->BackWebPart1 = tile(8);
    web->BackWebPart2 = tile(0);
    root->SetActive(true);

    int jumps = 0;
    float previousUpper = 10;
    for (int i = 0; i < 400; ++i) {
        h.Step();
        const float y1 = web->FrontWebPart1->LocalPosition().y;
        const float y2 = web->FrontWebPart2->LocalPosition().y;
        // The pair is one tile apart, less at most one frame's step.
        EXPECT_NEAR(std::fabs(y1 - y2), 10, 3 * 0.05f + 1e-3f);
        const float upper = std::max(y1, y2);
        // The upper height normally rises each frame. It drops only when the top tile, near 20,
        // moves below the other one and leaves that one, near 10, as the upper.
        if (upper < previousUpper) ++jumps;
        previousUpper = upper;
        // A tile may pass 20 by no more than the 0.15 units of one frame before it jumps.
        EXPECT_LE(std::max(y1, y2), 20 + 3 * 0.05f + 1e-3f);
        const float b1 = web->BackWebPart1->LocalPosition().y;
        const float b2 = web->BackWebPart2->LocalPosition().y;
        EXPECT_NEAR(std::fabs(b1 - b2), 8, 0.05f + 1e-3f);
    }
    // 400 frames are 20 s, so the front pair rises 60 units and jumps about 6 times. Asking for 5
    // leaves room for a last jump that falls just past the end.
    EXPECT_GE(jumps, 5);  // 60 units risen: a jump every 10/3 s
}

}  // namespace
