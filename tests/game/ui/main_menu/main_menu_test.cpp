// The main menu as shipped (assets/scenes/MainMenu.scene): the star rules that open chapters and
// levels, the way into the levels and the trailer, the back key and the windows.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/text_format.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/slider.hpp"
#include "game/foundation/audio_manager.hpp"
#include "game/foundation/music_object.hpp"
#include "game/ui/main_menu/rotating_ball.hpp"
#include "tests/game/ui/main_menu/menu_fixture.hpp"

namespace game {
namespace {

using menu_test::MenuTest;
using menu_test::Progress;
using States = MainMenuStates;
using Link = engine::Handle<engine::GameObject> UIManager::*;

// Runs the main menu in a test harness and drives it by simulated taps, the back key and direct
// controller calls, then compares panels, menu state, recorded sounds, the saved record and
// preferences with expected values. A test calls Boot before it touches the game manager or the
// record, and OpenMenu or OpenWheel before it uses the menu, since those calls create them. The
// lookup helpers turn 1-based chapter and level numbers into positions in the scene's hierarchy,
// so they depend on the order of children there. Two derived fixtures run tables of cases for the
// play button and the back key.
class MainMenuTest : public MenuTest {
  protected:
    // Chapters count from 1 and children from 0, so chapter 5 is child 4. The cards must therefore
    // stay the first children of Worlds, in chapter order.
    engine::Transform* Card(int chapter) { return Menu()->Worlds->GetChild(chapter - 1); }
    // Face 0 is the one an open chapter shows, with its own stars, and face 1 the locked one, with
    // the stars it needs.
    engine::Transform* Face(int chapter, int face) { return Card(chapter)->GetChild(face); }
    // The text sits two levels below the face, as first child of its first child. If no text
    // component is there, TextOf gives "<no text>", so the comparison fails with a readable
    // message.
    std::string FaceText(int chapter, int face) {
        return TextOf(Face(chapter, face)->GetChild(0)->GetChild(0));
    }
    // The number is the second child of the counter.
    std::string StarsCounterText() {
        return TextOf(Menu()->SoulsCounter->GetTransform()->GetChild(1));
    }
    engine::Transform* LevelButton(int level) {
        return Menu()->LevelChoiceObjects[level - 1].Get();
    }
    // Child 0 of a level's entry is the button and child 1 its lock. The image inside the button
    // carries the completion sprite and has the three stars as its first children.
    engine::Transform* ButtonImage(int level) {
        return LevelButton(level)->GetChild(0)->GetChild(0);
    }
    // Exactly one of button and lock has to show, so both or neither is reported as a failure. The
    // check reads activity through the whole hierarchy: call it only while the level list itself
    // is visible, or both read as inactive.
    bool LevelOpen(int level) {
        bool open = Active(LevelButton(level)->GetChild(0));
        EXPECT_NE(open, Active(LevelButton(level)->GetChild(1))) << "level " << level;
        return open;
    }
    // Each active star adds 1. A star under a hidden button counts as inactive, so a locked level
    // gives 0 whatever its record says; check that the level is open first.
    int StarsShown(int level) {
        int n = 0;
        for (int k = 0; k < 3; ++k) n += Active(ButtonImage(level)->GetChild(k));
        return n;
    }
    // Runs the panels' show and hide animations to their end.
    void Settle() { h.StepSeconds(0.4f); }
    // Needs Boot to have run, since the music object is found on the same game object as the audio
    // manager.
    engine::AudioSource* Music() {
        return AudioManager::Instance->GetGameObject()
            ->GetComponent<MusicObject>()
            ->MusicSource.Get();
    }
};

TEST_F(MainMenuTest, ANewPlayerHasChapterOneOpenWithOnlyItsFirstLevel) {
    OpenWheel();
    EXPECT_FALSE(Active(Menu()->FirstMenu));
    EXPECT_TRUE(Active(Menu()->PizzaMenu));
    EXPECT_TRUE(Active(Menu()->SoulsCounter));
    EXPECT_TRUE(Active(Menu()->BackButton));
    EXPECT_TRUE(Active(Menu()->SettingsButton));
    EXPECT_EQ(Menu()->CurrentState(), States::Chapter);
    EXPECT_EQ(StarsCounterText(), "0");

    EXPECT_TRUE(Active(Face(1, 0)));
    EXPECT_FALSE(Active(Face(1, 1)));
    // A chapter has ten levels of up to three stars, hence 30.
    EXPECT_EQ(FaceText(1, 0), "0/30");
    // Locked faces show the total of stars needed, starting with chapter 2, so the index is
    // chapter - 2.
    const std::array<const char*, 4> needed = {"15", "35", "60", "90"};
    for (int chapter = 2; chapter <= 5; ++chapter) {
        SCOPED_TRACE(chapter);
        EXPECT_FALSE(Active(Face(chapter, 0)));
        EXPECT_TRUE(Active(Face(chapter, 1)));
        EXPECT_EQ(FaceText(chapter, 1), needed[static_cast<std::size_t>(chapter - 2)]);
        // Half transparency marks a locked chapter's picture; an open one has alpha 1.
        EXPECT_FLOAT_EQ(Menu()->ChapterImages[chapter - 1]->GetColor().a, 0.5f);
    }

    Menu()->TryChapter(1);
    EXPECT_EQ(Menu()->CurrentState(), States::Level);
    EXPECT_TRUE(Active(Menu()->LevelList));
    EXPECT_EQ(TextOf(Menu()->RibbonText->GetTransform()), "Village");
    EXPECT_TRUE(LevelOpen(1));
    EXPECT_EQ(StarsShown(1), 0);
    EXPECT_EQ(ButtonImage(1)->GetGameObject()->GetComponent<engine::Image>()->GetSprite(),
              Menu()->LevelNotCompleteImage);
    // Level 2 stays locked because level 1 has no star yet, and the rest follow from that.
    for (int level = 2; level <= 10; ++level) EXPECT_FALSE(LevelOpen(level)) << level;
    // Nine path pieces join ten levels: WayParts[i] follows level i + 1.
    for (int i = 0; i < 9; ++i) EXPECT_FALSE(Menu()->WayParts[i]->Enabled()) << i;
    // OpenWheel clears the recorded sounds as its last step, so these two come from TryChapter
    // alone.
    EXPECT_EQ(sounds, (std::vector<std::string>{"Click", "Menu_down"}));
}

// One menu serves all cases: each replaces the record and redraws, and each chapter tried is left
// again before the next. The counts therefore go up and down freely (36, then 45, then 60) without
// reloading the scene.
TEST_F(MainMenuTest, ChaptersOpenByTheTotalOfStars) {
    // The scene's thresholds: 15, 35, 60 and 90 stars open chapters 2 to 5.
    struct Case {
        int levels, stars;  // the first `levels` levels of the game with `stars` each
        int openChapters;
    };
    // The totals sit on or near the thresholds: 14 x 1 = 14 is one short of chapter 2 and 15 opens
    // it; 17 x 2 = 34 is one short of chapter 3 and 12 x 3 = 36 opens it; 20 x 3 = 60 and 30 x 3 =
    // 90 hit the last two exactly.
    const Case cases[] = {{14, 1, 1}, {15, 1, 2}, {17, 2, 2}, {12, 3, 3}, {45, 1, 3},
                          {20, 3, 4}, {29, 3, 4}, {30, 3, 5}, {50, 3, 5}};
    OpenWheel();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.levels) + " levels x " + std::to_string(c.stars));
        const SavedGame record = Progress(c.levels, c.stars);
        // This overwrites the manager's live record in memory; nothing on screen is expected to
        // follow until UpdateInfo redraws it.
        Record() = record;
        Menu()->UpdateInfo();
        EXPECT_EQ(StarsCounterText(), std::to_string(c.levels * c.stars));
        for (int chapter = 2; chapter <= 5; ++chapter) {
            SCOPED_TRACE(chapter);
            const bool open = chapter <= c.openChapters;
            EXPECT_EQ(Active(Face(chapter, 0)), open);
            EXPECT_EQ(Active(Face(chapter, 1)), !open);
            EXPECT_FLOAT_EQ(Menu()->ChapterImages[chapter - 1]->GetColor().a, open ? 1 : 0.5f);
            // An open card counts only its own chapter's stars, not the total that opened it. With
            // 12 levels of 3 stars the counter reads 36, but chapter 2 holds just levels 11 and 12
            // of the game and reads "6/30".
            int own = 0;
            for (int s : record.Chapters[static_cast<std::size_t>(chapter - 1)].Stars) own += s;
            if (open) {
                EXPECT_EQ(FaceText(chapter, 0), std::to_string(own) + "/30");
            }

            // Trying it opens its level list, or the locked-chapter popup with only "Click".
            sounds.clear();
            Menu()->TryChapter(chapter);
            EXPECT_EQ(Menu()->CurrentState(), open ? States::Level : States::Confirming);
            EXPECT_EQ(Active(Menu()->WrongChapterPopup), !open);
            EXPECT_EQ(Active(Menu()->LevelList), open);
            if (!open) {
                EXPECT_EQ(sounds, std::vector<std::string>{"Click"});
            }
            // The back key leads to the wheel from both outcomes, the level list and the popup, so
            // one exit serves open and locked chapters.
            Escape();
            Settle();
            // These are assertions that end the test, because the next chapter can only be tried
            // meaningfully from a settled wheel with nothing left open.
            ASSERT_EQ(Menu()->CurrentState(), States::Chapter);
            ASSERT_FALSE(Active(Menu()->LevelList));
            ASSERT_FALSE(Active(Menu()->WrongChapterPopup));
        }
    }
}

TEST_F(MainMenuTest, ALevelOpensOnceTheLevelBeforeHasAStar) {
    SavedGame record;
    record.Chapters[0].Stars = {3, 3, 3, 3, 3, 0, 0, 0, 0, 0};  // 15: chapter 2 is open
    // Levels 4 and 9 have stars although the level before them has none, which separates the rule
    // "the level before has a star" from "this level has a star".
    record.Chapters[1].Stars = {3, 1, 0, 2, 0, 0, 0, 0, 1, 0};
    OpenWheel(&record);
    Menu()->TryChapter(2);
    ASSERT_EQ(Menu()->currentChapter, 2);
    EXPECT_EQ(TextOf(Menu()->RibbonText->GetTransform()), "Swamp");
    // MapSprites counts from 0, so chapter 2 uses entry 1.
    EXPECT_EQ(Menu()->MapImage->GetSprite(), Menu()->MapSprites[1]);

    struct Expect {
        bool open;
        int stars;
    };
    // Level 1 is open without condition. Levels 2, 3, 5 and 10 follow levels with 3, 1, 2 and 1
    // stars, so they are open. Level 4 follows level 3 with no star, so it is locked despite its
    // own 2 stars, and its shown count is 0.
    const Expect levels[10] = {{true, 3},  {true, 1},  {true, 0},  {false, 0}, {true, 0},
                               {false, 0}, {false, 0}, {false, 0}, {false, 0}, {true, 0}};
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE(level);
        const Expect& e = levels[level - 1];
        ASSERT_EQ(LevelOpen(level), e.open);
        // A locked level's button is hidden, so its stars, sprite and size are left unchecked.
        if (!e.open) continue;
        EXPECT_EQ(StarsShown(level), e.stars);
        auto* image = ButtonImage(level)->GetGameObject()->GetComponent<engine::Image>();
        EXPECT_EQ(image->GetSprite(),
                  e.stars > 0 ? Menu()->LevelCompleteImage : Menu()->LevelNotCompleteImage);
        // At the sprite's native size (128 pixels at 100 per unit).
        EXPECT_FLOAT_EQ(image->GetRectTransform()->RectSize().x, 128);
    }
    // The path after a level shows exactly when that level has a star and is open.
    const bool way[9] = {true, true, false, false, false, false, false, false, false};
    // Levels 4 and 9 have stars but are locked, so WayParts[3] and WayParts[8] stay off.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(Menu()->WayParts[i]->Enabled(), way[i]) << i;

    // A star won meanwhile shows when the list is drawn again.
    Record().Chapters[1].Stars[2] = 1;
    // The new star belongs to level 3 of chapter 2 (Stars[2]), so level 4 opens and the piece
    // after level 3, WayParts[2], appears. The argument is the chapter number, counted from 1.
    Menu()->UpdateLevels(2);
    EXPECT_TRUE(LevelOpen(4));
    EXPECT_TRUE(Menu()->WayParts[2]->Enabled());
}

TEST_F(MainMenuTest, AnOpenLevelLoadsThroughTheGameManagerALockedOneShowsItsPopup) {
    // Two stars on level 1 open level 2 and leave level 3 locked, which gives the test one level
    // of each kind.
    SavedGame record = Progress(1, 2);
    OpenWheel(&record);
    Menu()->TryChapter(1);

    Menu()->PlayLevel(3);
    EXPECT_EQ(Menu()->CurrentState(), States::Confirming);
    // The previous state is what the back key would return to from the popup.
    EXPECT_EQ(Menu()->PreviousState(), States::Level);
    EXPECT_TRUE(Active(Menu()->WrongLevelPopup));
    EXPECT_FALSE(Active(Menu()->BackButton));
    EXPECT_FALSE(Active(Menu()->SettingsButton));
    // Ten frames give a wrongly started load time to show up before the scene name is checked.
    h.Step(10);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "MainMenu");

    // Its OK button hides it; the state waits for the back key.
    Click(Under(Menu()->WrongLevelPopup, "wrong_level_ok"));
    Settle();
    EXPECT_FALSE(Active(Menu()->WrongLevelPopup));
    EXPECT_TRUE(Active(Menu()->BackButton));
    EXPECT_TRUE(Active(Menu()->SettingsButton));
    EXPECT_EQ(Menu()->CurrentState(), States::Confirming);

    // Both lists are emptied so that the checks below see only what the click on level 2 causes,
    // not the popup's sounds or the earlier switch to the menu.
    sounds.clear();
    levelEvents.clear();
    Click(LevelButton(2)->GetChild(0)->GetGameObject());
    EXPECT_EQ(sounds, std::vector<std::string>{"Click"});
    EXPECT_EQ(Manager()->CurrentChapter, 1);
    EXPECT_EQ(Manager()->CurrentLevel, 2);
    // The menu hides its windows at once on the click, before any further frame runs and the level
    // scene replaces it.
    EXPECT_FALSE(Active(Menu()->LevelList));
    EXPECT_FALSE(Active(Menu()->MainMenuWindow));
    EXPECT_FALSE(Active(Menu()->BackButton));
    h.Step(30);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Level_1_2");
    // The listener appends the scene that is active when it is called, so this also proves that
    // the event comes after the level scene has become active, and comes once.
    EXPECT_EQ(levelEvents, std::vector<std::string>{"1 2 @Level_1_2"});
}

TEST_F(MainMenuTest, BackFromALevelReopensTheLevelListOfItsChapter) {
    SavedGame record = Progress(12, 3);  // 36 stars: chapter 3 is open
    Boot(&record);
    // The place of these lines matters: the manager exists only after Boot, and the menu opens the
    // list according to the level being left when OpenMenu switches to it.
    Manager()->CurrentChapter = 3;
    Manager()->CurrentLevel = 4;
    OpenMenu();
    EXPECT_FALSE(Active(Menu()->FirstMenu));
    EXPECT_TRUE(Active(Menu()->PizzaMenu));
    EXPECT_TRUE(Active(Menu()->SettingsButton));
    EXPECT_TRUE(Active(Menu()->LevelList));
    EXPECT_EQ(Menu()->CurrentState(), States::Level);
    EXPECT_EQ(Menu()->currentChapter, 3);
    EXPECT_EQ(TextOf(Menu()->RibbonText->GetTransform()), "Desert");
    // The menu is entered with no current level, so the wheel stands on chapter 1.
    auto* wheel = Menu()->Worlds->GetGameObject()->GetComponent<RotatingBall>();
    EXPECT_NEAR(wheel->WheelAngle(), 32.5f, 1e-3f);

    Escape();
    Settle();
    EXPECT_EQ(Menu()->CurrentState(), States::Chapter);
    EXPECT_FALSE(Active(Menu()->LevelList));
}

// ---------------------------------------------------------------------------------------------
// Play and the trailer

struct TrailerCase {
    // Becomes the suffix of the generated test's name, so it must be unique in the table and hold
    // only letters, digits and underscores.
    const char* name;
    int trailerPreference;  // -1: not stored
    bool wasTrailer;        // the record's mark
    bool opensWheel;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TrailerCase. Failures then name the case instead of dumping its bytes.
void PrintTo(const TrailerCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayTest : public MainMenuTest, public ::testing::WithParamInterface<TrailerCase> {};

TEST_P(PlayTest, PlayOpensTheWheelOnceTheTrailerWasSeenElseStartsIt) {
    const TrailerCase& c = GetParam();
    // A negative value leaves the key absent, which is a different starting point from a stored 0.
    if (c.trailerPreference >= 0) h.Prefs().SetInt(UIManager::TrailerKey, c.trailerPreference);
    Boot();
    // The record lives in the manager, so it can be marked only after Boot; doing it before
    // OpenMenu means the menu starts with the mark in place.
    Record().WasTrailer = c.wasTrailer;
    OpenMenu();
    h.StepSeconds(1);  // the menu music has faded in
    // This baseline gives the later volume checks their meaning: without it, music that never
    // started would pass for music faded out.
    ASSERT_GT(Music()->Volume(), 0.4f);

    Click(engine::GameObject::Find("first_play"));
    EXPECT_EQ(sounds, std::vector<std::string>{"Click"});
    if (c.opensWheel) {
        EXPECT_EQ(Menu()->CurrentState(), States::Chapter);
        EXPECT_TRUE(Active(Menu()->PizzaMenu));
        EXPECT_FALSE(Active(Menu()->FirstMenu));
        // Twenty frames without a scene change show that the trailer was not started as well; the
        // music must also have kept its volume.
        h.Step(20);
        EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "MainMenu");
        EXPECT_GT(Music()->Volume(), 0.4f);
        return;
    }
    // The fade-out is checked first, on its own, and only then do further frames let the trailer
    // scene load.
    h.StepSeconds(0.2f);
    EXPECT_LT(Music()->Volume(), 0.01f);
    h.Step(20);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Trailer");
}

// A missing preference and a stored 0 both count as not seen. Either mark alone, the preference or
// the record's, is enough to open the wheel.
INSTANTIATE_TEST_SUITE_P(Trailer, PlayTest,
                         ::testing::Values(TrailerCase{"NewPlayer", -1, false, false},
                                           TrailerCase{"PreferenceZero", 0, false, false},
                                           TrailerCase{"PreferenceOne", 1, false, true},
                                           TrailerCase{"RecordMark", -1, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// The back key

struct BackCase {
    const char* name;
    // Brings the menu (on the chapter wheel, or the first menu) into the state to leave.
    std::function<void(UIManager&, engine::testing::Harness&)> setUp;
    // True starts from OpenWheel, which stores the trailer preference and presses Play; false
    // starts on the first menu straight after loading.
    bool fromWheel;
    // The state expected after the back key, not the one that setUp produces.
    States state;
    // Pointers to members let the table name windows before a menu exists; the test applies them
    // to the live menu with ->*.
    std::vector<std::pair<Link, bool>> shown;
    // Only the sounds of the back key itself, in order, since those of setUp are cleared before
    // the press.
    std::vector<std::string> sounds;
};

// Prints the case's name in failure messages, as the functions and member pointers in it have no
// useful text form.
void PrintTo(const BackCase& c, std::ostream* os) {
    *os << c.name;
}

class BackKeyTest : public MainMenuTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackKeyTest, TheBackKeyStepsBackByState) {
    const BackCase& c = GetParam();
    // One star in all: chapter 1 has level 2 open and level 3 locked, and chapters 2 and 3 are
    // locked. The popup cases in the table depend on this.
    SavedGame record = Progress(1, 1);
    if (c.fromWheel) {
        OpenWheel(&record);
    } else {
        Boot(&record);
        OpenMenu();
    }
    c.setUp(*Menu(), h);
    // Lets the panels opened by setUp finish animating, so the key meets a settled menu; the
    // second wait does the same before visibility is checked.
    h.StepSeconds(0.4f);
    sounds.clear();
    Escape();
    h.StepSeconds(0.4f);
    EXPECT_EQ(Menu()->CurrentState(), c.state);
    for (const auto& [link, active] : c.shown) EXPECT_EQ(Active(Menu()->*link), active);
    EXPECT_EQ(sounds, c.sounds);
}

INSTANTIATE_TEST_SUITE_P(
    Menu, BackKeyTest,
    ::testing::Values(BackCase{"FirstMenuAsksToExit",
                               [](UIManager&, engine::testing::Harness&) {},
                               false,
                               States::FirstMenu,
                               {{&UIManager::ExitConfirmWindow, true}},
                               {"Click", "Click"}},
                      BackCase{"ExitConfirmationDeclined",
                               [](UIManager& m, engine::testing::Harness&) { m.Exit(); },
                               false,
                               States::FirstMenu,
                               {{&UIManager::ExitConfirmWindow, false}},
                               {"Click", "Click"}},
                      BackCase{"AboutCloses",
                               [](UIManager& m, engine::testing::Harness&) { m.OpenAbout(); },
                               false,
                               States::FirstMenu,
                               {{&UIManager::AboutWindow, false}, {&UIManager::FirstMenu, true}},
                               {"Click", "Menu_up"}},
                      BackCase{
                          "FirstMenuSettingsClose",
                          [](UIManager& m, engine::testing::Harness&) { m.FirstMenuSettings(); },
                          false,
                          States::FirstMenu,
                          {{&UIManager::FirstMenuSettingsScreen, false},
                           {&UIManager::CloseSettingsButton, false}},
                          {"Click", "Click", "Menu_up"}},
                      BackCase{"WheelToFirstMenu",
                               [](UIManager&, engine::testing::Harness&) {},
                               true,
                               States::FirstMenu,
                               {{&UIManager::FirstMenu, true},
                                {&UIManager::PizzaMenu, false},
                                {&UIManager::BackButton, false},
                                {&UIManager::SettingsButton, false}},
                               {"Click"}},
                      BackCase{"LevelListToWheel",
                               [](UIManager& m, engine::testing::Harness&) { m.TryChapter(1); },
                               true,
                               States::Chapter,
                               {{&UIManager::LevelList, false}, {&UIManager::PizzaMenu, true}},
                               {"Click", "Menu_up", "Click"}},
                      BackCase{"SettingsBackToTheLevelList",
                               [](UIManager& m, engine::testing::Harness&) {
                                   m.TryChapter(1);
                                   // No frame runs between the two calls, so the list's show
                                   // animation has not begun and the settings are not held back.
                                   // After a single step they would be ignored.
                                   m.OpenSettings();
                               },
                               true,
                               States::Level,
                               {{&UIManager::SettingsWindow, false},
                                {&UIManager::LevelList, true},
                                {&UIManager::BackButton, true},
                                {&UIManager::SettingsButton, true},
                                {&UIManager::CloseSettingsButton, false}},
                               {"Click", "Click", "Menu_up"}},
                      BackCase{"LockedChapterPopupToWheel",
                               [](UIManager& m, engine::testing::Harness&) { m.TryChapter(2); },
                               true,
                               States::Chapter,
                               {{&UIManager::WrongChapterPopup, false},
                                {&UIManager::BackButton, true},
                                {&UIManager::SettingsButton, true}},
                               {"Click", "Click"}},
                      BackCase{
                          "LockedLevelPopupToTheLevelList",
                          [](UIManager& m, engine::testing::Harness&) {
                              m.TryChapter(1);
                              // PlayLevel works on the chapter that TryChapter selected, so the
                              // list has to be opened first.
                              m.PlayLevel(3);
                          },
                          true,
                          States::Level,
                          {{&UIManager::WrongLevelPopup, false}, {&UIManager::LevelList, true}},
                          {"Click", "Click"}},
                      // A popup or the settings entered from a confirmed popup remember the
                      // confirmation as the state to go back to.
                      BackCase{"TwoLockedChaptersInARow",
                               [](UIManager& m, engine::testing::Harness& h) {
                                   m.TryChapter(2);
                                   // Confirming hides the popup but leaves the state at
                                   // Confirming. The next popup then records that as its previous
                                   // state, which is why the back key ends there and not on the
                                   // wheel.
                                   m.WrongChapterOk();
                                   h.StepSeconds(0.4f);
                                   m.TryChapter(3);
                               },
                               true,
                               States::Confirming,
                               {{&UIManager::WrongChapterPopup, false}},
                               {"Click", "Click"}},
                      BackCase{"SettingsOverAConfirmedPopup",
                               [](UIManager& m, engine::testing::Harness& h) {
                                   m.TryChapter(2);
                                   m.WrongChapterOk();
                                   // OpenSettings is ignored while a panel animates, so the popup
                                   // must have finished hiding first.
                                   h.StepSeconds(0.4f);
                                   m.OpenSettings();
                               },
                               true,
                               States::Confirming,
                               {{&UIManager::SettingsWindow, false}, {&UIManager::PizzaMenu, true}},
                               {"Click", "Click", "Menu_up"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Settings, about, exit

TEST_F(MainMenuTest, SettingsOverTheLevelListComeBackToIt) {
    OpenWheel();
    Menu()->TryChapter(1);
    // Without this wait the list would still be animating and the click on the settings button
    // would have no effect.
    h.StepSeconds(0.4f);
    sounds.clear();

    Click(Menu()->SettingsButton.Get());
    EXPECT_EQ(sounds, (std::vector<std::string>{"Click", "Menu_down"}));
    EXPECT_EQ(Menu()->CurrentState(), States::Settings);
    EXPECT_EQ(Menu()->PreviousState(), States::Level);
    // The flag records that the level list was open underneath, so it is expected true here and
    // false when the settings are opened from the wheel.
    EXPECT_TRUE(Menu()->wasLevelWindowOpened);
    EXPECT_TRUE(Active(Menu()->SettingsWindow));
    EXPECT_TRUE(Active(Menu()->CloseSettingsButton));
    EXPECT_FALSE(Active(Menu()->SettingsButton));
    EXPECT_FALSE(Active(Menu()->BackButton));
    h.StepSeconds(0.4f);

    sounds.clear();
    Click(Menu()->CloseSettingsButton.Get());
    EXPECT_EQ(sounds, (std::vector<std::string>{"Click", "Menu_up"}));
    // The closing animation has to end before the settings window counts as hidden.
    h.StepSeconds(0.4f);
    EXPECT_EQ(Menu()->CurrentState(), States::Level);
    EXPECT_FALSE(Active(Menu()->SettingsWindow));
    EXPECT_FALSE(Active(Menu()->CloseSettingsButton));
    EXPECT_TRUE(Active(Menu()->LevelList));
    EXPECT_TRUE(Active(Menu()->BackButton));
    EXPECT_TRUE(Active(Menu()->SettingsButton));
}

TEST_F(MainMenuTest, PanelAnimationsHoldBackTheSettingsAndTheLevelList) {
    OpenWheel();
    Menu()->TryChapter(1);
    h.Step();  // the level list's show animation has begun
    EXPECT_TRUE(Menu()->animationInProgress);
    sounds.clear();
    Menu()->OpenSettings();  // ignored while a panel animates
    EXPECT_EQ(Menu()->CurrentState(), States::Level);
    EXPECT_FALSE(Active(Menu()->SettingsWindow));
    EXPECT_TRUE(sounds.empty());
    h.StepSeconds(0.4f);
    EXPECT_FALSE(Menu()->animationInProgress);

    // Leaves the list for the wheel so that the next popup appears with no list open, the
    // condition for the ignored calls below.
    Menu()->BackFromLevelsList();
    h.StepSeconds(0.4f);
    Menu()->TryChapter(2);  // locked: its popup shows
    h.Step();
    EXPECT_TRUE(Menu()->animationInProgress);
    sounds.clear();
    Menu()->BackFromLevelsList();  // the list is closed: ignored
    Menu()->CloseSettings();       // the settings are closed: ignored
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(Menu()->CurrentState(), States::Confirming);
    h.StepSeconds(0.4f);

    Menu()->WrongChapterOk();
    h.StepSeconds(0.4f);
    Menu()->OpenSettings();
    EXPECT_EQ(Menu()->CurrentState(), States::Settings);
    // The settings were opened with the level list closed, so there is no list to bring back.
    EXPECT_FALSE(Menu()->wasLevelWindowOpened);
    h.Step();
    EXPECT_TRUE(Menu()->animationInProgress);
    Menu()->CloseSettings();  // the settings are open: they close while they still animate
    // Back to the state they were opened from: the confirmed popup's.
    EXPECT_EQ(Menu()->CurrentState(), States::Confirming);
    // The main window and the star counter are back at once, in the same frame as the call, while
    // the settings window needs its animation to end before it is gone.
    EXPECT_TRUE(Active(Menu()->MainMenuWindow));
    EXPECT_TRUE(Active(Menu()->SoulsCounter));
    h.StepSeconds(0.4f);
    EXPECT_FALSE(Active(Menu()->SettingsWindow));
}

TEST_F(MainMenuTest, TheVolumeSlidersShowAndStoreTheVolumesInHundredths) {
    Boot();
    // The volumes are set before the menu loads, so the sliders have to pick them up. Two
    // different values would expose sliders that were swapped.
    AudioManager::Instance->SetMusicVolume(0.3f);
    AudioManager::Instance->SetSoundVolume(0.7f);
    OpenMenu();
    Click(engine::GameObject::Find("first_settings"));
    auto* music =
        Under(Menu()->FirstMenuSettingsScreen, "MusicSlider")->GetComponent<engine::Slider>();
    auto* sound =
        Under(Menu()->FirstMenuSettingsScreen, "SoundSlider")->GetComponent<engine::Slider>();
    EXPECT_FLOAT_EQ(music->Value(), 0.3f);
    EXPECT_FLOAT_EQ(sound->Value(), 0.7f);

    struct Case {
        engine::Slider* slider;
        float value, stored;
    };
    // Values round to two decimals, ties to the even digit: 0.125 is exact in binary, so 12.5
    // hundredths is a true tie and becomes 12, while 0.555 becomes 0.56. Each case stores
    // something other than the one before on that slider, so a missed write cannot pass on an old
    // value.
    const Case cases[] = {{music, 0.555f, 0.56f}, {music, 0.125f, 0.12f},  {sound, 0.555f, 0.56f},
                          {sound, 0.125f, 0.12f}, {sound, 0.3333f, 0.33f}, {music, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::ToText(c.value));
        c.slider->SetValue(c.value);
        const bool isMusic = c.slider == music;
        const float volume =
            isMusic ? AudioManager::Instance->MusicVolume() : AudioManager::Instance->SoundVolume();
        EXPECT_FLOAT_EQ(volume, c.stored);
        // The default of -1 lies outside the volume range, so a missing key fails the comparison.
        EXPECT_FLOAT_EQ(h.Prefs().GetFloat(isMusic ? "MusicVolume" : "SoundVolume", -1), c.stored);
        EXPECT_FLOAT_EQ(isMusic ? Record().MusicValue : Record().SoundValue, c.stored);
    }

    // A click on the slider moves it and stores where it landed.
    ClickAt(ScreenCentre(music->GetGameObject()));
    // The landing point depends on the slider's geometry, so it is only checked roughly. The
    // stored volume is then compared with the rounded value actually reached, not with 0.5.
    EXPECT_NEAR(music->Value(), 0.5f, 0.1f);
    EXPECT_FLOAT_EQ(AudioManager::Instance->MusicVolume(),
                    static_cast<float>(engine::RoundHalfEven(music->Value(), 2)));
    EXPECT_FLOAT_EQ(h.Prefs().GetFloat("MusicVolume", -1), AudioManager::Instance->MusicVolume());
}

TEST_F(MainMenuTest, TheDifficultySelectorWritesTheRecordAndItsPreference) {
    Boot();
    OpenMenu();
    Menu()->FirstMenuSettings();
    engine::GameObject* selector = Under(Menu()->FirstMenuSettingsScreen, "DifficultyDropdown");
    ASSERT_NE(selector, nullptr);
    const char* entries[] = {"Easy", "Normal", "Hard"};
    // The numbers index the entries above, and the order makes every choice differ from the one
    // before, so each tap has to write a new value.
    for (int difficulty : {2, 0, 1}) {
        // A tap on the box opens the list, a tap on an entry chooses it.
        Click(selector);
        // Under also finds inactive objects, so finding the entry does not prove that the list is
        // open; the tap on the box before it is what opens it.
        Click(Under(selector, entries[difficulty]));
        EXPECT_EQ(Record().Difficulty, difficulty);
        EXPECT_EQ(h.Prefs().GetInt("Difficulty", -1), difficulty);
    }

    // Reopened, the settings show the record's difficulty in the box (here one the cloud
    // brought meanwhile).
    Click(selector);
    Click(Under(selector, "Hard"));
    Menu()->CloseSettings();
    h.StepSeconds(0.4f);
    // The box was left on "Hard" and the record is changed behind the menu's back, so "Normal" can
    // appear only if reopening reads the record again.
    Record().Difficulty = 1;
    Menu()->FirstMenuSettings();
    auto* normal = Under(selector, "Normal")->GetComponent<engine::RectTransform>();
    // An offset of (0, 0) is taken as the sign that this entry is the one in the box, and the list
    // must be closed again.
    EXPECT_EQ(normal->AnchoredPosition(), engine::Vector2(0, 0));
    EXPECT_FALSE(Active(Under(selector, "List")->GetTransform()));
}

TEST_F(MainMenuTest, AboutAndExitWindows) {
    Boot();
    OpenMenu();
    Click(engine::GameObject::Find("first_about"));
    EXPECT_TRUE(Menu()->IsOnAbout);
    EXPECT_TRUE(Active(Menu()->AboutWindow));
    h.StepSeconds(0.4f);
    Click(engine::GameObject::Find("about_close"));
    h.StepSeconds(0.4f);
    EXPECT_FALSE(Menu()->IsOnAbout);
    EXPECT_FALSE(Active(Menu()->AboutWindow));

    Click(engine::GameObject::Find("first_exit"));
    EXPECT_TRUE(Menu()->IsOnExit);
    h.StepSeconds(0.4f);
    Click(engine::GameObject::Find("exit_no"));
    h.StepSeconds(0.4f);
    EXPECT_FALSE(Menu()->IsOnExit);
    EXPECT_FALSE(Active(Menu()->ExitConfirmWindow));
    // Declining must close the window without asking the engine to quit.
    EXPECT_FALSE(h.GetEngine().QuitRequested());

    // Opening the window a second time also shows that declining left it usable.
    Click(engine::GameObject::Find("first_exit"));
    h.StepSeconds(0.4f);
    sounds.clear();
    Click(engine::GameObject::Find("exit_yes"));
    EXPECT_EQ(sounds, std::vector<std::string>{"Click"});
    EXPECT_TRUE(h.GetEngine().QuitRequested());
}

// ---------------------------------------------------------------------------------------------
// Start-up and scene faults

TEST_F(MainMenuTest, ASecondMenuControllerRemovesItsOwnObject) {
    OpenWheel();
    UIManager* first = Menu();
    // A handle, not a raw pointer, because it reads as null once the object is destroyed, which is
    // what the test checks.
    engine::Handle<engine::GameObject> second = h.Create("Second menu");
    second->AddComponent<UIManager>();
    // The duplicate removes itself while the frame runs, so the check needs this step.
    h.Step();
    EXPECT_EQ(second.Get(), nullptr);
    EXPECT_EQ(Menu(), first);
}

TEST_F(MainMenuTest, MissingSceneLinksAreLoggedAndSkipped) {
    Boot();
    // The scene holds the controller and none of the objects it links to, so each lookup has to
    // report what is absent and carry on.
    h.AddScene("BareMenu", R"({"objects": [
        {"name": "Menu", "components": [{"class": "Assets.Scripts.UI.UIManager"}]}]})");
    // Loaded directly, since OpenMenu goes to the shipped menu scene and expects its name.
    engine::SceneManager::LoadScene("BareMenu");
    h.Step(2);
    ASSERT_NE(Menu(), nullptr);
    EXPECT_TRUE(h.Log().Contains(
        "UIManager.Init: the scene gives no chapter cards (Worlds); that step is skipped"));
    EXPECT_TRUE(h.Log().Contains(
        "UIManager.UpdateInfo: the scene gives no text of SoulsCounter; that step is skipped"));
    EXPECT_TRUE(h.Log().Contains(
        "UIManager.UpdateInfo: the scene gives no card of chapter 5; that step is skipped"));

    // Drops the start-up messages so that the first lines below come from the calls that follow.
    h.Log().Clear();
    Menu()->TryChapter(2);
    Menu()->TryChapter(6);
    // No chapter has been chosen yet, as the two calls before were turned down, so the message
    // names chapter -1.
    Menu()->PlayLevel(1);
    // Chapter 1 is accepted even with no thresholds in the scene, and it becomes the current
    // chapter; the next call's message therefore speaks of chapter 1.
    Menu()->TryChapter(1);
    Menu()->PlayLevel(11);
    Menu()->OpenSettings();
    const std::vector<std::string> expected = {
        "UIManager.TryChapter: the scene gives no ChapterStarsToUnlock[1]; that step is skipped",
        "UIManager.TryChapter: there is no chapter 6; that step is skipped",
        "UIManager.PlayLevel: there is no level 1 in chapter -1; that step is skipped",
    };
    const std::vector<std::string> lines = h.Log().Lines();
    // Ends the test on a short log, since building the range up to begin() + 3 needs at least
    // three lines.
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3), expected);
    // The later calls each log several lines, so these messages are searched for without regard to
    // order. Index 9 is the tenth level, which shows that the loop went on past the earlier gaps.
    EXPECT_TRUE(h.Log().Contains(
        "UIManager.UpdateLevels: the scene gives no LevelChoiceObjects[9] with its button and "
        "lock; that step is skipped"));
    EXPECT_TRUE(h.Log().Contains(
        "UIManager.TryChapter: the scene gives no LevelList; that step is skipped"));
    EXPECT_TRUE(h.Log().Contains(
        "UIManager.PlayLevel: there is no level 11 in chapter 1; that step is skipped"));
    EXPECT_TRUE(h.Log().Contains(
        "UIManager.OpenSettings: the scene gives no SettingsWindow; that step is skipped"));
    // Only the step with the missing window is skipped: the call still moves the menu to the
    // settings state.
    EXPECT_EQ(Menu()->CurrentState(), States::Settings);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "BareMenu");
}

}  // namespace
}  // namespace game
