/*
 * Tests achievement rules from preparation to report. A manager started by a loaded scene prepares
 * the rule assets in its array; each rule keeps a flag in the preferences and listens to level
 * events while that flag is 0. A matching event stores 1, logs the unlock, sends a report if the
 * client is signed in, and retires the rule. The fixture gives each launch its own engine,
 * preferences and fake game services. Stored values and the client have to be set up before the
 * manager starts, because the rules read them at that moment.
 */
#include "game/services/achievement_manager.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/services/fake_game_services.hpp"
#include "engine/testing/harness.hpp"
#include "game/foundation/info_load_manager.hpp"
#include "game/services/api_manager.hpp"
#include "game/services/game_fact.hpp"

namespace game {
namespace {

// Unlocks at the first won level.
class WinRule : public GameFact {
    ENGINE_CLASS(WinRule)
  public:
    WinRule() : GameFact(ConditionEvent::NoMoreGuns) {}
    // Counts the call before the flag is checked, so `prepared` also rises for a rule that was
    // unlocked earlier. The handlers are added only when PrepareUnlockFlag() returns true; with a
    // stored 1 it returns false and `heard` stays 0.
    void PrepareEvent() override {
        ++prepared;
        if (!PrepareUnlockFlag()) return;
        InfoLoadManager::OnLevelFinishedDelegate.Add(this, &WinRule::HandleLevelFinished);
        InfoLoadManager::OnLevelSwitchedDelegate.Add(this, &WinRule::HandleLevelSwitched);
    }
    void HandleLevelFinished(int, int) {
        ++heard;
        Unlock();
    }
    // Counts without unlocking. This second subscription lets a test show that retiring ends both
    // of them, not just the one whose handler caused the unlock.
    void HandleLevelSwitched(int, int) { ++heard; }
    int prepared = 0;
    int heard = 0;
};
ENGINE_REGISTER(WinRule, "Tests.WinRule", "Assets.Scripts.Achievements.GameFact");
void WinRule::Reflect(engine::ClassBuilder<WinRule>&) {}

// One object per chapter, with its own key and the report that carries the chapter; it keeps a
// counter of its own that only the first preparation writes.
class ChapterRule : public GameFact {
    ENGINE_CLASS(ChapterRule)
  public:
    ChapterRule() : GameFact(ConditionEvent::ChapterCompleted) {}
    // Filled from the asset's "Chapter" field. It selects the event to react to, the preference
    // key and the number in the report, so these three always agree.
    int Chapter = 0;
    void PrepareEvent() override {
        if (!PrepareUnlockFlag()) return;
        InfoLoadManager::OnLevelFinishedDelegate.Add(this, &ChapterRule::HandleLevelFinished);
    }
    void HandleLevelFinished(int chapter, int) {
        if (chapter == Chapter) Unlock();
    }

  protected:
    // The chapter is part of the key, since objects of this class share one condition type and
    // would otherwise share one flag. Chapter 3 gives "ChapterCompleted3".
    std::string UnlockKey() const override { return "ChapterCompleted" + std::to_string(Chapter); }
    void Report() override {
        AchievementManager::Instance->GiveAchievementThroughAPIs(conditionType, Chapter,
                                                                 AndroidAchievementKey);
    }
    // Belongs to the creation of the key and not to every preparation; otherwise each launch would
    // set the counter back to 0.
    void OnUnlockKeyCreated() override { engine::Prefs::SetInt("ChapterCounter", 0); }
};
ENGINE_REGISTER(ChapterRule, "Tests.ChapterRule", "Assets.Scripts.Achievements.GameFact");
void ChapterRule::Reflect(engine::ClassBuilder<ChapterRule>& c) {
    c.Field("Chapter", &ChapterRule::Chapter);
}

// A data asset that does not derive from GameFact, used to fill an array entry which the manager
// has to refuse.
class NotARule : public engine::DataAsset {
    ENGINE_CLASS(NotARule)
};
ENGINE_REGISTER(NotARule, "Tests.NotARule", "Engine.DataAsset");
void NotARule::Reflect(engine::ClassBuilder<NotARule>&) {}

// The array entries are resource names that the Launch constructor registers, so a Launch must
// exist before this scene is loaded.
constexpr const char* kManagerScene = R"({"objects": [{"name": "Achievements", "components": [
    {"class": "Assets.Scripts.Achievements.AchievementManager",
     "fields": {"GameFactsArray": ["Facts/Win", "Facts/Chapter3"]}}]}]})";

// One launch of the game: its own engine, preferences and game services.
struct Launch {
    // `stored` stands for the preferences left by an earlier run. A key missing from the map stays
    // missing, which the rules treat as a first launch.
    explicit Launch(const std::map<std::string, int>& stored = {}, bool withSettings = true)
        : h(Options(withSettings)) {
        engine::GameServices::Install(services);
        for (const auto& [key, value] : stored) h.Prefs().SetInt(key, value);
        h.AddResource("Facts/Win", R"({"class": "Tests.WinRule", "fields": {
            "AndroidAchievementKey": "achievement_no_more_guns", "ConsequenceID": "no guns"}})");
        h.AddResource("Facts/Chapter3", R"({"class": "Tests.ChapterRule", "fields": {
            "AndroidAchievementKey": "achievement_wasteland", "Chapter": 3}})");
        h.AddResource("Facts/Other", R"({"class": "Tests.NotARule"})");
    }
    // Static because the constructor calls it in its initializer list, before `h` exists.
    static engine::testing::Harness::Options Options(bool withSettings) {
        engine::testing::Harness::Options o;
        if (withSettings) o.assetsDirectory = PLATFORMER_ASSETS_DIR;
        return o;
    }

    APIManager* CreateClient() { return h.Create("APIManager")->AddComponent<APIManager>(); }
    // Steps three frames so that the sign-in is answered before the caller starts a manager. The
    // check is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
    // value.
    APIManager* SignedInClient() {
        APIManager* client = CreateClient();
        h.Step(3);
        EXPECT_TRUE(client->Initialized);
        return client;
    }
    // Loads a scene with a manager over `scene` and runs its start.
    AchievementManager* StartManager(const char* scene = kManagerScene) {
        // Returns the shared instance, which is not always the manager of the scene just loaded:
        // if an earlier one is still alive, that one is returned.
        h.LoadSceneFromString("Menu", scene);
        h.Step();
        return AchievementManager::Instance.Get();
    }
    // The tests read their counters from this object, so it has to be the same one the manager
    // prepared. The returned raw pointer does not keep the asset alive.
    WinRule* Win() { return static_cast<WinRule*>(engine::LoadDataAsset("Facts/Win").get()); }
    ChapterRule* Chapter3() {
        return static_cast<ChapterRule*>(engine::LoadDataAsset("Facts/Chapter3").get());
    }
    std::vector<std::string> ReportedIds() const {
        std::vector<std::string> ids;
        for (const auto& r : services->Reports()) ids.push_back(r.Id);
        return ids;
    }

    // Declared before `h`, so it is built first and destroyed after the harness.
    std::shared_ptr<engine::FakeGameServices> services =
        std::make_shared<engine::FakeGameServices>();
    engine::testing::Harness h;
};

TEST(AchievementManagerTest, FirstLaunchWritesEveryKeyWithZeroAndAnUnlockStoresReportsAndRetires) {
    Launch launch;
    launch.SignedInClient();
    AchievementManager* manager = launch.StartManager();
    ASSERT_NE(manager, nullptr);
    auto& prefs = launch.h.Prefs();
    // The default of -1 tells a missing key from a stored 0, so these checks prove that the zeros
    // were really written.
    EXPECT_EQ(prefs.GetInt("NoMoreGuns", -1), 0);
    EXPECT_EQ(prefs.GetInt("ChapterCompleted3", -1), 0);
    EXPECT_EQ(prefs.GetInt("ChapterCounter", -1), 0);
    EXPECT_FALSE(launch.Win()->Retired());
    EXPECT_EQ(launch.h.Log().Count("anlocking achievement NoMoreGuns"), 0);

    // Chapter 2 is enough for the win rule, which ignores the numbers, but the chapter rule
    // compares 2 with its 3 and keeps watching.
    InfoLoadManager::OnLevelFinishedDelegate.Raise(2, 4);
    EXPECT_EQ(prefs.GetInt("NoMoreGuns", -1), 1);
    EXPECT_EQ(launch.h.Log().Count("anlocking achievement NoMoreGuns"), 1);
    EXPECT_TRUE(launch.Win()->Retired());
    EXPECT_FALSE(launch.Chapter3()->Retired());  // another chapter
    launch.h.Step();
    EXPECT_EQ(launch.ReportedIds(), std::vector<std::string>{"achievement_no_more_guns"});

    // Retired: no handler of the rule acts again, on either event.
    InfoLoadManager::OnLevelFinishedDelegate.Raise(3, 10);
    InfoLoadManager::OnLevelSwitchedDelegate.Raise(3, -1);
    // The one call counted is the first raise; neither the second finished level nor the level
    // switch reached the retired rule.
    EXPECT_EQ(launch.Win()->heard, 1);
    EXPECT_EQ(launch.h.Log().Count("anlocking achievement NoMoreGuns"), 1);
    EXPECT_EQ(prefs.GetInt("ChapterCompleted3", -1), 1);
    EXPECT_EQ(launch.h.Log().Count("anlocking achievement ChapterCompleted3"), 1);
    EXPECT_TRUE(launch.Chapter3()->Retired());
    launch.h.Step();
    EXPECT_EQ(launch.ReportedIds(), (std::vector<std::string>{"achievement_no_more_guns",
                                                              "achievement_wasteland"}));
}

TEST(AchievementManagerTest, AtLaunchTheStoredFlagDecidesBetweenReportingAndWatching) {
    // SigningInWith creates the client but runs no frame before the manager starts, so the sign-in
    // is still open when the rules are prepared.
    enum class Client { SignedInBefore, SigningInWith, None };
    struct Case {
        const char* name;
        int stored;  // -1: no key
        Client client;
        bool reported;
        bool watching;
    };
    const Case cases[] = {
        {"unlocked earlier, client signed in", 1, Client::SignedInBefore, true, false},
        {"unlocked earlier, sign-in not answered yet", 1, Client::SigningInWith, false, false},
        {"unlocked earlier, no client", 1, Client::None, false, false},
        {"watching since an earlier run", 0, Client::SignedInBefore, false, true},
        {"first launch", -1, Client::SignedInBefore, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, int> stored;
        if (c.stored >= 0) stored["NoMoreGuns"] = c.stored;
        Launch launch(stored);
        if (c.client == Client::SignedInBefore) launch.SignedInClient();
        if (c.client == Client::SigningInWith) launch.CreateClient();
        launch.StartManager();
        launch.h.Step(3);

        // A stored 1 logs the unlock again at launch whether or not a client can report it; a
        // stored 0 or a missing key logs nothing.
        EXPECT_EQ(launch.h.Log().Count("anlocking achievement NoMoreGuns"), c.stored == 1 ? 1 : 0);
        EXPECT_EQ(launch.ReportedIds(),
                  c.reported ? std::vector<std::string>{"achievement_no_more_guns"}
                             : std::vector<std::string>{});
        EXPECT_EQ(launch.Win()->Retired(), !c.watching);
        EXPECT_EQ(launch.h.Prefs().GetInt("NoMoreGuns", -1), c.stored == 1 ? 1 : 0);

        // Raised after the launch checks, to show through `heard` whether the rule really
        // subscribed.
        InfoLoadManager::OnLevelFinishedDelegate.Raise(1, 1);
        EXPECT_EQ(launch.Win()->heard, c.watching ? 1 : 0);
    }
}

// The inner block ends the first launch before the second begins, and only the copied flag passes
// between them.
TEST(AchievementManagerTest, UnlockWhileSignedOutIsKeptAndReportedAtALaterSignedInLaunch) {
    std::map<std::string, int> stored;
    {
        Launch launch;
        launch.services->SetSignInResult(false);
        launch.CreateClient();
        launch.h.Step(3);
        launch.StartManager();
        InfoLoadManager::OnLevelFinishedDelegate.Raise(1, 2);
        launch.h.Step(2);
        EXPECT_EQ(launch.h.Log().Count("anlocking achievement NoMoreGuns"), 1);
        EXPECT_TRUE(launch.ReportedIds().empty());
        // Looks at requests as well as results: while signed out, no report is even attempted.
        EXPECT_EQ(launch.services->RequestCount(engine::FakeGameServices::Call::ReportProgress), 0);
        stored["NoMoreGuns"] = launch.h.Prefs().GetInt("NoMoreGuns", -1);
    }
    EXPECT_EQ(stored["NoMoreGuns"], 1);
    Launch next(stored);
    next.SignedInClient();
    next.StartManager();
    next.h.Step();
    EXPECT_EQ(next.ReportedIds(), std::vector<std::string>{"achievement_no_more_guns"});
}

TEST(AchievementManagerTest, ALaterManagerDestroysItselfAndEachRuleIsPreparedOncePerRun) {
    Launch launch;
    AchievementManager* first = launch.StartManager();
    // Taken before the second load, to check afterwards that the first manager's object outlived
    // its scene.
    engine::GameObject* firstObject = first->GetGameObject();
    launch.h.LoadSceneFromString("Level", kManagerScene);
    launch.h.Step(2);
    EXPECT_EQ(AchievementManager::Instance.Get(), first);
    EXPECT_TRUE(firstObject->IsAlive());
    EXPECT_EQ(engine::FindObjectsOfType<AchievementManager>().size(), 1u);
    // The second scene names the same rules, yet the count stays 1, so the manager that gives way
    // does not prepare them again.
    EXPECT_EQ(launch.Win()->prepared, 1);
    InfoLoadManager::OnLevelFinishedDelegate.Raise(1, 1);
    EXPECT_EQ(launch.Win()->heard, 1);
}

TEST(AchievementManagerTest, EmptyAndForeignEntriesAreLoggedAndSkipped) {
    Launch launch({}, /*withSettings=*/false);
    launch.SignedInClient();
    launch.StartManager(R"({"objects": [{"name": "Achievements", "components": [
        {"class": "Assets.Scripts.Achievements.AchievementManager",
         "fields": {"GameFactsArray": [null, "Facts/Other", "Facts/Win"]}}]}]})");
    EXPECT_TRUE(launch.h.Log().Contains("AchievementManager: entry 0 of GameFactsArray is empty"));
    EXPECT_TRUE(launch.h.Log().Contains(
        "AchievementManager: entry 1 of GameFactsArray is not an achievement rule"));
    // The valid rule comes last in the array, so this also proves that a bad entry is skipped
    // without ending the loop.
    EXPECT_EQ(launch.Win()->prepared, 1);

    // The rule's asset carries the identifier: no settings file is needed to report it.
    InfoLoadManager::OnLevelFinishedDelegate.Raise(1, 1);
    launch.h.Step();
    EXPECT_EQ(launch.ReportedIds(), std::vector<std::string>{"achievement_no_more_guns"});
    EXPECT_EQ(launch.h.Prefs().GetInt("NoMoreGuns", -1), 1);
}

TEST(GameFactTest, BaseLogsVirtualNamesItselfAndDestructionRetiresAtTheEndOfTheFrame) {
    Launch launch;
    auto base = std::make_shared<GameFact>();
    base->PrepareEvent();
    // Compares the whole log, so this must run before anything else in the test writes a line.
    EXPECT_EQ(launch.h.Log().Lines(), std::vector<std::string>{"virtual"});
    EXPECT_EQ(base->ConditionType(), GameFact::ConditionEvent::FirstBossDefeated);

    WinRule* rule = launch.Win();
    // The last part of the name is the asset's ConsequenceID.
    EXPECT_EQ(rule->Name(), "WinRule;GiveAchievement;no guns");
    EXPECT_EQ(rule->ConditionType(), GameFact::ConditionEvent::NoMoreGuns);

    // Needed only as a running component to drive the sequence; its own array is left empty.
    auto* host = launch.h.Create("Host")->AddComponent<AchievementManager>();
    host->StartSequence(rule->Destruction());
    // Starting the sequence does not retire the rule yet; that takes the following step.
    EXPECT_FALSE(rule->Retired());
    launch.h.Step();
    EXPECT_TRUE(rule->Retired());
}

}  // namespace
}  // namespace game
