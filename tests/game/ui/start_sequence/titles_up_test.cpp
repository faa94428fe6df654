/*
 * Drives the TitlesUp roll frame by frame and checks that it ends by asking for the main menu. The
 * fixture starts the game manager, opens the last level and builds a switched-off panel; switching
 * that panel on starts the roll. The inherited events list records scene changes with the scene
 * active at that moment, which separates the request for the menu from its arrival.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/ui/start_sequence/titles_up.hpp"
#include "tests/game/ui/start_sequence/start_sequence_fixture.hpp"

namespace game {
namespace {

// The credits panel of the last level's HUD, switched off until the level is won.
class CreditsTest : public start_test::StartSequenceTest {
  protected:
    void SetUp() override {
        StartSequenceTest::SetUp();
        StartManager();
        h.LoadSceneFromString("Level_5_10", R"({"objects": [{"name": "Boss arena"}]})");
        panel = h.Create("FinalTitles");
        rect = panel->AddComponent<engine::RectTransform>();
        rect->SetAnchoredPosition({30, -1000});
        // Switched off before TitlesUp is added, so the roll does not begin until a test has set
        // MaxY and switches the panel on.
        panel->SetActive(false);
        titles = panel->AddComponent<TitlesUp>();
        h.Step();
        events.clear();
    }

    engine::GameObject* panel = nullptr;
    engine::RectTransform* rect = nullptr;
    TitlesUp* titles = nullptr;
};

TEST_F(CreditsTest, TheRollRisesFromItsSwitchOnAtTwoHundredUnitsASecondThenOpensTheMenu) {
    // The fifteenth step lands at about -900. A bound of exactly -900 would let float rounding
    // decide whether another step is taken; -901 lies clearly between the fourteenth step
    // (-906.67) and the fifteenth.
    titles->MaxY = -901;
    h.Step(3);
    EXPECT_EQ(rect->AnchoredPosition().y, -1000);  // nothing before it is switched on

    panel->SetActive(true);  // the first step comes at once
    EXPECT_NEAR(rect->AnchoredPosition().y, -1000 + 200.0f / 30, 1e-3);
    std::vector<float> ys = {rect->AnchoredPosition().y};
    // The limit of 20 ends the loop if the menu is never asked for; the size check below then
    // fails instead of the test hanging.
    for (int i = 0; i < 20 && events.empty(); ++i) {
        h.Step();
        ys.push_back(rect->AnchoredPosition().y);
    }
    // One step a frame end: 100 units in 15 frames of 1/30 s; in the frame after the step
    // that reached MaxY the menu is asked for.
    ASSERT_EQ(ys.size(), 16u);
    for (std::size_t i = 0; i + 1 < 15; ++i) {
        EXPECT_LT(ys[i], -901) << i;
        EXPECT_NEAR(ys[i + 1] - ys[i], 200.0f / 30, 1e-3) << i;
    }
    EXPECT_NEAR(ys[14], -900, 1e-3);
    EXPECT_EQ(ys[15], ys[14]);
    EXPECT_EQ(rect->AnchoredPosition().x, 30);
    EXPECT_EQ(events, std::vector<std::string>{"switch @Level_5_10"});
    h.Step();
    EXPECT_EQ(Scene(), "MainMenu");
    EXPECT_EQ(events, (std::vector<std::string>{"switch @Level_5_10", "switched -1 -1 @MainMenu"}));
}

TEST_F(CreditsTest, WithMaxYAtOrBelowTheStartTheMenuIsAskedForAtOnce) {
    for (float maxY : {-1000.0f, -2000.0f}) {
        SCOPED_TRACE(maxY);
        events.clear();
        titles->MaxY = maxY;
        panel->SetActive(true);
        EXPECT_EQ(rect->AnchoredPosition().y, -1000);
        EXPECT_EQ(events, std::vector<std::string>{"switch @Level_5_10"});
        // Switching off lets the next round's SetActive(true) start the roll again. No frame is
        // stepped in between, so Level_5_10 is still the active scene.
        panel->SetActive(false);
    }
}

TEST_F(CreditsTest, APanelWithoutARectTransformIsLoggedAndTheMenuStillFollows) {
    engine::GameObject* plain = h.Create("Plain titles");
    plain->SetActive(false);
    plain->AddComponent<TitlesUp>()->MaxY = 100;
    plain->SetActive(true);
    EXPECT_EQ(h.Log().Lines(),
              std::vector<std::string>{"TitlesUp: Plain titles has no rect transform to roll"});
    EXPECT_EQ(events, std::vector<std::string>{"switch @Level_5_10"});
}

}  // namespace
}  // namespace game
