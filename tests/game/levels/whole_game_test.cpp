#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "game/foundation/info_load_manager.hpp"
#include "game/foundation/progress_store.hpp"
#include "game/services/api_manager.hpp"
#include "game/ui/main_menu/ui_manager.hpp"
#include "tests/game/levels/whole_game.hpp"

namespace {

using level_test::WholeGame;

const char* const kBossRules[] = {"FirstBossDefeated", "SecondBossDefeated", "ThirdBossDefeated",
                                  "FourthBossDefeated", "FifthBossDefeated"};

// record_level_track keeps a track running one second (30 frames) past its win.
constexpr int kTrackTailFrames = 30;

bool Unlocked(const WholeGame::Cloud& cloud, const std::string& rule) {
    const std::string id = WholeGame::AchievementId(rule);
    return !id.empty() &&
           std::find(cloud.unlocked.begin(), cloud.unlocked.end(), id) != cloud.unlocked.end();
}

// After the run, the progress record, the preferences and the local cloud slot agree: every
// level of the chapters played has its stars (at least one) in all three, the levels of the
// chapters not played none; the slot holds the played time; the chapters' completions and
// their bosses' defeats are unlocked in the local services, the all-bosses rule only after the
// fifth boss.
void ExpectAgreement(WholeGame& game) {
    const int played = game.chapters;
    ASSERT_EQ(static_cast<int>(game.Levels().size()), played * game::Chapter::LevelCount);
    const game::InfoLoadManager* manager = game::InfoLoadManager::Instance.Get();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->OurInfo, nullptr);
    const game::SavedGame& record = *manager->OurInfo;
    const WholeGame::Cloud cloud = game.ReadCloud();
    ASSERT_NE(cloud.record, nullptr) << "the cloud slot holds no record";

    auto& prefs = game.h.Prefs();
    for (int c = 0; c < game::SavedGame::ChapterCount; ++c) {
        for (int l = 0; l < game::Chapter::LevelCount; ++l) {
            const auto ci = static_cast<std::size_t>(c);
            const auto li = static_cast<std::size_t>(l);
            const int stars = prefs.GetInt(game::ProgressStore::StarsKey(c, l), -1);
            const int points = prefs.GetInt(game::ProgressStore::PointsKey(c, l), -1);
            SCOPED_TRACE("Level_" + std::to_string(c + 1) + "_" + std::to_string(l + 1));
            if (c < played) {
                EXPECT_GE(stars, 1);
            } else {
                EXPECT_EQ(stars, 0);
            }
            EXPECT_EQ(record.Chapters[ci].Stars[li], stars);
            EXPECT_EQ(cloud.record->Chapters[ci].Stars[li], stars);
            EXPECT_EQ(record.Chapters[ci].Points[li], points);
            EXPECT_EQ(cloud.record->Chapters[ci].Points[li], points);
        }
    }
    for (const WholeGame::LevelPlayed& level : game.Levels()) {
        const std::string name =
            "Level_" + std::to_string(level.chapter) + "_" + std::to_string(level.level);
        EXPECT_EQ(record.Chapters[static_cast<std::size_t>(level.chapter - 1)]
                      .Stars[static_cast<std::size_t>(level.level - 1)],
                  level.stars)
            << name;
        // The level started as it was recorded when the win comes in the recording's frame.
        EXPECT_EQ(level.frames, level.trackFrames - kTrackTailFrames)
            << name << " won in another frame";
    }
    EXPECT_EQ(prefs.GetInt(game::ProgressStore::DifficultyKey, -1), record.Difficulty);
    EXPECT_EQ(*cloud.record, record) << "the slot's record differs beyond the stars";

    // The slot's played time is the game's count at the last save: past the levels' own time,
    // not past the count now.
    double levelSeconds = 0;
    for (const WholeGame::LevelPlayed& level : game.Levels())
        levelSeconds += level.frames * game.h.FrameDelta();
    const double slotSeconds = static_cast<double>(cloud.playedTicks) / 1e7;
    EXPECT_GE(slotSeconds, levelSeconds);
    EXPECT_LE(slotSeconds, game.GameSeconds());

    for (int c = 1; c <= game::SavedGame::ChapterCount; ++c) {
        const bool expected = c <= played;
        EXPECT_EQ(Unlocked(cloud, "ChapterCompleted" + std::to_string(c)), expected)
            << "chapter " << c << "'s completion";
        EXPECT_EQ(Unlocked(cloud, kBossRules[c - 1]), expected) << kBossRules[c - 1];
        // A chapter opens on the wheel only once the stars reach its threshold.
        if (c >= 2 && c <= played) {
            EXPECT_TRUE(game.SeenLockedBeforeOpen(c)) << "chapter " << c;
        }
    }
    EXPECT_EQ(Unlocked(cloud, "AllBossesDefeated"), played == game::SavedGame::ChapterCount);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "MainMenu");

    std::cout << "[ whole game ] chapters 1-" << played << ", " << game.Levels().size()
              << " levels, " << game.TotalStars() << " stars: " << game.WallSeconds()
              << " s wall-clock, " << game.GameSeconds() << " s game time (" << levelSeconds
              << " s in the levels)\n";
}

// The wheel opens a chapter once the total of stars reaches its threshold: with chapter 1 done
// and 29 stars in chapter 2 (59 in all, 60 open chapter 4), the first three cards open their
// level lists and the fourth's tap shows the wrong-chapter popup.
TEST(WholeGameTest, TheWheelOpensTheChaptersTheStarsReach) {
    WholeGame game(0);
    auto& prefs = game.h.Prefs();
    for (int c = 0; c < game::SavedGame::ChapterCount; ++c) {
        for (int l = 0; l < game::Chapter::LevelCount; ++l) {
            const int stars = c == 0 ? 3 : c == 1 ? (l == 9 ? 2 : 3) : 0;
            prefs.SetInt(game::ProgressStore::StarsKey(c, l), stars);
            prefs.SetInt(game::ProgressStore::PointsKey(c, l), stars > 0 ? 1 : 0);
        }
    }
    prefs.SetInt(game::ProgressStore::DifficultyKey, 1);
    prefs.SetInt(game::UIManager::TrailerKey, 1);
    ASSERT_TRUE(game.OpenMenu());
    ASSERT_TRUE(game.Tap(engine::GameObject::Find("first_play")));
    game.h.StepSeconds(1);
    for (int chapter = 1; chapter <= 3; ++chapter) ASSERT_TRUE(game.OpenChapter(chapter));

    game::UIManager* menu = game::UIManager::Instance.Get();
    for (int chapter = 4; chapter <= 5; ++chapter) {
        SCOPED_TRACE("chapter " + std::to_string(chapter));
        ASSERT_TRUE(game.TapChapterCard(chapter));
        game.h.StepSeconds(1);
        EXPECT_TRUE(menu->WrongChapterPopup->ActiveInHierarchy());
        EXPECT_FALSE(menu->LevelList->ActiveInHierarchy());
        EXPECT_EQ(menu->currentChapter, 3);
        ASSERT_TRUE(game.Tap(engine::GameObject::Find("wrong_chapter_ok")));
        game.h.StepSeconds(1);
        EXPECT_FALSE(menu->WrongChapterPopup->ActiveInHierarchy());
    }
}

// Chapter 1 from a fresh launch to its boss and back to the menu: the quick check of the run.
TEST(WholeGameTest, ChapterOneFromAFreshLaunchThroughTheMenu) {
    WholeGame game(1);
    ASSERT_TRUE(game.Play());
    ExpectAgreement(game);
}

// The whole game: fifty levels in order through the menu, every chapter opened on the wheel by
// its stars, the five bosses, the final titles and back to the menu.
TEST(WholeGameTest, AllFiveChaptersFromAFreshLaunchToTheFinalTitles) {
    WholeGame game(game::SavedGame::ChapterCount);
    ASSERT_TRUE(game.Play());
    ExpectAgreement(game);
}

}  // namespace
