#pragma once

#include <string>
#include <string_view>

#include "engine/core/component.hpp"
#include "engine/core/containers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/sprite.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/foundation/sound_additional_event.hpp"
#include "game/ui/main_menu/main_menu_states.hpp"

namespace game {

class SavedGame;

// The main menu, at the root of the menu canvas: the first menu (Play, settings, about, exit),
// the chapter selection on the chapter wheel with one card per chapter, a chapter's level list
// with stars and locks, the settings, about and exit windows. It starts a level, or the trailer
// for a player who has not seen it.
//
// Chapter c opens once the total of stars reaches ChapterStarsToUnlock[c - 1] (chapter 1 is
// always open); a level opens once the level before it has a star.
//
// Layout the menu relies on (scene data):
// - Worlds, child 1 of child 1 of child 0 of this object, holds the chapter cards; card i is
//   chapter i + 1. A card's child 0 is its open face, child 1 its locked face; the text of each
//   face is child 0 of its child 0.
// - LevelChoiceObjects[i] is level i + 1: child 0 the open button (its child 0 the button image,
//   whose children 0, 1, 2 are the stars), child 1 the lock.
// - SoulsCounter's child 1 carries the text of the total of stars.
// Panels that hide through an animator have the trigger "Hide".
//
// Links and elements the scene should give but does not are logged and their step skipped.
class UIManager : public engine::ScriptComponent {
    ENGINE_CLASS(UIManager)
  public:
    static constexpr int ChapterCount = 5;
    static constexpr int LevelCount = 10;
    static constexpr int MaxStarsPerChapter = 30;  // 10 levels x 3 stars
    static constexpr const char* TrailerKey = "Trailer";
    static constexpr float TrailerMusicFadeSeconds = 0.1f;

    static inline engine::Handle<UIManager> Instance;

    // Element c - 1: the total of stars that opens chapter c (elements 1 to 4 are read).
    engine::Array<int> ChapterStarsToUnlock;
    engine::Array<engine::Handle<engine::Image>> ChapterImages;  // one per chapter card
    engine::Handle<engine::Transform> Worlds;                    // set when the menu starts
    engine::Handle<engine::GameObject> WrongChapterPopup;
    engine::Handle<engine::GameObject> WrongLevelPopup;
    engine::Handle<engine::GameObject> LevelList;
    engine::Handle<engine::GameObject> SettingsWindow;
    engine::Handle<engine::GameObject> MainMenuWindow;
    engine::Handle<engine::GameObject> SettingsButton;
    engine::Handle<engine::GameObject> BackButton;
    engine::Handle<engine::GameObject> CloseSettingsButton;
    engine::Handle<engine::GameObject> SoulsCounter;
    engine::Handle<engine::GameObject> FirstMenu;
    engine::Handle<engine::GameObject> FirstMenuSettingsScreen;
    engine::Handle<engine::GameObject> PizzaMenu;  // the chapter-wheel screen
    engine::Handle<engine::GameObject> AboutWindow;
    engine::Handle<engine::GameObject> ExitConfirmWindow;
    bool IsOnExit = false;
    bool IsOnAbout = false;
    engine::Array<engine::Handle<engine::Transform>> LevelChoiceObjects;  // one per level
    // Set and cleared by the panels' animation events.
    bool animationInProgress = false;
    // The level list was open when the settings were opened.
    bool wasLevelWindowOpened = false;
    int currentChapter = -1;  // the chapter whose level list is shown
    MainMenuStates _currentState = MainMenuStates::FirstMenu;
    MainMenuStates _previousState = MainMenuStates::FirstMenu;
    engine::Handle<engine::Text> RibbonText;  // the chapter's name over the level list
    engine::Handle<engine::Image> MapImage;
    engine::Array<engine::SpriteRef> MapSprites;  // element c - 1 for chapter c
    engine::SpriteRef LevelCompleteImage;
    engine::SpriteRef LevelNotCompleteImage;
    engine::Array<engine::Handle<engine::Image>> WayParts;  // path piece i follows level i + 1
    // Bound in the scene to the menu's sound helper; every request goes without suffix.
    SoundAdditionalEvent SoundEvent;
    // Localization keys of the chapter names, chapter 1 first.
    engine::Array<std::string> ChapterNames{"Village",      "Swamp",          "Desert",
                                            "Dark Woods",   "Kingdom of Ice", "Flying islands",
                                            "Horror planet"};
    int _starsSum = 0;  // stars over all chapters and levels

    void Start() override;
    void Update() override;
    engine::Sequence Init();

    void Play();
    void TryChapter(int chapter);
    void PlayLevel(int lvl);
    void LockClick();
    void WrongChapterOk();
    void WrongLevelOk();
    void BackFromLevelsList();
    void BackButtonClick();
    void OpenSettings();
    void FirstMenuSettings();
    void CloseSettings();
    void OpenAbout();
    void Exit();
    void ExitDecline();
    void ExitConfirm();
    void OnDifficultyChanged(int diff);
    void ProcessBack();
    void UpdateInfo();
    void UpdateLevels(int chapter);

    MainMenuStates CurrentState() const { return _currentState; }
    MainMenuStates PreviousState() const { return _previousState; }

  private:
    void Sound(const std::string& clip);
    void SetLinkActive(const engine::Handle<engine::GameObject>& link, bool on,
                       std::string_view operation, std::string_view field);
    bool LinkActive(const engine::Handle<engine::GameObject>& link) const;
    bool LinkActiveInHierarchy(const engine::Handle<engine::GameObject>& link) const;
    void HidePanel(const engine::Handle<engine::GameObject>& panel, std::string_view operation,
                   std::string_view field);
    // Remembers the current state as the one to come back to and enters `state`.
    void EnterFrom(MainMenuStates state);
    void ShowPopup(const engine::Handle<engine::GameObject>& popup, std::string_view operation,
                   std::string_view field);
    void PopupOk(const engine::Handle<engine::GameObject>& popup, std::string_view operation,
                 std::string_view field);
    // The live record, or null (logged).
    SavedGame* Record(std::string_view operation) const;
    void UpdateChapterCard(int index, const SavedGame& record);
    void UpdateLevelButton(int index, const SavedGame& record, int chapter);
};

}  // namespace game
