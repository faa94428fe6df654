/*
 * Checks how the audio manager loads, stores and announces the two volumes and passes jingles on.
 * The tests build managers through the fixture and watch three outlets: the preferences, the
 * static events and the log. A game manager, where present, adds a fourth, the progress record.
 * The manager's instance pointer and events are static, so the order in which listeners, managers
 * and game managers are created decides what a test sees.
 */
#include "game/foundation/audio_manager.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/prefs/file_preference_store.hpp"
#include "engine/prefs/prefs.hpp"
#include "game/foundation/info_load_manager.hpp"
#include "game/foundation/jingle_helper_object.hpp"
#include "game/foundation/progress_store.hpp"
#include "tests/game/audio/audio_test_fixture.hpp"

namespace game {
namespace {

using audio_test::AudioTest;
using JingleType = AudioManager::JingleType;

// Records what the static events carry; its handlers go with its object.
class VolumeListener : public engine::ScriptComponent {
  public:
    std::vector<float> music, sound;
    std::vector<JingleType> jingles;
    // Subscribing in Awake connects the listener as soon as it is added to an active object, with
    // no frame in between.
    void Awake() override {
        AudioManager::OnMusicVolumeChangedDelegate.Add(this, &VolumeListener::Music);
        AudioManager::OnSoundVolumeChangedDelegate.Add(this, &VolumeListener::Sound);
        AudioManager::OnSetJingleDelegate.Add(this, &VolumeListener::Jingle);
    }
    void Music(float v) { music.push_back(v); }
    void Sound(float v) { sound.push_back(v); }
    void Jingle(JingleType j) { jingles.push_back(j); }
};

class AudioManagerTest : public AudioTest {};

TEST_F(AudioManagerTest, FirstStartStoresTheDefaultsAndRaisesBothEvents) {
    // The listener has to exist first: the manager raises its starting volumes inside
    // CreateManager, before any frame runs.
    auto* listener = h.Create("Listener")->AddComponent<VolumeListener>();
    AudioManager* manager = CreateManager();

    EXPECT_EQ(AudioManager::Instance.Get(), manager);
    EXPECT_FLOAT_EQ(manager->MusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(manager->SoundVolume(), 1.0f);
    // The fallback of -1 makes a missing key fail the check instead of passing as a volume.
    EXPECT_FLOAT_EQ(h.Prefs().GetFloat("MusicVolume", -1), 0.5f);
    EXPECT_FLOAT_EQ(h.Prefs().GetFloat("SoundVolume", -1), 1.0f);
    EXPECT_EQ(listener->music, std::vector<float>{0.5f});
    EXPECT_EQ(listener->sound, std::vector<float>{1.0f});
    // Without a game manager only the preferences are written.
    EXPECT_FALSE(h.Prefs().HasKey("Chapter4Level9"));
    EXPECT_TRUE(h.Log().Entries().empty());
}

TEST_F(AudioManagerTest, StoredVolumesAreLoadedAndALaterCopyRemovesItself) {
    h.Prefs().SetFloat("MusicVolume", 0.25f);
    h.Prefs().SetFloat("SoundVolume", 0.75f);
    AudioManager* first = CreateManager();
    h.Step();
    // No frame runs between this line and the checks, so the copy must give way during its own
    // creation.
    AudioManager* copy = CreateManager("Audio copy");

    EXPECT_FLOAT_EQ(first->MusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(first->SoundVolume(), 0.75f);
    EXPECT_FALSE(copy->GetGameObject()->IsAlive());
    EXPECT_EQ(AudioManager::Instance.Get(), first);
    EXPECT_FLOAT_EQ(copy->MusicVolume(), -1.0f);  // the copy never loaded anything

    // The first manager survives a scene change.
    h.LoadSceneFromString("Other", R"({"objects": []})");
    h.Step();
    EXPECT_EQ(AudioManager::Instance.Get(), first);
}

TEST_F(AudioManagerTest, SettersStoreThePreferenceThenTellEverySubscriberInOrder) {
    AudioManager* manager = CreateManager();
    std::vector<std::pair<int, float>> calls;  // (subscriber, what the store held)
    auto* owner = h.Create("Owner");
    // This handler reads the store instead of its argument, so the entry {1, 0.3f} proves that the
    // preference was written before the event was raised.
    AudioManager::OnSoundVolumeChangedDelegate.Add(
        [&](float) { calls.emplace_back(1, engine::Prefs::GetFloat("SoundVolume")); }, owner);
    AudioManager::OnSoundVolumeChangedDelegate.Add([&](float v) { calls.emplace_back(2, v); },
                                                   owner);

    manager->SetSoundVolume(0.3f);
    manager->SetMusicVolume(0.9f);

    // The order of the entries is the order of subscription. SetMusicVolume adds none, as both
    // handlers listen to the sound event.
    EXPECT_EQ(calls, (std::vector<std::pair<int, float>>{{1, 0.3f}, {2, 0.3f}}));
    EXPECT_FLOAT_EQ(manager->SoundVolume(), 0.3f);
    EXPECT_FLOAT_EQ(manager->MusicVolume(), 0.9f);
    EXPECT_FLOAT_EQ(h.Prefs().GetFloat("MusicVolume", -1), 0.9f);
}

TEST_F(AudioManagerTest, WithTheGameManagerTheVolumesGoIntoTheRecordAndTheProgressIsStored) {
    AudioManager* manager = CreateManager();
    auto* gameManager = h.Create("GameManager")->AddComponent<InfoLoadManager>();
    h.Step();  // the game manager's start builds the record from the (empty) store
    ASSERT_EQ(InfoLoadManager::Instance.Get(), gameManager);
    ASSERT_TRUE(gameManager->OurInfo);
    // Empties the store, so the keys found below can come only from the two setters and not from
    // the game manager's start.
    h.Prefs().DeleteAll();

    manager->SetMusicVolume(0.2f);
    manager->SetSoundVolume(0.6f);

    EXPECT_FLOAT_EQ(gameManager->OurInfo->MusicValue, 0.2f);
    EXPECT_FLOAT_EQ(gameManager->OurInfo->SoundValue, 0.6f);
    EXPECT_FLOAT_EQ(h.Prefs().GetFloat("MusicVolume", -1), 0.2f);
    EXPECT_FLOAT_EQ(h.Prefs().GetFloat("SoundVolume", -1), 0.6f);
    // SaveLevelsInfo wrote the whole progress again.
    EXPECT_TRUE(h.Prefs().HasKey(ProgressStore::StarsKey(4, 9)));
    EXPECT_TRUE(h.Prefs().HasKey(ProgressStore::DifficultyKey));
}

TEST_F(AudioManagerTest, AGameManagerWithoutARecordIsLoggedAndOnlyThePreferenceIsWritten) {
    AudioManager* manager = CreateManager();
    auto* gameManager = h.Create("GameManager")->AddComponent<InfoLoadManager>();
    // The pointer is set by hand because no frame has run the game manager's start, the state in
    // which a manager exists but OurInfo is empty.
    InfoLoadManager::Instance = gameManager;  // before its start: no record yet
    h.Log().Clear();

    manager->SetMusicVolume(0.4f);

    EXPECT_FLOAT_EQ(h.Prefs().GetFloat("MusicVolume", -1), 0.4f);
    EXPECT_FALSE(h.Prefs().HasKey(ProgressStore::DifficultyKey));
    EXPECT_EQ(h.Log().Lines(),
              std::vector<std::string>{"The game manager has no progress record; MusicVolume is "
                                       "stored in the preferences only"});
    // Set by hand, so taken back by hand; later tests must not find this game manager.
    InfoLoadManager::Instance = nullptr;
}

TEST_F(AudioManagerTest, VolumesSurviveARestartInThePreferencesFile) {
    const auto dir = std::filesystem::temp_directory_path() / "realms_audio_manager_test";
    // Clears what an interrupted earlier run may have left, which would otherwise be loaded as
    // stored volumes.
    std::filesystem::remove_all(dir);
    const auto path = dir / "prefs.json";
    engine::Prefs::SetStore(std::make_shared<engine::FilePreferenceStore>(path));
    AudioManager* manager = CreateManager();
    // Both values differ from the defaults of 0.5 and 1, so a file that was not read back would
    // show.
    manager->SetMusicVolume(0.125f);
    manager->SetSoundVolume(0.375f);
    // The first manager must be gone before the next is created, or the next one would take itself
    // for a copy and be removed.
    engine::Destroy(manager->GetGameObject());
    h.Step();

    // The next run reads the file afresh.
    engine::Prefs::SetStore(std::make_shared<engine::FilePreferenceStore>(path));
    AudioManager* next = CreateManager();
    EXPECT_EQ(AudioManager::Instance.Get(), next);
    EXPECT_FLOAT_EQ(next->MusicVolume(), 0.125f);
    EXPECT_FLOAT_EQ(next->SoundVolume(), 0.375f);
    // Lets go of the file store before its directory is deleted.
    engine::Prefs::SetStore(nullptr);
    std::filesystem::remove_all(dir);
}

TEST_F(AudioManagerTest, JinglesReachTheListenersAndAHelperWithoutManagerIsLogged) {
    auto* listener = h.Create("Listener")->AddComponent<VolumeListener>();
    CreateManager();
    auto* screen = h.Create("DeathScreen");
    // The object is inactive while the helper is added, so JingleType can be set before the first
    // switch-on asks for a jingle.
    screen->SetActive(false);
    screen->AddComponent<JingleHelperObject>()->JingleType = JingleType::Death;

    screen->SetActive(true);  // each switch-on asks again
    screen->SetActive(false);
    screen->SetActive(true);
    // One entry for each of the two switch-ons; adding the helper to the inactive object and
    // switching it off give none.
    EXPECT_EQ(listener->jingles, (std::vector<JingleType>{JingleType::Death, JingleType::Death}));

    // PlayJingle without any listener does nothing.
    engine::Destroy(listener->GetGameObject());
    AudioManager::Instance->PlayJingle(JingleType::Victory);

    engine::Destroy(AudioManager::Instance->GetGameObject());
    // Drops earlier lines, so the exact comparison below sees the message of this one switch-on.
    h.Log().Clear();
    screen->SetActive(false);
    screen->SetActive(true);
    EXPECT_EQ(h.Log().Lines(),
              std::vector<std::string>{
                  "JingleHelperObject: there is no AudioManager; the jingle is skipped"});
}

}  // namespace
}  // namespace game
