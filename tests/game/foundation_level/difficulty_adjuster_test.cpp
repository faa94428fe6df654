/*
 * Builds small scenes as JSON, switches between them and checks what a difficulty does to a
 * level's hearts, souls counter and checkpoints. The fixture's listener records the scene name and
 * the active checkpoint count while the switch event is being delivered; the tests then read the
 * same things after that frame has ended. Comparing the two shows that the adjustment follows the
 * event within one frame. A test sets the difficulty before it starts a level, because a later
 * change has no effect on the level already running.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/testing/harness.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/foundation/info_load_manager.hpp"
#include "game/foundation/difficulty_adjuster.hpp"
#include "game/ui/hud/ui_controller.hpp"

namespace game {
namespace {

using json = nlohmann::json;

// Some tests expect this text to be absent from the log. Those checks would pass without testing
// anything if the wording here no longer matched the logged message.
constexpr const char* kNoHud =
    "DifficultyAdjuster: the level has no HUD to adjust; that step is skipped";
// Serves both as the position written into the scene and as the expected value when the counter is
// left alone, so z must stay 0: Rect() writes only x and y.
const engine::Vector3 kDesignedSoulsPosition{-200, 460, 0};

// Inside the braces each pair starts with a string, which makes nlohmann::json build an object and
// not an array.
json Component(const char* cls, json fields = json::object()) {
    return {{"class", cls}, {"fields", std::move(fields)}};
}

// The id equals the name, so parents and refs can be given as plain names; that needs names to be
// unique within a scene. A null tag or an empty parent leaves its key out.
json Object(const std::string& name, std::vector<json> components = {}, const char* tag = nullptr,
            const std::string& parent = "", bool active = true) {
    json o = {{"id", name}, {"name", name}, {"active", active}, {"components", components}};
    if (tag != nullptr) o["tag"] = tag;
    if (!parent.empty()) o["parent"] = parent;
    return o;
}

json Rect(engine::Vector3 at) {
    return Component("Engine.RectTransform",
                     {{"anchoredPosition", {at.x, at.y}}, {"sizeDelta", {100, 100}}});
}

// A level: two active checkpoints and a switched-off one, a spare adjuster, and the HUD with
// its hearts and souls counter when asked for.
json Level(bool withHud) {
    std::vector<json> objects = {
        Object("Checkpoint A", {}, "Checkpoint"),
        Object("Checkpoint B", {}, "Checkpoint"),
        Object("Checkpoint Off", {}, "Checkpoint", "", false),
        Object("SpareAdjuster", {Component("Assets.Scripts.DifficultyAdjuster")}),
    };
    if (withHud) {
        // These refs point at objects that come later in the list, and both canvas fields share
        // the one Canvas.
        json links = {{"HitPoints", {{"ref", "HitPoints"}}},
                      {"Souls", {{"ref", "Souls"}}},
                      {"CanvasPlayingTransform", {{"ref", "Canvas"}}},
                      {"CanvasPauseTransform", {{"ref", "Canvas"}}}};
        objects.push_back(Object("Canvas", {Component("Engine.Canvas"),
                                            Component("Assets.Scripts.UI.UIController", links)}));
        objects.push_back(Object("HitPoints", {Rect({-760, 460, 0})}, nullptr, "Canvas"));
        objects.push_back(Object("Souls", {Rect(kDesignedSoulsPosition)}, nullptr, "Canvas"));
    }
    return {{"objects", objects}};
}

// The first scene holds the game manager and the adjuster; level 1-1 has a HUD, level 1-2 none.
// The menu holds an object tagged like a checkpoint, which no difficulty touches.
class DifficultyAdjusterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        h.AddScene("MainMenu", json{{"objects", {Object("MenuMark", {}, "Checkpoint")}}}.dump());
        h.AddScene("Loader", R"({"objects": [{"name": "LoadingScreen", "tag": "LoadingScreen"}]})");
        h.AddScene("L1_1", Level(true).dump());
        h.AddScene("L1_2", Level(false).dump());
        // The table names 5 x 10 levels, "L1_1" to "L5_10", but only L1_1 and L1_2 were added as
        // scenes above, so tests can play just those two.
        json chapters = json::array();
        for (int c = 1; c <= 5; ++c) {
            json scenes = json::array();
            for (int l = 1; l <= 10; ++l)
                scenes.push_back("L" + std::to_string(c) + "_" + std::to_string(l));
            chapters.push_back({{"Scenes", scenes}});
        }
        json boot = {{"objects",
                      {Object("GameManager",
                              {Component("Assets.Scripts.InfoLoadManager",
                                         {{"MainMenu", "MainMenu"}, {"Chapters", chapters}})}),
                       Object("Adjuster", {Component("Assets.Scripts.DifficultyAdjuster")})}}};
        h.LoadSceneFromString("Boot", boot.dump());
        h.Step(2);
        ASSERT_NE(InfoLoadManager::Instance.Get(), nullptr);
        ASSERT_NE(DifficultyAdjuster::Instance.Get(), nullptr);

        // What the level looks like when its event arrives, before the adjustment.
        listener = h.Create("Listener");
        // The listener has to outlive the Boot scene, or it would be gone before the switches it
        // is meant to observe.
        engine::DontDestroyOnLoad(listener);
        InfoLoadManager::OnLevelSwitchedDelegate.Add(
            [this](int, int) {
                switched = true;
                scene = engine::SceneManager::ActiveSceneName();
                checkpointsOnArrival = Checkpoints();
            },
            listener);
    }

    void SetDifficulty(int difficulty) {
        InfoLoadManager::Instance->OurInfo->Difficulty = difficulty;
    }

    // Runs frames up to the end of the frame in which OnLevelSwitched arrives.
    void RunToSwitched() {
        // The flag is tested before each step, so the loop stops right after the frame that
        // delivered the event, or after 60 frames without one. Clearing it afterwards makes the
        // next call wait for a new event. A failed ASSERT leaves only this helper; the calling
        // test goes on.
        for (int i = 0; i < 60 && !switched; ++i) h.Step();
        ASSERT_TRUE(switched);
        switched = false;
    }
    void Play(int chapter, int level) {
        InfoLoadManager::Instance->LoadLevel(chapter, level);
        RunToSwitched();
    }

    // The tag search passes over switched-off objects, so an untouched level gives 2, not 3.
    static int Checkpoints() {
        return static_cast<int>(engine::GameObject::FindGameObjectsWithTag("Checkpoint").size());
    }
    static bool HeartsShown() { return engine::GameObject::Find("HitPoints") != nullptr; }
    // The result of Find is dereferenced directly, so the counter must exist and be active when
    // this is called.
    static engine::Vector3 SoulsPosition() {
        return engine::GameObject::Find("Souls")
            ->GetComponent<engine::RectTransform>()
            ->AnchoredPosition3D();
    }

    engine::testing::Harness h{{.assetsDirectory = PLATFORMER_ASSETS_DIR}};
    engine::GameObject* listener = nullptr;
    bool switched = false;
    std::string scene;
    // -1 means that no event has arrived yet, which differs from a level that arrived with 0
    // checkpoints.
    int checkpointsOnArrival = -1;
};

TEST_F(DifficultyAdjusterTest, EachDifficultyShapesTheLevelAtTheEndOfItsSwitchFrame) {
    struct Case {
        int difficulty;
        bool heartsShown;
        engine::Vector3 souls;
        int checkpoints;  // the switched-off one always stays
    };
    const Case cases[] = {
        {0, false, DifficultyAdjuster::SoulsCounterPosition, 3},
        {1, true, kDesignedSoulsPosition, 3},
        {2, false, DifficultyAdjuster::SoulsCounterPosition, 1},
        // Not a value of the game: nothing is adjusted.
        {5, true, kDesignedSoulsPosition, 3},
    };
    // All cases share one harness. Each Play loads the level afresh, so the checkpoints taken away
    // by difficulty 2 are back for the case after it.
    for (const Case& c : cases) {
        SCOPED_TRACE("difficulty " + std::to_string(c.difficulty));
        SetDifficulty(c.difficulty);
        Play(1, 1);
        EXPECT_EQ(scene, "L1_1");
        EXPECT_EQ(checkpointsOnArrival, 2);
        EXPECT_EQ(HeartsShown(), c.heartsShown);
        ASSERT_NE(engine::GameObject::Find("Souls"), nullptr);
        EXPECT_EQ(SoulsPosition(), c.souls);
        // Walks every engine object because the tag search would miss the inactive checkpoint. For
        // difficulty 2 this gives 1 in total and 0 active: the two active checkpoints were
        // destroyed, not just switched off.
        int all = 0;
        for (const auto& go : engine::Engine::Current().Objects()) {
            all += go->IsAlive() && go->CompareTag("Checkpoint") ? 1 : 0;
        }
        EXPECT_EQ(all, c.checkpoints);
        EXPECT_EQ(Checkpoints(), c.checkpoints - 1);
        // The level's own copy of the adjuster gave way to the first one.
        EXPECT_EQ(engine::GameObject::Find("SpareAdjuster"), nullptr);
        EXPECT_EQ(DifficultyAdjuster::Instance->GetGameObject()->Name(), "Adjuster");
    }

    // A change during the level waits for the next level.
    SetDifficulty(1);
    Play(1, 1);
    // Had the change acted at once, the five frames would end with 0 checkpoints and no hearts.
    SetDifficulty(2);
    h.Step(5);
    EXPECT_EQ(Checkpoints(), 2);
    EXPECT_TRUE(HeartsShown());
    EXPECT_FALSE(h.Log().Contains(kNoHud));
}

TEST_F(DifficultyAdjusterTest, TheMainMenuIsLeftAlone) {
    SetDifficulty(2);
    Play(1, 1);
    // The pair (-1, -1) leads to the main menu. Difficulty stays at 2, the value that removes
    // checkpoints in a level, so a surviving MenuMark means something.
    InfoLoadManager::Instance->LoadLevel(-1, -1);
    RunToSwitched();
    EXPECT_EQ(scene, "MainMenu");
    h.Step(3);
    EXPECT_NE(engine::GameObject::Find("MenuMark"), nullptr);
    EXPECT_FALSE(h.Log().Contains(kNoHud));
}

TEST_F(DifficultyAdjusterTest, ARestartedLevelIsAdjustedAgain) {
    SetDifficulty(2);
    Play(1, 1);
    // Without this check, the 2 seen on arrival after the restart could also come from a first
    // adjustment that never happened.
    ASSERT_EQ(Checkpoints(), 0);
    InfoLoadManager::Instance->ReloadCurrentLevel();
    RunToSwitched();
    // The event met the restarted level, whose checkpoints go in the same frame.
    EXPECT_EQ(checkpointsOnArrival, 2);
    EXPECT_EQ(Checkpoints(), 0);
    EXPECT_FALSE(HeartsShown());
    EXPECT_EQ(SoulsPosition(), DifficultyAdjuster::SoulsCounterPosition);
}

TEST_F(DifficultyAdjusterTest, ALevelWithoutHudKeepsTheRestOfItsAdjustment) {
    SetDifficulty(2);
    Play(1, 2);
    EXPECT_EQ(h.Log().Count(kNoHud), 1);
    EXPECT_EQ(Checkpoints(), 0);
    SetDifficulty(1);
    Play(1, 2);
    // The count adds up over the whole test, so 1 here means that the second play logged nothing
    // new.
    EXPECT_EQ(h.Log().Count(kNoHud), 1);
    EXPECT_EQ(Checkpoints(), 2);
}

}  // namespace
}  // namespace game
