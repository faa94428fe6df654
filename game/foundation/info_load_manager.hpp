#pragma once

#include <memory>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/containers.hpp"
#include "engine/core/event.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/sequence.hpp"
#include "game/foundation/chapter_link_field.hpp"
#include "game/foundation/saved_game.hpp"

namespace game {

// The game manager of the whole run: owns the progress record, moves between the main menu and
// the levels (through the loading scene "Loader"), merges the local progress with the cloud copy
// at the first launch, stores progress after every change, and raises the level events.
//
// The first manager keeps its object across scene changes; a later copy destroys its own object.
// Chapters and levels are numbered from 1; -1 stands for "none" (the main menu).
//
// OnLevelSwitched comes once the new scene is active: for a level after its background load and
// the game-services sign-in's answer; for the main menu and a restart in the frame after the
// request, when the new scene's objects are alive. A cloud save asked for while the first cloud
// load of a launch is pending is held and made once the merge has run.
class InfoLoadManager : public engine::ScriptComponent {
    ENGINE_CLASS(InfoLoadManager)
  public:
    using OnLevelSwitch = engine::Event<>;
    using OnLevelSwitched = engine::Event<int, int>;  // (chapter, level); level -1: main menu
    using OnLevelFinished = engine::Event<int, int>;  // (chapter, level)

    static inline engine::Handle<InfoLoadManager> Instance;

    int TargetFameRate = 30;  // frames per second asked of the engine
    bool CAN_LOAD = true;     // a level load waits until it holds
    static inline OnLevelSwitch OnLevelSwitchDelegate;
    static inline OnLevelSwitched OnLevelSwitchedDelegate;
    std::shared_ptr<SavedGame> OurInfo;  // null until the first start
    engine::Array<ChapterLink> Chapters = engine::Array<ChapterLink>(SavedGame::ChapterCount);
    std::string MainMenu;
    int CurrentLevel = -1;
    int CurrentChapter = -1;
    // The running background load of a level; the loading screen shows its progress.
    std::shared_ptr<engine::AsyncOperation> AsyncOperation;
    engine::Handle<engine::GameObject> LoadingScreen;
    static inline OnLevelFinished OnLevelFinishedDelegate;

    static constexpr const char* LoaderScene = "Loader";
    static constexpr const char* LoadingScreenTag = "LoadingScreen";
    static constexpr const char* TrailerScene = "Assets/Scenes/Trailer.scene";

    void Start() override;

    // The main menu when either is -1, else level `level` of chapter `chapter`.
    void LoadLevel(int chapter, int level);
    void LoadTrailer();
    void ReloadCurrentLevel();
    void LevelCompleted(int stars, int points);
    void SaveLevelsInfo();
    void LoadLevelsInfo();
    void OnSaveLoaded(std::shared_ptr<SavedGame> cloud);
    void SaveCallback(bool ok);

    engine::Sequence AndroidInfoLoader();
    engine::Sequence LoadLevelAsync(std::string scene);

  private:
    // The scene of a level, or null (logged) when the pair or the name is out of range.
    const std::string* LevelScene(int chapter, int level, const char* caller) const;
    bool SceneAvailable(const std::string& scene, const char* caller) const;
    void RaiseSwitchedWhenActive(std::shared_ptr<engine::AsyncOperation> load);
    engine::Sequence RaiseLevelSwitched(std::shared_ptr<engine::AsyncOperation> load, int chapter,
                                        int level);
    void ApplyAdoptedVolumes();
    void StoreVolume(const char* key, float value, float SavedGame::*member);
    void Upload();

    bool wasLaunched = false;
    // The first cloud load of this launch has been asked for and its merge has not run yet.
    bool _firstMergePending = false;
    // A save held back by the pending merge.
    bool _uploadDue = false;
};

}  // namespace game
