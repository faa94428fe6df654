/*
 * Steps the engine frame by frame and counts the visibility callbacks a script receives while its
 * object, the renderer or the camera changes. The fixture puts a 1 × 1 sprite before a main
 * camera, with the counter on the same object as the renderer. Changes take effect in the counts
 * at the next Step, so each check follows one.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/testing/harness.hpp"

namespace engine {
namespace {

class VisibilityCounter : public ScriptComponent {
  public:
    void OnBecameVisible() override { ++visible; }
    void OnBecameInvisible() override { ++invisible; }
    int visible = 0;
    int invisible = 0;
};

struct Fixture {
    testing::Harness h;
    Camera* camera;
    GameObject* thing;
    SpriteRenderer* renderer;
    VisibilityCounter* counter;

    // The start position is set before the first Step, so a test can begin with the object out of
    // view.
    explicit Fixture(Vector3 at = {0, 0, 0}) {
        h.GetEngine().SetScreenSize(400, 300);
        GameObject* cam = h.Create("Camera");
        cam->SetTag("MainCamera");
        cam->GetTransform()->SetPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();  // 5 high each way, 6.67 wide
        thing = h.Create("Thing");
        thing->GetTransform()->SetPosition(at);
        renderer = thing->AddComponent<SpriteRenderer>();
        renderer->SetSprite(Sprite::Placeholder({1, 1}, Color::White()));
        counter = thing->AddComponent<VisibilityCounter>();
    }
};

TEST(Visibility, CallbacksFollowTheMainCamerasViewEveryFrame) {
    Fixture f;
    f.h.Step();  // the first frame in view counts
    EXPECT_EQ(f.counter->visible, 1);
    EXPECT_TRUE(f.renderer->IsVisible());
    f.h.Step(3);
    // A call marks a change, not a frame, so three more frames in view add nothing.
    EXPECT_EQ(f.counter->visible, 1);

    // The sprite reaches 0.5 to each side: 7.2 − 0.5 = 6.7 is beyond 6.67, while 7.1 − 0.5 = 6.6
    // is inside.
    f.thing->GetTransform()->SetPosition({7.2f, 0, 0});  // its left edge is just past the view
    f.h.Step();
    EXPECT_EQ(f.counter->invisible, 1);
    EXPECT_FALSE(f.renderer->IsVisible());
    f.thing->GetTransform()->SetPosition({7.1f, 0, 0});  // overlapping the edge again
    f.h.Step();
    EXPECT_EQ(f.counter->visible, 2);

    // Also while the game is frozen.
    Time::SetTimeScale(0);
    // The view now spans about 13.3 to 26.7 in x, and the object stays at 7.1.
    f.camera->GetTransform()->SetPosition({20, 0, -10});
    f.h.Step();
    EXPECT_EQ(f.counter->invisible, 2);
    Time::SetTimeScale(1);
    f.camera->GetTransform()->SetPosition({0, 0, -10});
    f.h.Step();
    EXPECT_EQ(f.counter->visible, 3);

    // Behind the camera is out of view.
    f.thing->GetTransform()->SetPosition({0, 0, -20});
    // x and y are still central; only the depth, −20 against the camera's −10, puts it out of
    // view.
    f.h.Step();
    EXPECT_EQ(f.counter->invisible, 3);
}

TEST(Visibility, DisabledRenderersAndInactiveObjectsAreNeverVisible) {
    Fixture f;
    f.h.Step();
    ASSERT_EQ(f.counter->visible, 1);
    f.renderer->SetEnabled(false);
    f.h.Step();
    EXPECT_EQ(f.counter->invisible, 1);
    EXPECT_FALSE(f.renderer->IsVisible());
    f.renderer->SetEnabled(true);
    f.h.Step();
    EXPECT_EQ(f.counter->visible, 2);

    f.thing->SetActive(false);  // its scripts are off too: no call, but it is not visible
    f.h.Step();
    EXPECT_FALSE(f.renderer->IsVisible());
    EXPECT_EQ(f.counter->invisible, 1);
    f.thing->SetActive(true);
    f.h.Step();
    // Visible is called again without an invisible call before it, so the two counts need not pair
    // up across a deactivation.
    EXPECT_EQ(f.counter->visible, 3);

    f.camera->GetGameObject()->SetTag("Untagged");  // no main camera: nothing is in view
    f.h.Step();
    EXPECT_EQ(f.counter->invisible, 2);
}

// An object counts as not visible before its first frame, so staying out of view is no change and
// OnBecameInvisible is not called.
TEST(Visibility, SomethingThatStartsOutOfViewIsNotCalled) {
    Fixture f({50, 0, 0});
    f.h.Step(3);
    EXPECT_EQ(f.counter->visible, 0);
    EXPECT_EQ(f.counter->invisible, 0);
}

}  // namespace
}  // namespace engine
