/*
 * Keeps the player's progress record and drives scene changes. A launch with no current level
 * reads the record from the preferences and, when a game-services client exists, polls its sign-in
 * and then weighs the cloud copy against the local one by stars. Later changes go through
 * SaveLevelsInfo, which writes the preferences first and then uploads, unless the first merge is
 * pending. Scene requests are checked before they change state, then load at once or through the
 * loading scene; for the menu and the levels the switched event follows the finished load.
 */
#include "game/foundation/info_load_manager.hpp"

#include <algorithm>
#include <cstdint>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/text_format.hpp"
#include "engine/prefs/prefs.hpp"
#include "game/foundation/audio_manager.hpp"
#include "game/foundation/game_services_client.hpp"
#include "game/foundation/progress_store.hpp"

namespace game {
namespace {

// Summed in 64 bits; this total decides between the local record and the cloud copy in
// OnSaveLoaded.
std::int64_t TotalStars(const SavedGame& record) {
    std::int64_t total = 0;
    for (const Chapter& chapter : record.Chapters) {
        for (int stars : chapter.Stars) total += stars;
    }
    return total;
}

// Guards the minus-one indexing in LevelCompleted: chapter 1, level 1 is slot 0, so 0 and the
// menu's -1 are refused.
bool IsLevelOfTheGame(int chapter, int level) {
    return chapter >= 1 && chapter <= SavedGame::ChapterCount && level >= 1 &&
           level <= Chapter::LevelCount;
}

std::string PairText(int chapter, int level) {
    return "chapter " + std::to_string(chapter) + ", level " + std::to_string(level);
}

}  // namespace

ENGINE_REGISTER(InfoLoadManager, "Assets.Scripts.InfoLoadManager",
                engine::kScriptComponentClassName);

void InfoLoadManager::Reflect(engine::ClassBuilder<InfoLoadManager>& c) {
    c.Field("TargetFameRate", &InfoLoadManager::TargetFameRate);
    c.Field("CAN_LOAD", &InfoLoadManager::CAN_LOAD);
    c.Field("Chapters", &InfoLoadManager::Chapters);
    c.Field("MainMenu", &InfoLoadManager::MainMenu);
    c.Field("CurrentLevel", &InfoLoadManager::CurrentLevel);
    c.Field("CurrentChapter", &InfoLoadManager::CurrentChapter);
    c.Field("LoadingScreen", &InfoLoadManager::LoadingScreen);
    c.Field("wasLaunched", &InfoLoadManager::wasLaunched, engine::Private);
}

void InfoLoadManager::Start() {
    // A second manager leaves here before it touches the settings or the record, so the first
    // one's state stays in force.
    if (Instance) {
        engine::Destroy(GetGameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(GetGameObject());
    engine::QualitySettings::SetVSyncCount(0);
    engine::Application::SetTargetFrameRate(TargetFameRate);
    // A manager whose CurrentLevel is already 0 or more stops here: it loads no record and raises
    // no switched event. Otherwise the flag keeps the launch work below from running twice.
    if (wasLaunched || CurrentLevel >= 0) return;
    wasLaunched = true;
    engine::Screen::SetSleepTimeout(engine::Screen::kNeverSleep);
    LoadLevelsInfo();
    OnLevelSwitchedDelegate.Raise(CurrentChapter, CurrentLevel);
}

void InfoLoadManager::LoadLevelsInfo() {
    if (GameServicesClient::Instance() == nullptr) {
        OurInfo = ProgressStore::LoadPrefsLevelInfo();
        return;
    }
    // Set before the sequence starts, so a save that comes between the sign-in and the cloud
    // answer finds the flag and holds its upload.
    _firstMergePending = true;
    StartSequence("AndroidInfoLoader", AndroidInfoLoader());
}

engine::Sequence InfoLoadManager::AndroidInfoLoader() {
    // The local record is in place before the first wait, so progress can be read and saved while
    // the sign-in is pending.
    OurInfo = ProgressStore::LoadPrefsLevelInfo();
    while (true) {
        GameServicesClient* client = GameServicesClient::Instance();
        if (client == nullptr) {
            // The client went away before it signed in: nothing will be merged or uploaded.
            _firstMergePending = false;
            co_return;
        }
        if (client->IsInitialized()) {
            // The answer comes later, so the callback holds a handle instead of `this`; if the
            // manager is gone by then, the result is dropped.
            engine::Handle<InfoLoadManager> self(this);
            client->LoadSavedGame([self](std::shared_ptr<SavedGame> cloud) {
                if (InfoLoadManager* manager = self.Get()) manager->OnSaveLoaded(std::move(cloud));
            });
            co_return;
        }
        // A failed sign-in keeps this waiting for the rest of the run.
        co_await engine::EndOfFrame();
    }
}

void InfoLoadManager::OnSaveLoaded(std::shared_ptr<SavedGame> cloud) {
    // Cleared first: the saves made further down would otherwise be held back by the very merge
    // that is running.
    _firstMergePending = false;
    GameServicesClient* client = GameServicesClient::Instance();
    if (!cloud) {
        engine::Log::Warning("Error loading save game");
        OurInfo = ProgressStore::LoadPrefsLevelInfo();
        if (_uploadDue) Upload();
        return;
    }
    engine::Log::Info("Loaded save game from " + (client != nullptr ? client->ProviderName() : ""));
    if (!OurInfo) OurInfo = ProgressStore::LoadPrefsLevelInfo();
    // A tie goes to the cloud: 12 stars against 12 adopts the cloud copy, while 11 against 12
    // keeps the local record and uploads it. One record wins whole; the two are not combined level
    // by level.
    if (TotalStars(*cloud) >= TotalStars(*OurInfo)) {
        OurInfo = std::move(cloud);
        // Each volume stores the progress, which uploads the adopted record.
        ApplyAdoptedVolumes();
        return;
    }
    Upload();
}

void InfoLoadManager::Upload() {
    _uploadDue = false;
    GameServicesClient* client = GameServicesClient::Instance();
    if (client == nullptr || !client->IsInitialized() || !OurInfo) return;
    engine::Handle<InfoLoadManager> self(this);
    client->SaveCurrentProgress(OurInfo, [self](bool ok) {
        if (InfoLoadManager* manager = self.Get()) manager->SaveCallback(ok);
    });
}

// The adopted volumes go through the audio manager's setters, which store each in the
// preferences and the record, save the progress and announce the change. Scenes without an
// audio manager still get them stored the same way.
void InfoLoadManager::ApplyAdoptedVolumes() {
    const float music = OurInfo->MusicValue;
    const float sound = OurInfo->SoundValue;
    if (AudioManager* audio = AudioManager::Instance.Get()) {
        audio->SetMusicVolume(music);
        audio->SetSoundVolume(sound);
        return;
    }
    StoreVolume(AudioManager::MusicVolumeKey, music, &SavedGame::MusicValue);
    StoreVolume(AudioManager::SoundVolumeKey, sound, &SavedGame::SoundValue);
}

void InfoLoadManager::StoreVolume(const char* key, float value, float SavedGame::*member) {
    engine::Prefs::SetFloat(key, value);
    (*OurInfo).*member = value;
    SaveLevelsInfo();
    engine::Prefs::Save();
}

void InfoLoadManager::SaveLevelsInfo() {
    if (!OurInfo) {
        engine::Log::Error("SaveLevelsInfo: there is no progress record yet");
        return;
    }
    // The preferences are written whatever the client's state, so saving does not depend on a
    // sign-in.
    ProgressStore::SavePrefsLevelsInfo(*OurInfo);
    GameServicesClient* client = GameServicesClient::Instance();
    if (client == nullptr || !client->IsInitialized()) return;
    if (_firstMergePending) {
        // Uploading now could put the local record over a cloud copy not merged yet.
        _uploadDue = true;
        return;
    }
    Upload();
}

void InfoLoadManager::SaveCallback(bool ok) {
    engine::Log::Info("api game saved as " + engine::ToText(ok));
}

void InfoLoadManager::LevelCompleted(int stars, int points) {
    if (!OurInfo || !IsLevelOfTheGame(CurrentChapter, CurrentLevel)) {
        engine::Log::Error("LevelCompleted: " + PairText(CurrentChapter, CurrentLevel) +
                           " is not a level of the game; the result is not recorded");
    } else {
        Chapter& chapter = OurInfo->Chapters[static_cast<std::size_t>(CurrentChapter - 1)];
        auto index = static_cast<std::size_t>(CurrentLevel - 1);
        // Stars and points keep their own best: 2 stars with 900 points, then 3 stars with 700,
        // leaves 3 and 900.
        chapter.Stars[index] = std::max(chapter.Stars[index], stars);
        chapter.Points[index] = std::max(chapter.Points[index], points);
    }
    OnLevelFinishedDelegate.Raise(CurrentChapter, CurrentLevel);
    SaveLevelsInfo();
}

// The pointer refers into Chapters, so use or copy it before that array changes. An empty scene
// name counts as missing.
const std::string* InfoLoadManager::LevelScene(int chapter, int level, const char* caller) const {
    if (chapter >= 1 && chapter <= Chapters.Length()) {
        const auto& scenes = Chapters[chapter - 1].Scenes;
        if (level >= 1 && level <= static_cast<int>(scenes.size()) &&
            !scenes[static_cast<std::size_t>(level - 1)].empty()) {
            return &scenes[static_cast<std::size_t>(level - 1)];
        }
    }
    engine::Log::Error(std::string(caller) + ": there is no scene for " + PairText(chapter, level));
    return nullptr;
}

bool InfoLoadManager::SceneAvailable(const std::string& scene, const char* caller) const {
    const std::string name = engine::SceneSystem::NormalizeName(scene);
    if (!name.empty() && engine::Engine::Current().Resources().SceneExists(name)) return true;
    engine::Log::Error(std::string(caller) + ": the scene \"" + scene + "\" does not exist");
    return false;
}

void InfoLoadManager::LoadLevel(int chapter, int level) {
    const bool toMenu = chapter == -1 || level == -1;
    std::string scene = MainMenu;
    if (!toMenu) {
        const std::string* levelScene = LevelScene(chapter, level, "LoadLevel");
        if (levelScene == nullptr) return;
        scene = *levelScene;
    }
    // The checks come before the event and the field changes, so a refused request leaves the
    // current chapter and level as they were.
    if (!SceneAvailable(scene, "LoadLevel")) return;

    OnLevelSwitchDelegate.Raise();
    CurrentLevel = level;
    // The menu keeps the last chapter: LoadLevel(-1, -1) from chapter 2 later raises the switched
    // event with (2, -1).
    if (!toMenu) CurrentChapter = chapter;
    if (scene == MainMenu) {
        auto load = engine::SceneManager::LoadScene(scene);
        engine::Resources::UnloadUnusedAssets();
        RaiseSwitchedWhenActive(std::move(load));
        return;
    }
    StartSequence("LoadLevelAsync", LoadLevelAsync(scene));
}

// Raises no switch event and leaves the current chapter and level alone; LoadLevelAsync raises
// none at its end for this scene either.
void InfoLoadManager::LoadTrailer() {
    if (!SceneAvailable(TrailerScene, "LoadTrailer")) return;
    StartSequence("LoadLevelAsync", LoadLevelAsync(TrailerScene));
}

void InfoLoadManager::ReloadCurrentLevel() {
    const std::string* scene = LevelScene(CurrentChapter, CurrentLevel, "ReloadCurrentLevel");
    if (scene == nullptr || !SceneAvailable(*scene, "ReloadCurrentLevel")) return;
    RaiseSwitchedWhenActive(engine::SceneManager::LoadScene(*scene));
}

// A scene loaded at once replaces the current one in the next frame; listeners must meet the
// new scene, so the event waits for it.
void InfoLoadManager::RaiseSwitchedWhenActive(std::shared_ptr<engine::AsyncOperation> load) {
    // A newer request replaces a wait still running, so the event comes for the latest load.
    // Chapter and level are copied now, before a later request can change the fields.
    StopSequence("RaiseLevelSwitched");
    StartSequence("RaiseLevelSwitched",
                  RaiseLevelSwitched(std::move(load), CurrentChapter, CurrentLevel));
}

// Awaiters are named locals here: GCC 12 destroys a temporary closure in a co_await operand twice,
// which would release a captured load twice.
engine::Sequence InfoLoadManager::RaiseLevelSwitched(std::shared_ptr<engine::AsyncOperation> load,
                                                     int chapter, int level) {
    auto loaded = load->Wait();
    co_await loaded;
    if (load->Failed()) co_return;
    OnLevelSwitchedDelegate.Raise(chapter, level);
}

// The scene name is taken by value because the sequence outlives the caller's string. The
// manager's object is kept across scene changes by Start, so the sequence can go on after the
// loader scene replaces the old one.
engine::Sequence InfoLoadManager::LoadLevelAsync(std::string scene) {
    co_await engine::WaitSeconds(0.1f);
    engine::WaitUntil canLoad([this] { return CAN_LOAD; });
    co_await canLoad;

    auto loader = engine::SceneManager::LoadSceneAsync(LoaderScene);
    auto loaderLoaded = loader->Wait();
    co_await loaderLoaded;
    // The search has to follow the loader scene's load. Without a tagged object, or with one that
    // has no child, loading goes on and nothing is switched on.
    LoadingScreen = engine::GameObject::FindWithTag(LoadingScreenTag);
    if (engine::GameObject* screen = LoadingScreen.Get()) {
        if (screen->GetTransform()->ChildCount() > 0)
            screen->GetTransform()->GetChild(0)->GetGameObject()->SetActive(true);
    }
    engine::Resources::UnloadUnusedAssets();

    auto load = engine::SceneManager::LoadSceneAsync(scene);
    AsyncOperation = load;
    // The level keeps loading and becomes active meanwhile; only the event waits.
    while (true) {
        GameServicesClient* client = GameServicesClient::Instance();
        // Unlike in AndroidInfoLoader, a failed sign-in ends this wait, so the level's event still
        // comes without the service.
        if (client == nullptr || client->IsInitialized() || client->IsFailed()) break;
        co_await engine::EndOfFrame();
    }
    auto loaded = load->Wait();
    co_await loaded;
    if (load->Failed()) co_return;
    // Both names are normalized, so two spellings of the same scene compare equal. The trailer is
    // not a level and gets no event.
    if (engine::SceneSystem::NormalizeName(scene) !=
        engine::SceneSystem::NormalizeName(TrailerScene)) {
        OnLevelSwitchedDelegate.Raise(CurrentChapter, CurrentLevel);
    }
}

}  // namespace game
