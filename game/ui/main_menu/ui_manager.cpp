/*
 * Runs the main menu by switching scene objects on and off, with _currentState naming the player's
 * screen and _previousState the one to go back to. Init waits for the game manager, has UpdateInfo
 * total the stars and fill the chapter cards, and reopens the level list after a level; from then
 * on buttons and the back key move between screens. TryChapter judges locks by the total in
 * _starsSum, so UpdateInfo has to run before it, and PlayLevel relies on currentChapter, which
 * UpdateLevels sets. Progress is reached through Record, which logs when there is none.
 */
#include "game/ui/main_menu/ui_manager.hpp"

#include <initializer_list>

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/prefs/prefs.hpp"
#include "game/foundation/audio_manager.hpp"
#include "game/foundation/info_load_manager.hpp"
#include "game/foundation/localization_manager.hpp"
#include "game/foundation/music_object.hpp"
#include "game/foundation/saved_game.hpp"

namespace game {

ENGINE_REGISTER_ENUM(MainMenuStates, {MainMenuStates::FirstMenu, "FirstMenu"},
                     {MainMenuStates::Chapter, "Chapter"}, {MainMenuStates::Level, "Level"},
                     {MainMenuStates::Settings, "Settings"}, {MainMenuStates::About, "About"},
                     {MainMenuStates::Confirming, "Confirming"});

ENGINE_REGISTER(UIManager, "Assets.Scripts.UI.UIManager", engine::kScriptComponentClassName);

void UIManager::Reflect(engine::ClassBuilder<UIManager>& c) {
    c.Field("ChapterStarsToUnlock", &UIManager::ChapterStarsToUnlock)
        .Field("ChapterImages", &UIManager::ChapterImages)
        .Field("Worlds", &UIManager::Worlds)
        .Field("WrongChapterPopup", &UIManager::WrongChapterPopup)
        .Field("WrongLevelPopup", &UIManager::WrongLevelPopup)
        .Field("LevelList", &UIManager::LevelList)
        .Field("SettingsWindow", &UIManager::SettingsWindow)
        .Field("MainMenuWindow", &UIManager::MainMenuWindow)
        .Field("SettingsButton", &UIManager::SettingsButton)
        .Field("BackButton", &UIManager::BackButton)
        .Field("CloseSettingsButton", &UIManager::CloseSettingsButton)
        .Field("SoulsCounter", &UIManager::SoulsCounter)
        .Field("FirstMenu", &UIManager::FirstMenu)
        .Field("FirstMenuSettingsScreen", &UIManager::FirstMenuSettingsScreen)
        .Field("PizzaMenu", &UIManager::PizzaMenu)
        .Field("AboutWindow", &UIManager::AboutWindow)
        .Field("ExitConfirmWindow", &UIManager::ExitConfirmWindow)
        .Field("IsOnExit", &UIManager::IsOnExit)
        .Field("IsOnAbout", &UIManager::IsOnAbout)
        .Field("LevelChoiceObjects", &UIManager::LevelChoiceObjects)
        .Field("animationInProgress", &UIManager::animationInProgress)
        .Field("wasLevelWindowOpened", &UIManager::wasLevelWindowOpened)
        .Field("currentChapter", &UIManager::currentChapter)
        .Field("_currentState", &UIManager::_currentState, engine::Private)
        .Field("_previousState", &UIManager::_previousState, engine::Private)
        .Field("RibbonText", &UIManager::RibbonText)
        .Field("MapImage", &UIManager::MapImage)
        .Field("MapSprites", &UIManager::MapSprites)
        .Field("LevelCompleteImage", &UIManager::LevelCompleteImage)
        .Field("LevelNotCompleteImage", &UIManager::LevelNotCompleteImage)
        .Field("WayParts", &UIManager::WayParts)
        .Field("SoundEvent", &UIManager::SoundEvent)
        .Field("ChapterNames", &UIManager::ChapterNames)
        .Field("_starsSum", &UIManager::_starsSum, engine::Private)
        .Method("Play", &UIManager::Play)
        .Method("TryChapter", &UIManager::TryChapter)
        .Method("PlayLevel", &UIManager::PlayLevel)
        .Method("LockClick", &UIManager::LockClick)
        .Method("WrongChapterOk", &UIManager::WrongChapterOk)
        .Method("WrongLevelOk", &UIManager::WrongLevelOk)
        .Method("BackFromLevelsList", &UIManager::BackFromLevelsList)
        .Method("BackButtonClick", &UIManager::BackButtonClick)
        .Method("OpenSettings", &UIManager::OpenSettings)
        .Method("FirstMenuSettings", &UIManager::FirstMenuSettings)
        .Method("CloseSettings", &UIManager::CloseSettings)
        .Method("OpenAbout", &UIManager::OpenAbout)
        .Method("Exit", &UIManager::Exit)
        .Method("ExitDecline", &UIManager::ExitDecline)
        .Method("ExitConfirm", &UIManager::ExitConfirm)
        .Method("OnDifficultyChanged", &UIManager::OnDifficultyChanged)
        .Method("ProcessBack", &UIManager::ProcessBack)
        .Method("UpdateInfo", &UIManager::UpdateInfo)
        .Method("UpdateLevels", &UIManager::UpdateLevels)
        .SequenceMethod("Init", &UIManager::Init);
}

namespace {

// Builds the log text shared by the failures: Skipped("Play", NoLink("PizzaMenu")) reads
// "UIManager.Play: the scene gives no PizzaMenu; that step is skipped".
std::string Skipped(std::string_view operation, std::string_view what) {
    return "UIManager." + std::string(operation) + ": " + std::string(what) +
           "; that step is skipped";
}

std::string NoLink(std::string_view field) {
    return "the scene gives no " + std::string(field);
}

// Gives the array index as stored, counted from 0: "WayParts[3]" is the fourth way part.
std::string Numbered(std::string_view field, int index) {
    return std::string(field) + "[" + std::to_string(index) + "]";
}

// Chapters count from 1 here, while the arrays are indexed from 0; that is why callers subtract 1
// after this check.
bool IsChapter(int chapter) {
    return chapter >= 1 && chapter <= UIManager::ChapterCount;
}

int ChapterStars(const Chapter& chapter) {
    int sum = 0;
    for (int stars : chapter.Stars) sum += stars;
    return sum;
}

// The descendant of `root` along child indexes, or null when one is missing.
engine::Transform* Descendant(engine::Transform* root, std::initializer_list<int> path) {
    engine::Transform* t = root;
    for (int index : path) {
        // The null test inside the loop covers a null root too, so callers can pass the result of
        // Get() or of another lookup unchecked.
        if (t == nullptr || index >= t->ChildCount()) return nullptr;
        t = t->GetChild(index);
    }
    return t;
}

engine::GameObject* ObjectOf(engine::Transform* t) {
    return t != nullptr ? t->GetGameObject() : nullptr;
}

template <class T>
T* Element(const engine::Array<engine::Handle<T>>& items, int index) {
    // An index out of range and an empty handle both come back as null, so callers need one test
    // for either case.
    return index >= 0 && index < items.Length() ? items[index].Get() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Start-up

void UIManager::Start() {
    // A second manager destroys its own object and leaves before Init is started, so the live one
    // keeps Instance and the menu is set up once. An empty Instance, or one that already points
    // here, goes on to the set-up.
    if (UIManager* live = Instance.Get(); live != nullptr && live != this) {
        engine::Destroy(GetGameObject());
        return;
    }
    Instance = this;
    StartSequence("Init", Init());
}

engine::Sequence UIManager::Init() {
    engine::WaitUntil managerExists([] { return InfoLoadManager::Instance.Get() != nullptr; });
    // The wait is entered only when the game manager does not exist yet; otherwise the set-up runs
    // on without suspending here.
    if (InfoLoadManager::Instance.Get() == nullptr) co_await managerExists;

    engine::Time::SetTimeScale(1);
    _currentState = MainMenuStates::FirstMenu;
    // The cards are found by position: first child, its second child, and the second child of
    // that. Reordering these objects in the scene breaks the lookup, and the result replaces
    // whatever link Worlds held before.
    Worlds = Descendant(GetTransform(), {0, 1, 1});
    if (!Worlds) engine::Log::Error(Skipped("Init", NoLink("chapter cards (Worlds)")));
    // This has to come before the TryChapter call below, which compares _starsSum with the
    // chapter's threshold; with the total still unset, a chapter already earned could be refused.
    UpdateInfo();

    InfoLoadManager* manager = InfoLoadManager::Instance.Get();
    // PlayLevel stores the chapter in the game manager before loading, and that value is read back
    // here. A negative one leaves the first menu showing.
    if (manager != nullptr && manager->CurrentChapter >= 0) {
        // Back from a level: the level list of its chapter opens again.
        SetLinkActive(FirstMenu, false, "Init", "FirstMenu");
        SetLinkActive(PizzaMenu, true, "Init", "PizzaMenu");
        SetLinkActive(SettingsButton, true, "Init", "SettingsButton");
        // The normal entry is used, with its sounds, lock check and state change, so the back key
        // works as if the player had opened the chapter by hand.
        TryChapter(manager->CurrentChapter);
    }
}

void UIManager::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) ProcessBack();
}

// ---------------------------------------------------------------------------------------------
// Helpers

void UIManager::Sound(const std::string& clip) {
    SoundEvent.Invoke(clip, false, 0, 0);
}

void UIManager::SetLinkActive(const engine::Handle<engine::GameObject>& link, bool on,
                              std::string_view operation, std::string_view field) {
    // A missing object costs only this one step: the error names the operation and the field, and
    // the caller carries on with its next line.
    if (engine::GameObject* object = link.Get()) {
        object->SetActive(on);
        return;
    }
    engine::Log::Error(Skipped(operation, NoLink(field)));
}

bool UIManager::LinkActive(const engine::Handle<engine::GameObject>& link) const {
    engine::GameObject* object = link.Get();
    // This is the object's own flag, which stays true under an inactive parent;
    // LinkActiveInHierarchy takes the parents into account. A missing link counts as inactive in
    // both.
    return object != nullptr && object->ActiveSelf();
}

bool UIManager::LinkActiveInHierarchy(const engine::Handle<engine::GameObject>& link) const {
    engine::GameObject* object = link.Get();
    return object != nullptr && object->ActiveInHierarchy();
}

void UIManager::HidePanel(const engine::Handle<engine::GameObject>& panel,
                          std::string_view operation, std::string_view field) {
    engine::GameObject* object = panel.Get();
    if (object == nullptr) {
        engine::Log::Error(Skipped(operation, NoLink(field)));
        return;
    }
    auto* animator = object->GetComponent<engine::Animator>();
    if (animator == nullptr) {
        engine::Log::Error(Skipped(operation, std::string(field) + " has no animator"));
        return;
    }
    // Only the trigger is set, so the panel is still active when this returns. A LinkActive test
    // on it straight afterwards therefore still says true.
    animator->SetTrigger("Hide");
}

void UIManager::EnterFrom(MainMenuStates state) {
    // Only one step of history is kept, so a second call overwrites the first: from Chapter to
    // Settings and then to Confirming leaves Settings as the previous state, and Chapter is
    // forgotten.
    _previousState = _currentState;
    _currentState = state;
}

void UIManager::ShowPopup(const engine::Handle<engine::GameObject>& popup,
                          std::string_view operation, std::string_view field) {
    EnterFrom(MainMenuStates::Confirming);
    SetLinkActive(popup, true, operation, field);
}

void UIManager::PopupOk(const engine::Handle<engine::GameObject>& popup, std::string_view operation,
                        std::string_view field) {
    // The test lets ProcessBack call both OK methods in a row without knowing which popup is up:
    // the one whose popup is inactive makes no sound and changes no buttons.
    if (!LinkActive(popup)) return;
    Sound("Click");
    HidePanel(popup, operation, field);
    // Both buttons come back whichever of them the opening method had hidden; LockClick, for one,
    // hides only the settings button.
    SetLinkActive(SettingsButton, true, operation, "SettingsButton");
    SetLinkActive(BackButton, true, operation, "BackButton");
}

SavedGame* UIManager::Record(std::string_view operation) const {
    InfoLoadManager* manager = InfoLoadManager::Instance.Get();
    if (manager == nullptr) {
        engine::Log::Error(Skipped(operation, "there is no game manager"));
        return nullptr;
    }
    if (!manager->OurInfo) {
        engine::Log::Error(Skipped(operation, "the game manager has no progress record"));
        return nullptr;
    }
    // The record stays owned by the game manager, so callers use the pointer at once and do not
    // keep or delete it. A result other than null also proves that the manager exists, which
    // PlayLevel and OnDifficultyChanged rely on.
    return manager->OurInfo.get();
}

// ---------------------------------------------------------------------------------------------
// Chapter cards and level list

void UIManager::UpdateInfo() {
    const SavedGame* record = Record("UpdateInfo");
    if (record == nullptr) return;
    // The total starts from zero each time, so a repeated call does not count stars twice. It has
    // to be complete before the cards are updated, since each card after the first compares it
    // with its threshold.
    _starsSum = 0;
    for (const Chapter& chapter : record->Chapters) _starsSum += ChapterStars(chapter);

    engine::GameObject* counterObject = SoulsCounter.Get();
    // The number is written to the text on the second child of SoulsCounter. If that is missing,
    // only the counter is left out and the cards are still updated.
    engine::GameObject* holder = counterObject != nullptr
                                     ? ObjectOf(Descendant(counterObject->GetTransform(), {1}))
                                     : nullptr;
    if (engine::Text* counter =
            holder != nullptr ? holder->GetComponent<engine::Text>() : nullptr) {
        counter->SetText(std::to_string(_starsSum));
    } else {
        engine::Log::Error(Skipped("UpdateInfo", NoLink("text of SoulsCounter")));
    }
    for (int i = 0; i < ChapterCount; ++i) UpdateChapterCard(i, *record);
}

void UIManager::UpdateChapterCard(int index, const SavedGame& record) {
    engine::Transform* card = Descendant(Worlds.Get(), {index});
    if (card == nullptr) {
        engine::Log::Error(
            Skipped("UpdateInfo", NoLink("card of chapter " + std::to_string(index + 1))));
        return;
    }
    // A card keeps its open face as child 0 and its locked face as child 1, so the face number
    // passed to faceText is also a child index. The text sits two levels further down, on the
    // first child each time.
    engine::GameObject* open = ObjectOf(Descendant(card, {0}));
    engine::GameObject* locked = ObjectOf(Descendant(card, {1}));
    auto faceText = [&](int face) -> engine::Text* {
        engine::GameObject* holder = ObjectOf(Descendant(card, {face, 0, 0}));
        engine::Text* text = holder != nullptr ? holder->GetComponent<engine::Text>() : nullptr;
        if (text == nullptr) {
            engine::Log::Error(Skipped(
                "UpdateInfo", NoLink(std::string(face == 0 ? "open" : "locked") +
                                     " face text of chapter " + std::to_string(index + 1))));
        }
        return text;
    };
    auto setFaces = [&](bool isOpen) {
        if (open != nullptr) open->SetActive(isOpen);
        if (locked != nullptr) locked->SetActive(!isOpen);
        // The face that does exist has been switched by now; the error reports an incomplete card
        // without undoing that.
        if (open == nullptr || locked == nullptr) {
            engine::Log::Error(
                Skipped("UpdateInfo", NoLink("faces of chapter " + std::to_string(index + 1))));
        }
    };
    // The label counts the stars of this chapter alone, whereas the lock below is decided by the
    // stars of all chapters together.
    const std::string ownStars =
        std::to_string(ChapterStars(record.Chapters[static_cast<std::size_t>(index)])) + "/" +
        std::to_string(MaxStarsPerChapter);

    // The first chapter has no threshold and is open from the start. Entry 0 of
    // ChapterStarsToUnlock is thus not read, neither here nor in TryChapter, but it must be
    // present to keep the other entries in place.
    if (index == 0) {
        if (open != nullptr) open->SetActive(true);
        if (engine::Text* text = faceText(0)) text->SetText(ownStars);
        return;
    }
    if (index >= ChapterStarsToUnlock.Length()) {
        engine::Log::Error(Skipped("UpdateInfo", NoLink(Numbered("ChapterStarsToUnlock", index))));
        return;
    }
    const int needed = ChapterStarsToUnlock[index];
    // Reaching the threshold exactly is enough. With 20 needed, a total of 20 shows the open face
    // with the chapter's own stars, while 19 shows the locked face with "20" and a
    // half-transparent image.
    const bool isOpen = _starsSum >= needed;
    setFaces(isOpen);
    if (engine::Text* text = faceText(isOpen ? 0 : 1))
        text->SetText(isOpen ? ownStars : std::to_string(needed));
    if (engine::Image* image = Element(ChapterImages, index)) {
        image->SetColor(engine::Color(1, 1, 1, isOpen ? 1.0f : 0.5f));
    } else {
        engine::Log::Error(Skipped("UpdateInfo", NoLink(Numbered("ChapterImages", index))));
    }
}

void UIManager::UpdateLevels(int chapter) {
    if (!IsChapter(chapter)) {
        engine::Log::Error(
            Skipped("UpdateLevels", "there is no chapter " + std::to_string(chapter)));
        return;
    }
    const SavedGame* record = Record("UpdateLevels");
    if (record == nullptr) return;
    // Set only after the chapter and the record have been checked, so a refused call leaves the
    // earlier chapter in place for PlayLevel.
    currentChapter = chapter;
    // A missing image or sprite skips the map only; the level buttons and the ribbon are still
    // brought up to date.
    if (engine::Image* map = MapImage.Get(); map != nullptr && chapter - 1 < MapSprites.Length()) {
        map->SetSprite(MapSprites[chapter - 1]);
    } else {
        engine::Log::Error(
            Skipped("UpdateLevels", NoLink(map == nullptr ? std::string("MapImage")
                                                          : Numbered("MapSprites", chapter - 1))));
    }
    for (int i = 0; i < LevelCount; ++i) UpdateLevelButton(i, *record, chapter);

    if (engine::Text* ribbon = RibbonText.Get();
        ribbon != nullptr && chapter - 1 < ChapterNames.Length()) {
        // ChapterNames holds keys for the localization manager, not the text to show.
        ribbon->SetText(LocalizationManager::GetLocalizedText(ChapterNames[chapter - 1]));
    } else {
        engine::Log::Error(Skipped(
            "UpdateLevels", NoLink(ribbon == nullptr ? std::string("RibbonText")
                                                     : Numbered("ChapterNames", chapter - 1))));
    }
}

void UIManager::UpdateLevelButton(int index, const SavedGame& record, int chapter) {
    const auto& stars = record.Chapters[static_cast<std::size_t>(chapter - 1)].Stars;
    const auto at = [&](int i) { return stars[static_cast<std::size_t>(i)]; };
    // A way part belongs to the gap after a level, so there is one fewer than there are levels.
    // The last level has none, and a null there is not an error.
    engine::Image* wayPart = index < LevelCount - 1 ? Element(WayParts, index) : nullptr;
    if (index < LevelCount - 1 && wayPart == nullptr)
        engine::Log::Error(Skipped("UpdateLevels", NoLink(Numbered("WayParts", index))));

    // With no level object, Descendant turns the null into two more nulls, so one test below
    // covers a missing entry, button or lock.
    engine::Transform* level = Element(LevelChoiceObjects, index);
    engine::GameObject* open = ObjectOf(Descendant(level, {0}));
    engine::GameObject* lock = ObjectOf(Descendant(level, {1}));
    if (open == nullptr || lock == nullptr) {
        engine::Log::Error(Skipped("UpdateLevels", NoLink(Numbered("LevelChoiceObjects", index) +
                                                          " with its button and lock")));
        return;
    }
    // A level opens once the one before it has at least one star; index 0 has no predecessor and
    // skips the test. The way part beyond a locked level is hidden as well.
    if (index > 0 && at(index - 1) < 1) {
        if (wayPart != nullptr) wayPart->SetEnabled(false);
        open->SetActive(false);
        lock->SetActive(true);
        return;
    }
    open->SetActive(true);
    engine::Transform* buttonImage = Descendant(open->GetTransform(), {0});
    for (int k = 0; k < 3; ++k) {
        if (engine::GameObject* star = ObjectOf(Descendant(buttonImage, {k}))) {
            // Stars fill from the left: a result of 2 shows stars 0 and 1 and hides star 2, and a
            // result of 0 hides all three.
            star->SetActive(at(index) > k);
        } else {
            engine::Log::Error(Skipped(
                "UpdateLevels",
                NoLink("star " + std::to_string(k) + " of level " + std::to_string(index + 1))));
        }
    }
    lock->SetActive(false);
    engine::Image* image = buttonImage != nullptr
                               ? buttonImage->GetGameObject()->GetComponent<engine::Image>()
                               : nullptr;
    if (image != nullptr) {
        image->SetSprite(at(index) >= 1 ? LevelCompleteImage : LevelNotCompleteImage);
        // The size is taken from the sprite just assigned, so this has to follow SetSprite;
        // otherwise the image would keep the measure of the earlier sprite.
        image->SetNativeSize();
    } else {
        engine::Log::Error(
            Skipped("UpdateLevels", NoLink("button image of level " + std::to_string(index + 1))));
    }
    // This is the same condition that opens the next level, so the path is drawn exactly when the
    // level it leads to can be played.
    if (wayPart != nullptr) wayPart->SetEnabled(at(index) >= 1);
}

// ---------------------------------------------------------------------------------------------
// Chapters and levels

void UIManager::Play() {
    Sound("Click");
    const SavedGame* record = Record("Play");
    // Either source is enough: the flag in the progress record or the stored preference. With no
    // record at all the preference alone decides.
    const bool trailerSeen =
        (record != nullptr && record->WasTrailer) ||
        (engine::Prefs::HasKey(TrailerKey) && engine::Prefs::GetInt(TrailerKey) == 1);
    if (trailerSeen) {
        SetLinkActive(PizzaMenu, true, "Play", "PizzaMenu");
        SetLinkActive(SettingsButton, true, "Play", "SettingsButton");
        SetLinkActive(FirstMenu, false, "Play", "FirstMenu");
        // The state is set directly, without EnterFrom, since nothing returns from the wheel by
        // way of _previousState; the back key has its own case for Chapter.
        _currentState = MainMenuStates::Chapter;
        SetLinkActive(BackButton, true, "Play", "BackButton");
        SetLinkActive(SoulsCounter, true, "Play", "SoulsCounter");
        return;
    }
    // A new player sees the trailer first; it leads on to chapter 1, level 1.
    AudioManager* audio = AudioManager::Instance.Get();
    MusicObject* music =
        audio != nullptr ? audio->GetGameObject()->GetComponent<MusicObject>() : nullptr;
    // The fade is optional: with no music object the failure is logged and the trailer is loaded
    // all the same.
    if (music != nullptr) {
        music->MuteMusicInTime(TrailerMusicFadeSeconds);
    } else {
        engine::Log::Error(Skipped("Play", "there is no music to fade out"));
    }
    if (InfoLoadManager* manager = InfoLoadManager::Instance.Get()) {
        manager->LoadTrailer();
    } else {
        engine::Log::Error(Skipped("Play", "there is no game manager"));
    }
}

void UIManager::TryChapter(int chapter) {
    Sound("Click");
    if (!IsChapter(chapter)) {
        engine::Log::Error(Skipped("TryChapter", "there is no chapter " + std::to_string(chapter)));
        return;
    }
    if (chapter != 1) {
        // The thresholds are indexed by chapter minus 1, so chapter 3 reads entry 2. A list that
        // is too short refuses the chapter instead of opening it.
        if (chapter - 1 >= ChapterStarsToUnlock.Length()) {
            engine::Log::Error(
                Skipped("TryChapter", NoLink(Numbered("ChapterStarsToUnlock", chapter - 1))));
            return;
        }
        if (_starsSum < ChapterStarsToUnlock[chapter - 1]) {
            ShowPopup(WrongChapterPopup, "TryChapter", "WrongChapterPopup");
            // The two buttons are hidden while the popup is up, and PopupOk switches them on
            // again.
            SetLinkActive(SettingsButton, false, "TryChapter", "SettingsButton");
            SetLinkActive(BackButton, false, "TryChapter", "BackButton");
            return;
        }
    }
    Sound("Menu_down");
    // The list is filled before it is shown, and this call also sets the chapter that PlayLevel
    // will start.
    UpdateLevels(chapter);
    SetLinkActive(LevelList, true, "TryChapter", "LevelList");
    SetLinkActive(BackButton, true, "TryChapter", "BackButton");
    // From here both the back key and the back button lead to BackFromLevelsList.
    _currentState = MainMenuStates::Level;
}

void UIManager::PlayLevel(int lvl) {
    Sound("Click");
    // The chapter is checked as well as the level, because both are used as array indexes below.
    if (!IsChapter(currentChapter) || lvl < 1 || lvl > LevelCount) {
        engine::Log::Error(Skipped("PlayLevel", "there is no level " + std::to_string(lvl) +
                                                    " in chapter " +
                                                    std::to_string(currentChapter)));
        return;
    }
    const SavedGame* record = Record("PlayLevel");
    if (record == nullptr) return;
    const auto& stars = record->Chapters[static_cast<std::size_t>(currentChapter - 1)].Stars;
    // Levels count from 1, so the one before lvl is at lvl - 2: level 4 looks at stars[2], the
    // result of level 3. Level 1 is open without a test.
    if (lvl != 1 && stars[static_cast<std::size_t>(lvl - 2)] < 1) {
        ShowPopup(WrongLevelPopup, "PlayLevel", "WrongLevelPopup");
        SetLinkActive(BackButton, false, "PlayLevel", "BackButton");
        SetLinkActive(SettingsButton, false, "PlayLevel", "SettingsButton");
        return;
    }
    InfoLoadManager* manager = InfoLoadManager::Instance.Get();
    // No null test is needed, as Record has just found this manager. Its two fields are set before
    // loading; Init reads the chapter to reopen the list, and RotatingBall reads both to choose
    // its starting angle.
    manager->CurrentChapter = currentChapter;
    manager->CurrentLevel = lvl;
    manager->LoadLevel(currentChapter, lvl);
    SetLinkActive(SettingsWindow, false, "PlayLevel", "SettingsWindow");
    SetLinkActive(MainMenuWindow, false, "PlayLevel", "MainMenuWindow");
    SetLinkActive(SettingsButton, false, "PlayLevel", "SettingsButton");
    SetLinkActive(LevelList, false, "PlayLevel", "LevelList");
    SetLinkActive(BackButton, false, "PlayLevel", "BackButton");
    SetLinkActive(CloseSettingsButton, false, "PlayLevel", "CloseSettingsButton");
}

void UIManager::LockClick() {
    // The popup is shown without any look at the stars, so this suits only an object that stands
    // for a locked chapter.
    ShowPopup(WrongChapterPopup, "LockClick", "WrongChapterPopup");
    SetLinkActive(SettingsButton, false, "LockClick", "SettingsButton");
}

void UIManager::WrongChapterOk() {
    PopupOk(WrongChapterPopup, "WrongChapterOk", "WrongChapterPopup");
}

void UIManager::WrongLevelOk() {
    PopupOk(WrongLevelPopup, "WrongLevelOk", "WrongLevelPopup");
}

void UIManager::BackFromLevelsList() {
    // During an animation the call is dropped only if the list is already inactive. A list that is
    // still active can be closed even then.
    if (animationInProgress && !LinkActive(LevelList)) return;
    Sound("Menu_up");
    Sound("Click");
    // The state changes at once, while the list is still playing its hiding animation.
    _currentState = MainMenuStates::Chapter;
    HidePanel(LevelList, "BackFromLevelsList", "LevelList");
    SetLinkActive(MainMenuWindow, true, "BackFromLevelsList", "MainMenuWindow");
    SetLinkActive(SoulsCounter, true, "BackFromLevelsList", "SoulsCounter");
}

void UIManager::BackButtonClick() {
    Sound("Click");
    // The about window lies over whatever else is open, so it is closed first and the screen below
    // stays as it was.
    if (IsOnAbout) {
        HidePanel(AboutWindow, "BackButtonClick", "AboutWindow");
        IsOnAbout = false;
        return;
    }
    // An active list counts even when the state names another screen, so the button closes the
    // list before it leaves for the first menu.
    if (_currentState == MainMenuStates::Level || LinkActive(LevelList)) {
        BackFromLevelsList();
        return;
    }
    SetLinkActive(FirstMenu, true, "BackButtonClick", "FirstMenu");
    SetLinkActive(SettingsButton, false, "BackButtonClick", "SettingsButton");
    SetLinkActive(PizzaMenu, false, "BackButtonClick", "PizzaMenu");
    SetLinkActive(BackButton, false, "BackButtonClick", "BackButton");
    _currentState = MainMenuStates::FirstMenu;
}

// ---------------------------------------------------------------------------------------------
// Settings, about, exit

void UIManager::OpenSettings() {
    if (animationInProgress) return;
    Sound("Click");
    Sound("Menu_down");
    // This remembers the screen below, which CloseSettings puts back; a state changed before this
    // call would be the one remembered.
    EnterFrom(MainMenuStates::Settings);
    SetLinkActive(SettingsWindow, true, "OpenSettings", "SettingsWindow");
    SetLinkActive(SettingsButton, false, "OpenSettings", "SettingsButton");
    // The hierarchy test is used so that a list whose own flag is on under an inactive parent does
    // not count as open. CloseSettings uses the answer to choose which objects to bring back.
    wasLevelWindowOpened = LinkActiveInHierarchy(LevelList);
    SetLinkActive(BackButton, false, "OpenSettings", "BackButton");
    SetLinkActive(CloseSettingsButton, true, "OpenSettings", "CloseSettingsButton");
}

void UIManager::FirstMenuSettings() {
    Sound("Click");
    Sound("Menu_down");
    // No state is entered for this screen. ProcessBack recognises it by its active flag, and
    // CloseSettings by the first menu still being active.
    SetLinkActive(CloseSettingsButton, true, "FirstMenuSettings", "CloseSettingsButton");
    SetLinkActive(FirstMenuSettingsScreen, true, "FirstMenuSettings", "FirstMenuSettingsScreen");
}

void UIManager::CloseSettings() {
    if (animationInProgress && !LinkActive(SettingsWindow)) return;
    // One call closes one layer: with the about window up, only that goes, and the settings and
    // their close button stay for the next call.
    if (IsOnAbout) {
        HidePanel(AboutWindow, "CloseSettings", "AboutWindow");
        IsOnAbout = false;
        Sound("Click");
        Sound("Menu_up");
        return;
    }
    Sound("Click");
    Sound("Menu_up");
    // Two settings screens share this method, and the active first menu tells them apart. In that
    // case no state is restored, since FirstMenuSettings did not change it.
    if (LinkActive(FirstMenu)) {
        HidePanel(FirstMenuSettingsScreen, "CloseSettings", "FirstMenuSettingsScreen");
    } else {
        SetLinkActive(SettingsButton, true, "CloseSettings", "SettingsButton");
        HidePanel(SettingsWindow, "CloseSettings", "SettingsWindow");
        if (wasLevelWindowOpened) {
            SetLinkActive(BackButton, true, "CloseSettings", "BackButton");
            SetLinkActive(LevelList, true, "CloseSettings", "LevelList");
        } else {
            SetLinkActive(MainMenuWindow, true, "CloseSettings", "MainMenuWindow");
            SetLinkActive(SoulsCounter, true, "CloseSettings", "SoulsCounter");
        }
        // Undoes the EnterFrom of OpenSettings, so the back key acts for the screen underneath
        // again.
        _currentState = _previousState;
        SetLinkActive(BackButton, true, "CloseSettings", "BackButton");
    }
    SetLinkActive(CloseSettingsButton, false, "CloseSettings", "CloseSettingsButton");
}

void UIManager::OpenAbout() {
    Sound("Click");
    Sound("Menu_down");
    // A flag rather than a state, so _currentState and _previousState still describe the screens
    // below when the window closes.
    IsOnAbout = true;
    SetLinkActive(AboutWindow, true, "OpenAbout", "AboutWindow");
}

void UIManager::Exit() {
    // While the flag is set, ProcessBack answers the back key with ExitDecline. The menu state is
    // left alone, so declining has nothing to restore.
    IsOnExit = true;
    Sound("Click");
    SetLinkActive(ExitConfirmWindow, true, "Exit", "ExitConfirmWindow");
}

void UIManager::ExitDecline() {
    IsOnExit = false;
    Sound("Click");
    // The flag is already cleared at this point, so a further back key acts on the menu again even
    // while the window is still hiding.
    HidePanel(ExitConfirmWindow, "ExitDecline", "ExitConfirmWindow");
}

void UIManager::ExitConfirm() {
    Sound("Click");
    engine::Application::Quit();
}

void UIManager::OnDifficultyChanged(int diff) {
    SavedGame* record = Record("OnDifficultyChanged");
    if (record == nullptr) return;
    record->Difficulty = diff;
    // The new value is first written to the shared record and then saved from there. Record has
    // returned an object, so the manager behind Instance exists.
    InfoLoadManager::Instance->SaveLevelsInfo();
}

// ---------------------------------------------------------------------------------------------
// Back key

void UIManager::ProcessBack() {
    Sound("Click");
    // The tests run from the topmost layer down: about window, exit question, first menu's
    // settings, and only then the state. A different order would close a screen hidden beneath
    // another.
    if (IsOnAbout) {
        Sound("Menu_up");
        HidePanel(AboutWindow, "ProcessBack", "AboutWindow");
        IsOnAbout = false;
        return;
    }
    if (IsOnExit) {
        ExitDecline();
        return;
    }
    if (LinkActive(FirstMenuSettingsScreen)) {
        CloseSettings();
        return;
    }
    switch (_currentState) {
        case MainMenuStates::FirstMenu:
            // On the first menu the key asks before quitting; pressed again, it takes the IsOnExit
            // path above and withdraws the question.
            Exit();
            break;
        case MainMenuStates::Chapter:
            // Takes the same steps as the back button does from the wheel, and ends in the same
            // state.
            SetLinkActive(BackButton, false, "ProcessBack", "BackButton");
            SetLinkActive(FirstMenu, true, "ProcessBack", "FirstMenu");
            SetLinkActive(SettingsButton, false, "ProcessBack", "SettingsButton");
            SetLinkActive(PizzaMenu, false, "ProcessBack", "PizzaMenu");
            _currentState = MainMenuStates::FirstMenu;
            break;
        case MainMenuStates::Level:
            BackFromLevelsList();
            break;
        case MainMenuStates::Settings:
            _currentState = _previousState == MainMenuStates::Settings ? MainMenuStates::Chapter
                                                                       : _previousState;
            CloseSettings();
            break;
        case MainMenuStates::About:
            break;
        case MainMenuStates::Confirming:
            // The state is put back here because the OK methods do not touch it. Both are called,
            // and each acts only if its own popup is active.
            _currentState = _previousState;
            WrongChapterOk();
            WrongLevelOk();
            break;
    }
}

}  // namespace game
