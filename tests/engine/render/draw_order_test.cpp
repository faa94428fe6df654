/*
 * Checks which of two overlapping sprites ends up on top, by loading a small scene from JSON,
 * rendering it and reading the pixel where both lie. Sorting layer is compared first, then order
 * in layer, then render queue, then distance from the camera, and the scene file's order settles
 * what is left. A second test covers a sorting layer name that isn't known, which must still draw
 * and be reported once.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/render/camera.hpp"
#include "engine/render/render_module.hpp"
#include "engine/testing/harness.hpp"
#include "tests/engine/render/render_test_support.hpp"

namespace engine {
namespace {

using render_test::Describe;
using render_test::Near;
using render_test::PixelAt;

// The fields stand in order of priority, so a case can leave off the trailing ones it doesn't
// need. The defaults make two sprites tie on everything.
struct Layering {
    const char* layer = "Default";
    int order = 0;
    int queue = 3000;
    float z = 0;
};

struct OrderCase {
    const char* what;
    Layering red, blue;  // red comes first in the scene file
    bool blueOnTop;
};

// Every sprite is 2 x 2 and centred on x = y = 0, so two of them cover each other fully and the
// centre pixel shows whichever was drawn last.
nlohmann::json SpriteObject(const char* name, const char* color, const Layering& l) {
    return {{"name", name},
            {"position", {0, 0, l.z}},
            {"components",
             {{{"class", "Engine.SpriteRenderer"},
               {"fields",
                {{"sprite", {{"size", {2, 2}}, {"color", color}}},
                 {"sortingLayerName", l.layer},
                 {"sortingOrder", l.order},
                 {"material", {{"renderQueue", l.queue}}}}}}}}};
}

// Looking from z = -10, an object at z = -1 is 9 away and one at z = 1 is 11 away, so the smaller
// z is nearer.
nlohmann::json CameraObject() {
    return {{"name", "Camera"},
            {"tag", "MainCamera"},
            {"position", {0, 0, -10}},
            {"components", {{{"class", "Engine.Camera"}}}}};
}

TEST(DrawOrder, LayerThenOrderThenQueueThenDistance) {
    const OrderCase cases[] = {
        {"the scene file's order breaks ties", {}, {}, true},
        {"a later sorting layer wins over a higher order",
         {"Foreground", -5},
         {"Default", 10},
         false},
        {"a higher order in the layer wins", {"Default", 2}, {"Default", 1}, false},
        {"a higher render queue wins at the same order",
         {"Default", 0, 3001},
         {"Default", 0, 3000},
         false},
        {"the order wins over the render queue", {"Default", 0, 3001}, {"Default", 1, 3000}, true},
        {"nearer (smaller z) wins at the same queue",
         {"Default", 0, 3000, -1},
         {"Default", 0, 3000, 1},
         false},
        {"the queue wins over distance", {"Default", 0, 3000, -2}, {"Default", 0, 3001, 2}, true},
        {"background layer is under default", {"Default", 0}, {"Background", 9}, false},
    };
    for (const auto& c : cases) {
        testing::Harness h;
        h.GetEngine().SetScreenSize(64, 64);
        nlohmann::json scene = {{"objects",
                                 {CameraObject(), SpriteObject("Red", "#ff0000", c.red),
                                  SpriteObject("Blue", "#0000ff", c.blue)}}};
        h.LoadSceneFromString("Order", scene.dump());
        auto frame = RenderModule::Get().RenderToTexture();
        Color top = PixelAt(*frame, *Camera::Main(), {0, 0, 0});
        EXPECT_TRUE(Near(top, c.blueOnTop ? Color(0, 0, 1, 1) : Color(1, 0, 0, 1)))
            << c.what << ": " << Describe(top);
        // The message is built only when the check fails, which means the log has an entry, so
        // reading entry 0 is valid there.
        EXPECT_TRUE(h.Log().Entries().empty()) << c.what << ": " << h.Log().Entries()[0].text;
    }
}

TEST(DrawOrder, UnknownSortingLayerDrawsWithDefaultAndLogsOnce) {
    testing::Harness h;
    nlohmann::json scene = {{"objects",
                             {CameraObject(), SpriteObject("A", "#ff0000", {"Clouds", 0}),
                              SpriteObject("B", "#00ff00", {"Clouds", 1})}}};
    h.LoadSceneFromString("Layers", scene.dump());
    RenderModule::Get().Submit(64, 64);
    // Two sprites over two frames use the unknown layer four times, yet one line is expected, so
    // the warning must be remembered across frames and not just within one.
    RenderModule::Get().Submit(64, 64);
    EXPECT_EQ(
        h.Log().Lines(),
        std::vector<std::string>{"Unknown sorting layer \"Clouds\"; drawing it with \"Default\""});
}

}  // namespace
}  // namespace engine
