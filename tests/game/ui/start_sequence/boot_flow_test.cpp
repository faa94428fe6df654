/*
 * Starts the game from a small first scene holding a manager and a BootFlow object, and checks
 * which scene follows. With an "Intro" scene registered, the flow goes there and the manager
 * survives the change; without one it logs a line and opens the main menu. The tests count frames
 * and compare the recorded events in order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/foundation/info_load_manager.hpp"
#include "tests/game/ui/start_sequence/start_sequence_fixture.hpp"

namespace game {
namespace {

using start_test::json;

class BootFlowTest : public start_test::StartSequenceTest {
  protected:
    void Boot() {
        json boot = {
            {"objects",
             {{{"name", "GameManager"},
               {"components",
                {{{"class", "Assets.Scripts.InfoLoadManager"},
                  {"fields", {{"MainMenu", "MainMenu"}}}}}}},
              {{"name", "BootFlow"}, {"components", {{{"class", "Assets.Scripts.BootFlow"}}}}}}}};
        h.LoadSceneFromString("Boot", boot.dump());
    }
};

TEST_F(BootFlowTest, TheFirstSceneGoesOnToTheIntroOnceTheManagerHasStarted) {
    // Has to be registered before the frames run, or the flow falls back to the main menu.
    h.AddScene("Intro", R"({"objects": [{"name": "Intro"}]})");
    Boot();
    h.Step();
    // The manager's first-launch steps have run in the first scene.
    ASSERT_NE(Manager(), nullptr);
    ASSERT_NE(Manager()->OurInfo, nullptr);
    EXPECT_EQ(events, std::vector<std::string>{"switched -1 -1 @Boot"});
    h.Step(2);
    EXPECT_EQ(Scene(), "Intro");
    EXPECT_NE(Manager(), nullptr);  // kept across the change
    // Unchanged since the first frame: going to the intro records no event, unlike the main menu
    // fallback, which adds a "switch" and a "switched".
    EXPECT_EQ(events, std::vector<std::string>{"switched -1 -1 @Boot"});
}

TEST_F(BootFlowTest, WithoutAnIntroSceneTheMainMenuOpens) {
    Boot();
    h.Step(3);
    EXPECT_EQ(Scene(), "MainMenu");
    EXPECT_EQ(h.Log().Lines(),
              std::vector<std::string>{
                  "BootFlow: there is no intro scene \"Intro\"; going on to the main menu"});
    EXPECT_EQ(events, (std::vector<std::string>{"switched -1 -1 @Boot", "switch @Boot",
                                                "switched -1 -1 @MainMenu"}));
}

}  // namespace
}  // namespace game
