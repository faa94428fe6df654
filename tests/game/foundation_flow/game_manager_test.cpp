/*
 * Runs the game manager frame by frame through start-up, cloud merge, level loads, wins and
 * restarts, and checks what each leaves in the preferences, the cloud slot, the log and the list
 * of raised events. Most tests share a fixture with in-memory scenes and fake game services whose
 * answers can be held back and released, so a test chooses the order of sign-in, cloud load and
 * scene load. A test boots a scene holding the manager, steps until the start-up work is done,
 * then calls the manager and steps again. The last two tests use a slot on disk and the shipped
 * scenes instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/text_format.hpp"
#include "engine/services/fake_game_services.hpp"
#include "engine/services/local_game_services.hpp"
#include "engine/testing/harness.hpp"
#include "game/foundation/audio_manager.hpp"
#include "game/foundation/info_load_manager.hpp"
#include "game/foundation/progress_store.hpp"
#include "game/foundation/utils.hpp"
#include "game/services/api_manager.hpp"
#include "tests/engine/helpers/test_environment.hpp"

namespace game {
namespace {

using Call = engine::FakeGameServices::Call;
using nlohmann::json;

// Chapters and levels count from 1 here, as in LoadLevel, while the record and the preference keys
// count from 0: level 1-2 is scene L1_2 and key Chapter0Level1.
std::string LevelSceneName(int chapter, int level) {
    return "L" + std::to_string(chapter) + "_" + std::to_string(level);
}
// Name of the one object in that level's scene, by which a test can recognise the loaded level.
std::string LevelMarker(int chapter, int level) {
    return "Level " + std::to_string(chapter) + "-" + std::to_string(level);
}

// A record whose stars are spread over the first levels: `levels` levels with `each` stars.
SavedGame Progress(int levels, int each) {
    SavedGame record;
    // Fills chapter after chapter, ten levels each: Progress(11, 1) sets all of Chapters[0] and
    // the first level of Chapters[1], 11 stars in total. More than 50 levels would index past the
    // last chapter.
    for (int i = 0; i < levels; ++i)
        record.Chapters[static_cast<std::size_t>(i / 10)].Stars[static_cast<std::size_t>(i % 10)] =
            each;
    return record;
}

std::shared_ptr<SavedGame> Read(const std::vector<std::uint8_t>& bytes) {
    return Utils::RawDeserializeEx(bytes);
}

// The first scene: the manager, and the game-services client and the audio manager when asked
// for.
json BootScene(bool withClient, bool withAudio = false) {
    // The manager takes its level scenes from this data, so the names must match those the fixture
    // adds: Chapters[0].Scenes[1] is L1_2.
    json chapters = json::array();
    for (int c = 1; c <= 5; ++c) {
        json scenes = json::array();
        for (int l = 1; l <= 10; ++l) scenes.push_back(LevelSceneName(c, l));
        chapters.push_back({{"Scenes", scenes}});
    }
    json objects = json::array();
    if (withAudio) {
        objects.push_back({{"name", "Audio"},
                           {"components", {{{"class", "Assets.Scripts.Audio.AudioManager"}}}}});
    }
    objects.push_back({{"name", "GameManager"},
                       {"components",
                        {{{"class", "Assets.Scripts.InfoLoadManager"},
                          {"fields", {{"MainMenu", "MainMenu"}, {"Chapters", chapters}}}}}}});
    if (withClient) {
        objects.push_back(
            {{"name", "APIManager"}, {"components", {{{"class", "Assets.Scripts.APIManager"}}}}});
    }
    return {{"objects", objects}};
}

// The first scene (the manager, with or without the game-services client), the main menu, the
// loading scene, the trailer and a small scene per level, all in memory. Level events are
// recorded with the scene that is active when they arrive.
class GameManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Installed before a test boots its first scene, so the client signs in against the fake.
        engine::GameServices::Install(fake);
        h.AddScene("MainMenu", R"({"objects": [{"name": "Menu"}]})");
        h.AddScene("Trailer", R"({"objects": [{"name": "Trailer"}]})");
        // The panel starts inactive, so a panel seen active later has been switched on at run
        // time.
        h.AddScene("Loader", R"({"objects": [
            {"id": 1, "name": "LoadingScreen", "tag": "LoadingScreen"},
            {"id": 2, "name": "LoadingPanel", "parent": 1, "active": false}]})");
        for (int c = 1; c <= 5; ++c) {
            for (int l = 1; l <= 10; ++l) {
                // The extra pair of braces makes nlohmann build an array holding one object, not
                // just the object.
                json scene = {{"objects", {{{"name", LevelMarker(c, l)}}}}};
                h.AddScene(LevelSceneName(c, l), scene.dump());
            }
        }
        listener = h.Create("Listener");
        // Owner of the subscriptions below. The tests replace the scene several times, and an
        // ordinary object would go with its scene, so this one is made persistent.
        engine::DontDestroyOnLoad(listener);
        // The scene name shows when an event arrives: switch comes while the old scene is still
        // active, switched once the new one is.
        InfoLoadManager::OnLevelSwitchDelegate.Add(
            [this] { events.push_back("switch @" + engine::SceneManager::ActiveSceneName()); },
            listener);
        InfoLoadManager::OnLevelSwitchedDelegate.Add(
            [this](int c, int l) {
                events.push_back("switched " + std::to_string(c) + " " + std::to_string(l) + " @" +
                                 engine::SceneManager::ActiveSceneName());
            },
            listener);
        InfoLoadManager::OnLevelFinishedDelegate.Add(
            [this](int c, int l) {
                events.push_back("finished " + std::to_string(c) + " " + std::to_string(l));
            },
            listener);
    }

    void Boot(bool withClient = true) {
        h.LoadSceneFromString("Boot", BootScene(withClient).dump());
    }
    // Boots with the client and runs until the first cloud merge has run.
    void BootAndMerge() {
        Boot(true);
        // Eight frames cover the sign-in, the cloud load and the merge; the check below fails if
        // neither outcome has been logged by then.
        h.Step(8);
        ASSERT_TRUE(h.Log().Contains("Error loading save game") ||
                    h.Log().Count("Loaded save game from test services") == 1);
    }
    InfoLoadManager* Manager() { return InfoLoadManager::Instance.Get(); }
    // Loads a level and runs until its switched event.
    void PlayLevel(int chapter, int level) {
        Manager()->LoadLevel(chapter, level);
        // Fifteen frames are enough to pass through the loading scene into the level. A failure of
        // the fatal check below leaves this helper, not the test that called it.
        h.Step(15);
        ASSERT_EQ(events.back(), "switched " + std::to_string(chapter) + " " +
                                     std::to_string(level) + " @" + LevelSceneName(chapter, level));
    }
    void StoreLocalProgress(const SavedGame& record) { ProgressStore::SavePrefsLevelsInfo(record); }
    // These tests do not store -100, so a missing key cannot pass for a stored 0 or -1.
    int StoredInt(const std::string& key) { return h.Prefs().GetInt(key, -100); }

    // The level waits behind the loading scene; its event waits for the sign-in's answer.
    void LevelDuringSignIn(bool signInSucceeds) {
        // Held before the boot, because the sign-in starts with the scene and could otherwise be
        // answered before the level is chosen.
        fake->Hold(Call::Authenticate);
        fake->SetSignInResult(signInSucceeds);
        h.LoadSceneFromString("Boot", BootScene(true).dump());
        h.Step();
        // Drops what the start-up may have raised, so the list holds just what LoadLevel causes.
        events.clear();
        InfoLoadManager::Instance->LoadLevel(2, 5);
        // The switch event is raised inside LoadLevel, before another frame has run.
        EXPECT_EQ(events, std::vector<std::string>{"switch @Boot"});

        // Becomes true when one frame in the loading scene shows the panel; later frames cannot
        // clear it.
        bool panelShown = false;
        std::vector<int> percents;
        for (int i = 0; i < 30; ++i) {
            h.Step();
            const std::string& scene = engine::SceneManager::ActiveSceneName();
            if (scene == "Loader")
                panelShown |= engine::GameObject::Find("LoadingPanel") != nullptr;
            // The operation can be null, in which case the frame adds no reading. Adding 0.5
            // before the cast rounds to the nearest percent, so a float just under 0.9 gives 90
            // and not 89.
            if (auto& load = InfoLoadManager::Instance->AsyncOperation)
                percents.push_back(static_cast<int>(load->Progress() * 100 + 0.5f));
        }
        EXPECT_TRUE(panelShown);
        ASSERT_FALSE(percents.empty());
        EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
        // The scene load itself completes while the sign-in is still open; the switched event
        // alone stays behind.
        EXPECT_EQ(percents.back(), 100);
        EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "L2_5");
        EXPECT_EQ(events, std::vector<std::string>{"switch @Boot"});

        // Success and failure both end the wait: after either answer the event arrives within
        // three frames.
        fake->Release(Call::Authenticate);
        h.Step(3);
        EXPECT_EQ(events, (std::vector<std::string>{"switch @Boot", "switched 2 5 @L2_5"}));
        EXPECT_EQ(InfoLoadManager::Instance->CurrentChapter, 2);
        EXPECT_EQ(InfoLoadManager::Instance->CurrentLevel, 5);
    }

    engine::testing::Harness h;
    std::shared_ptr<engine::FakeGameServices> fake = std::make_shared<engine::FakeGameServices>();
    engine::GameObject* listener = nullptr;
    std::vector<std::string> events;
};

TEST_F(GameManagerTest, FirstLaunchOnAnEmptyStore) {
    Boot(false);
    h.Step(5);
    InfoLoadManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->OurInfo, nullptr);
    EXPECT_EQ(*manager->OurInfo, SavedGame{});
    EXPECT_EQ(manager->OurInfo->Difficulty, 1);
    EXPECT_EQ(StoredInt("Chapter4Level9"), 0);
    EXPECT_EQ(StoredInt("Difficulty"), 1);
    // Chapter and level -1 mean that no level is active. With no client in the scene, the event
    // comes without a sign-in.
    EXPECT_EQ(events, std::vector<std::string>{"switched -1 -1 @Boot"});
    EXPECT_EQ(engine::QualitySettings::VSyncCount(), 0);
    EXPECT_EQ(engine::Application::TargetFrameRate(), 30);
    EXPECT_EQ(engine::Screen::SleepTimeout(), engine::Screen::kNeverSleep);
    EXPECT_TRUE(manager->GetGameObject()->IsPersistent());

    // A manager in a later scene gives way to the first.
    h.LoadSceneFromString("Again", BootScene(false).dump());
    h.Step(2);
    // One manager remains, the same object as before, and the newcomer raises no start event of
    // its own.
    EXPECT_EQ(Manager(), manager);
    EXPECT_EQ(engine::FindObjectsOfType<InfoLoadManager>().size(), 1u);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(GameManagerTest, CloudWithAsManyStarsIsAdoptedWithItsVolumes) {
    StoreLocalProgress(Progress(4, 3));  // 12 stars on four levels
    SavedGame cloud = Progress(6, 2);    // 12 stars on six levels
    cloud.MusicValue = 0.25f;
    cloud.SoundValue = 0.75f;
    cloud.Difficulty = 2;
    fake->SlotNamed("save").Data = Utils::RawSerializeEx(&cloud).Bytes;

    BootAndMerge();
    h.Step(3);
    EXPECT_TRUE(h.Log().Contains("Loaded save game from test services"));
    // A tie of 12 stars goes to the cloud. Its record is taken whole, not level by level: the
    // first level had 3 stars locally and now has the cloud's 2.
    EXPECT_EQ(*Manager()->OurInfo, cloud);
    EXPECT_EQ(StoredInt("Chapter0Level5"), 2);
    EXPECT_EQ(StoredInt("Chapter0Level0"), 2);
    EXPECT_EQ(StoredInt("Difficulty"), 2);
    // The volumes have preference keys of their own, outside those the progress store writes, so
    // adopting them takes a separate step.
    EXPECT_EQ(h.Prefs().GetFloat("MusicVolume", -1), 0.25f);
    EXPECT_EQ(h.Prefs().GetFloat("SoundVolume", -1), 0.75f);
    // Adoption also writes the record back to the slot.
    ASSERT_FALSE(fake->Commits().empty());
    EXPECT_EQ(*Read(fake->SlotNamed("save").Data), cloud);
    EXPECT_TRUE(h.Log().Contains("api game saved as True"));
}

TEST_F(GameManagerTest, AdoptedVolumesGoThroughTheAudioManager) {
    SavedGame cloud = Progress(1, 1);
    cloud.MusicValue = 0.25f;
    cloud.SoundValue = 0.75f;
    fake->SlotNamed("save").Data = Utils::RawSerializeEx(&cloud).Bytes;
    std::vector<std::string> changes;
    // Both subscriptions come before the boot, so the volumes set at start-up are caught as well
    // as the cloud's.
    AudioManager::OnMusicVolumeChangedDelegate.Add(
        [&](float v) { changes.push_back("music " + engine::ToText(v)); }, listener);
    AudioManager::OnSoundVolumeChangedDelegate.Add(
        [&](float v) { changes.push_back("sound " + engine::ToText(v)); }, listener);

    h.LoadSceneFromString("Boot", BootScene(true, true).dump());
    h.Step(10);
    // First the start values 0.5 and 1, then the cloud's. The second pair shows that the merge
    // goes through the audio manager and does not just change the preferences.
    EXPECT_EQ(changes,
              (std::vector<std::string>{"music 0.5", "sound 1", "music 0.25", "sound 0.75"}));
    EXPECT_EQ(AudioManager::Instance->MusicVolume(), 0.25f);
    EXPECT_EQ(AudioManager::Instance->SoundVolume(), 0.75f);
    EXPECT_EQ(h.Prefs().GetFloat("MusicVolume", -1), 0.25f);
    EXPECT_EQ(*Read(fake->SlotNamed("save").Data), cloud);
}

TEST_F(GameManagerTest, CloudWithFewerStarsGetsTheLocalRecord) {
    StoreLocalProgress(Progress(4, 3));  // 12
    SavedGame cloud = Progress(11, 1);   // 11
    cloud.MusicValue = 0.1f;
    fake->SlotNamed("save").Data = Utils::RawSerializeEx(&cloud).Bytes;

    BootAndMerge();
    h.Step(3);
    // 12 local stars beat 11, so nothing of the cloud record is kept, its music volume of 0.1
    // included.
    EXPECT_EQ(*Manager()->OurInfo, Progress(4, 3));
    // A single upload replaces the weaker cloud record.
    ASSERT_EQ(fake->Commits().size(), 1u);
    EXPECT_EQ(*Read(fake->Commits()[0].Data), Progress(4, 3));
    EXPECT_FALSE(h.Prefs().HasKey("MusicVolume"));
    EXPECT_EQ(StoredInt("Chapter0Level3"), 3);
}

TEST_F(GameManagerTest, EmptyCloudSlotKeepsTheLocalRecord) {
    StoreLocalProgress(Progress(2, 3));
    BootAndMerge();
    // An empty slot is logged as a failed load, and the local record is not uploaded in its place
    // at this point.
    EXPECT_TRUE(h.Log().Contains("Error loading save game"));
    EXPECT_EQ(*Manager()->OurInfo, Progress(2, 3));
    EXPECT_TRUE(fake->Commits().empty());
}

TEST_F(GameManagerTest, MenuAfterChapterThreeComesWithoutTheLoadingScene) {
    Boot(false);
    h.Step();
    PlayLevel(3, 4);
    events.clear();

    // The pair -1, -1 asks for the main menu.
    Manager()->LoadLevel(-1, -1);
    EXPECT_EQ(events, std::vector<std::string>{"switch @L3_4"});
    std::vector<std::string> scenes;
    // The scene is noted after each frame, so even one frame in the loading scene would show in
    // the list.
    for (int i = 0; i < 5; ++i) {
        h.Step();
        scenes.push_back(engine::SceneManager::ActiveSceneName());
    }
    // The level becomes -1 but the chapter stays 3, so a listener in the menu learns which chapter
    // the player came from.
    EXPECT_EQ(events, (std::vector<std::string>{"switch @L3_4", "switched 3 -1 @MainMenu"}));
    EXPECT_EQ(scenes, std::vector<std::string>(5, "MainMenu"));
    EXPECT_EQ(Manager()->CurrentChapter, 3);
    EXPECT_EQ(Manager()->CurrentLevel, -1);
}

TEST_F(GameManagerTest, LevelChosenDuringASignInThatSucceedsWaitsForIt) {
    LevelDuringSignIn(true);
}

TEST_F(GameManagerTest, LevelChosenDuringASignInThatFailsWaitsForIt) {
    LevelDuringSignIn(false);
    EXPECT_TRUE(h.Log().Contains("authenticate fail"));
}

TEST_F(GameManagerTest, LevelCompletedKeepsTheBetterGradeRaisesTheEventThenSaves) {
    BootAndMerge();
    PlayLevel(1, 2);
    // Differs from the 0 expected below, so an event that is not raised fails the check.
    int storedWhenRaised = -1;
    InfoLoadManager::OnLevelFinishedDelegate.Add(
        [&](int, int) { storedWhenRaised = StoredInt("Chapter0Level1"); }, listener);
    events.clear();
    const auto commitsBefore = fake->Commits().size();

    // The first argument is the stars, the second the points.
    Manager()->LevelCompleted(3, 1);
    EXPECT_EQ(storedWhenRaised, 0);  // the event comes before the progress is stored
    EXPECT_EQ(StoredInt("Chapter0Level1"), 3);
    // Stars and points are compared separately: 2 stars do not replace 3, while 4 points replace
    // 1.
    Manager()->LevelCompleted(2, 4);
    EXPECT_EQ(Manager()->OurInfo->Chapters[0].Stars[1], 3);
    EXPECT_EQ(Manager()->OurInfo->Chapters[0].Points[1], 4);
    EXPECT_EQ(StoredInt("Chapter0Level1"), 3);
    EXPECT_EQ(StoredInt("Chapter0Points1"), 4);
    EXPECT_EQ(events, (std::vector<std::string>{"finished 1 2", "finished 1 2"}));

    h.Step(4);
    EXPECT_GT(fake->Commits().size(), commitsBefore);
    EXPECT_EQ(*Read(fake->SlotNamed("save").Data), *Manager()->OurInfo);
    // One logged save for each of the two wins; the start-up added none, because the slot was
    // empty.
    EXPECT_EQ(h.Log().Count("api game saved as True"), 2);
}

TEST_F(GameManagerTest, TrailerRaisesNeitherEvent) {
    Boot(false);
    h.Step();
    events.clear();
    Manager()->LoadTrailer();
    h.Step(15);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Trailer");
    // The trailer is not a level: listeners hear nothing of the change, and the current chapter
    // and level stay -1.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(Manager()->CurrentChapter, -1);
    EXPECT_EQ(Manager()->CurrentLevel, -1);

    PlayLevel(1, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"switch @Trailer", "switched 1 1 @L1_1"}));
}

TEST_F(GameManagerTest, RestartRaisesOnlyTheSwitchedEventOnceTheNewSceneIsAlive) {
    Boot(false);
    h.Step();
    PlayLevel(2, 5);
    events.clear();
    // The old and the new scene both hold an object of this name, so a lookup by name cannot tell
    // them apart. The handle follows the old object and turns false once that is destroyed.
    engine::Handle<engine::GameObject> outgoing(engine::GameObject::Find(LevelMarker(2, 5)));
    bool metTheNewScene = false;
    InfoLoadManager::OnLevelSwitchedDelegate.Add(
        [&](int, int) {
            engine::GameObject* marker = engine::GameObject::Find(LevelMarker(2, 5));
            metTheNewScene = !outgoing && marker != nullptr;
        },
        listener);

    Manager()->ReloadCurrentLevel();
    // Unlike LoadLevel, a reload raises no switch event.
    EXPECT_TRUE(events.empty());
    h.Step(5);
    EXPECT_EQ(events, std::vector<std::string>{"switched 2 5 @L2_5"});
    EXPECT_TRUE(metTheNewScene);
}

TEST_F(GameManagerTest, LoadWaitsWhileCanLoadIsFalse) {
    Boot(false);
    h.Step();
    // The flag holds a load back without dropping it: the request made below goes on by itself
    // once the flag is true again.
    Manager()->CAN_LOAD = false;
    Manager()->LoadLevel(1, 3);
    // Twice the frames that a level load gets elsewhere, so the wait is not just a slow load.
    h.Step(30);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Boot");
    Manager()->CAN_LOAD = true;
    h.Step(15);
    EXPECT_EQ(events.back(), "switched 1 3 @L1_3");
}

// A save between the end of the sign-in and the arrival of the cloud record is held: the merge
// still runs, the held record never overwrites the cloud, and the cloud ends with the merged one.
TEST_F(GameManagerTest, SaveWhileTheFirstCloudLoadIsPendingLetsTheMergeRun) {
    struct Case {
        const char* name;
        SavedGame cloud;
        bool cloudWins;
    };
    // The local record has 5 stars in both cases, against 9 and then 3 in the cloud.
    for (const Case& c :
         {Case{"cloud ahead", Progress(9, 1), true}, Case{"local ahead", Progress(3, 1), false}}) {
        SCOPED_TRACE(c.name);
        // Each case gets its own harness and services, so the second does not meet the slot of the
        // first.
        engine::testing::Harness local;
        auto services = std::make_shared<engine::FakeGameServices>();
        engine::GameServices::Install(services);
        ProgressStore::SavePrefsLevelsInfo(Progress(5, 1));
        services->SlotNamed("save").Data = Utils::RawSerializeEx(&c.cloud).Bytes;
        // The sign-in is answered but the first opening of the slot is not, which stops the flow
        // between the two.
        services->Hold(Call::Open);
        local.LoadSceneFromString("Boot", BootScene(true).dump());
        local.Step(6);
        // Precondition for the rest: the client is signed in and its cloud load still waits for
        // the slot.
        ASSERT_TRUE(APIManager::Instance->Initialized);
        ASSERT_EQ(services->PendingCount(Call::Open), 1);

        InfoLoadManager* manager = InfoLoadManager::Instance.Get();
        manager->OurInfo->MusicValue = 0.3f;  // a volume slider moved
        manager->SaveLevelsInfo();
        manager->LevelCompleted(1, 1);  // CurrentChapter -1: logged, still saves
        local.Step(3);
        // Both saves wait behind the load: the one open request is the load's own, and nothing has
        // been committed.
        EXPECT_EQ(services->RequestCount(Call::Open), 1);
        EXPECT_EQ(services->RequestCount(Call::Commit), 0);

        // Holding ends before the pending request is released; otherwise the opening needed for
        // the upload after the merge would be held too.
        services->Hold(Call::Open, false);
        services->Release(Call::Open);
        local.Step(8);
        EXPECT_TRUE(local.Log().Contains("Loaded save game from test services"));
        // The winner is taken whole. If the cloud wins, the slider's 0.3 is lost with the local
        // record; if the local record wins, it is kept and uploaded.
        SavedGame expected = c.cloudWins ? c.cloud : Progress(5, 1);
        if (!c.cloudWins) expected.MusicValue = 0.3f;
        EXPECT_EQ(*manager->OurInfo, expected);
        ASSERT_FALSE(services->Commits().empty());
        // Looks at all commits, because an outdated record that is soon overwritten would not show
        // in the slot's final data.
        for (const auto& commit : services->Commits()) EXPECT_EQ(*Read(commit.Data), expected);
        EXPECT_EQ(*Read(services->SlotNamed("save").Data), expected);
    }
}

TEST_F(GameManagerTest, LoadsOutOfRangeAreLoggedAndRaiseNothing) {
    Boot(false);
    h.Step();
    events.clear();
    // Chapters run from 1 to 5 and levels from 1 to 10. The first four pairs lie just outside
    // these ranges; the last shows that a negative chapter other than the menu's -1 is refused
    // too.
    for (auto [chapter, level] :
         std::vector<std::pair<int, int>>{{0, 1}, {6, 1}, {1, 0}, {1, 11}, {-2, 3}}) {
        SCOPED_TRACE(std::to_string(chapter) + " " + std::to_string(level));
        // Cleared so that a message from an earlier pair cannot satisfy the check for this one.
        h.Log().Clear();
        Manager()->LoadLevel(chapter, level);
        EXPECT_TRUE(h.Log().Contains("LoadLevel: there is no scene for chapter " +
                                     std::to_string(chapter) + ", level " + std::to_string(level)));
    }
    // Index 2 is level 3. The numbers are in range but the scene name is unknown, which is a
    // separate check with its own message.
    Manager()->Chapters[0].Scenes[2] = "Missing";
    Manager()->LoadLevel(1, 3);
    EXPECT_TRUE(h.Log().Contains("LoadLevel: the scene \"Missing\" does not exist"));
    Manager()->MainMenu = "";
    Manager()->LoadLevel(-1, -1);
    EXPECT_TRUE(h.Log().Contains("LoadLevel: the scene \"\" does not exist"));
    // A reload refuses the position -1, -1, which LoadLevel takes as the menu.
    Manager()->ReloadCurrentLevel();
    EXPECT_TRUE(h.Log().Contains("ReloadCurrentLevel: there is no scene for chapter -1, level -1"));
    // Gives a load that was started in spite of its message time to show itself.
    h.Step(20);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Boot");
    EXPECT_EQ(Manager()->CurrentLevel, -1);

    // A level opened directly: the win is not recorded, but still announced and saved.
    Manager()->LevelCompleted(3, 1);
    EXPECT_TRUE(
        h.Log().Contains("LevelCompleted: chapter -1, level -1 is not a level of the "
                         "game; the result is not recorded"));
    EXPECT_EQ(events, std::vector<std::string>{"finished -1 -1"});
    EXPECT_EQ(*Manager()->OurInfo, SavedGame{});
}

// The whole flow on the local services: the slot outlives the program, a damaged slot costs
// nothing of the local progress.
TEST(GameManagerLocalServicesTest, SlotSurvivesARestartAndADamagedSlotKeepsTheLocalProgress) {
    // Shared by the three runs below; the slot file in it carries the progress from one run to the
    // next.
    engine::test_env::TempDirectory dir;
    auto boot = [] { return BootScene(true).dump(); };
    auto addLevel = [](engine::testing::Harness& h) {
        h.AddScene("Loader", R"({"objects": []})");
        h.AddScene(LevelSceneName(1, 1), R"({"objects": [{"name": "Level"}]})");
    };
    {
        // Leaving the block destroys this harness, which ends the first run of the program.
        engine::testing::Harness h;
        engine::GameServices::Install(std::make_shared<engine::LocalGameServices>(dir.Path()));
        addLevel(h);
        h.LoadSceneFromString("Boot", boot());
        h.Step(8);
        EXPECT_TRUE(h.Log().Contains("Error loading save game"));  // a slot never written
        InfoLoadManager::Instance->LoadLevel(1, 1);
        h.Step(15);
        InfoLoadManager::Instance->LevelCompleted(3, 7);
        h.Step(4);
        EXPECT_TRUE(h.Log().Contains("api game saved as True"));
    }
    {
        engine::testing::Harness h;  // the program again, on a device without preferences
        engine::GameServices::Install(std::make_shared<engine::LocalGameServices>(dir.Path()));
        h.LoadSceneFromString("Boot", boot());
        h.Step(8);
        EXPECT_TRUE(h.Log().Contains("Loaded save game from local game services"));
        // This run stored no progress before its boot, so the 3 stars and 7 points must come from
        // the slot; the merge also copied them into the preferences.
        EXPECT_EQ(InfoLoadManager::Instance->OurInfo->Chapters[0].Stars[0], 3);
        EXPECT_EQ(h.Prefs().GetInt("Chapter0Points0", 0), 7);
    }

    // Puts cut-off JSON in the file of the slot named save. The trunc mode empties the file first,
    // so no old content follows the broken text.
    std::ofstream(dir.Path() / "saves" / "save.json", std::ios::trunc) << "{\"version\": 1, trunc";
    engine::testing::Harness h;
    engine::GameServices::Install(std::make_shared<engine::LocalGameServices>(dir.Path()));
    // 2 levels with 2 stars each; the damaged slot must leave these as they are and not reset them
    // to defaults.
    ProgressStore::SavePrefsLevelsInfo(Progress(2, 2));
    h.LoadSceneFromString("Boot", boot());
    h.Step(8);
    bool damageLogged = false;
    // Searches inside each line, because the text before this phrase is not fixed by the test.
    for (auto& line : h.Log().Lines())
        damageLogged |= line.find("is damaged and was read as empty") != std::string::npos;
    EXPECT_TRUE(damageLogged);
    EXPECT_TRUE(h.Log().Contains("Error loading save game"));
    EXPECT_EQ(*InfoLoadManager::Instance->OurInfo, Progress(2, 2));
    EXPECT_EQ(h.Prefs().GetInt("Chapter0Level1", 0), 2);
}

// The scenes that ship: the first scene reaches the main menu (through the intro); every level,
// the loading scene and the trailer can be reached from the manager's data.
TEST(ShippedScenesTest, FirstSceneReachesTheMenuAndEveryLevelSceneExists) {
    engine::testing::Harness::Options options;
    // The macro is not defined here; the build has to supply the path of the shipped assets.
    options.assetsDirectory = PLATFORMER_ASSETS_DIR;
    engine::testing::Harness h(options);
    engine::GameServices::Install(std::make_shared<engine::FakeGameServices>());
    h.Prefs().SetInt("result_gdpr", 1);  // a player who has answered the consent screen
    ASSERT_TRUE(h.GetEngine().Scenes().LoadSceneNow("Boot"));
    // Stops at the menu or after 400 frames; the check that follows tells which of the two
    // happened.
    for (int i = 0; i < 400 && engine::SceneManager::ActiveSceneName() != "MainMenu"; ++i) h.Step();
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "MainMenu");
    InfoLoadManager* manager = InfoLoadManager::Instance.Get();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(APIManager::Instance.Get(), nullptr);
    EXPECT_TRUE(APIManager::Instance->Initialized);
    // Fatal, as is the size check in the loop, because the code below indexes
    // Chapters[4].Scenes[9] directly.
    ASSERT_EQ(manager->Chapters.Length(), 5);
    std::set<std::string> names;
    for (const ChapterLink& chapter : manager->Chapters) {
        ASSERT_EQ(chapter.Scenes.size(), 10u);
        for (const std::string& scene : chapter.Scenes) {
            EXPECT_TRUE(h.GetEngine().Resources().SceneExists(scene)) << scene;
            names.insert(scene);
        }
    }
    // 5 x 10 names without a repeat; a scene listed for two levels would leave the set smaller
    // than 50.
    EXPECT_EQ(names.size(), 50u);

    // The last level of the last chapter, found at Chapters[4].Scenes[9].
    manager->LoadLevel(5, 10);
    bool panelShown = false;
    for (int i = 0; i < 15; ++i) {
        h.Step();
        if (engine::SceneManager::ActiveSceneName() == "Loader") {
            // The panel is reached as the first child of the tagged screen, so the shipped loading
            // scene has to keep it in that place.
            engine::GameObject* screen = engine::GameObject::FindWithTag("LoadingScreen");
            panelShown |= screen != nullptr &&
                          screen->GetTransform()->GetChild(0)->GetGameObject()->ActiveSelf();
        }
    }
    EXPECT_TRUE(panelShown);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), manager->Chapters[4].Scenes[9]);

    manager->LoadTrailer();
    h.Step(15);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Trailer");
    // Covers the log of the whole run, from the first scene to the trailer, and prints the text of
    // an entry at error level.
    for (auto& entry : h.Log().Entries())
        EXPECT_NE(entry.level, engine::LogLevel::Error) << entry.text;
}

}  // namespace
}  // namespace game
