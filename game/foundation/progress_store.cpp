/*
 * Moves the progress record between a SavedGame and the integer keys of the preferences store.
 * Loading and saving build their keys through StarsKey and PointsKey, so both sides agree on the
 * layout.
 */
#include "game/foundation/progress_store.hpp"

#include "engine/prefs/prefs.hpp"

namespace game {

// Indices are zero-based and go in as plain decimals: (0, 3) gives "Chapter0Level3".
std::string ProgressStore::StarsKey(int chapterIndex, int levelIndex) {
    return "Chapter" + std::to_string(chapterIndex) + "Level" + std::to_string(levelIndex);
}

std::string ProgressStore::PointsKey(int chapterIndex, int levelIndex) {
    return "Chapter" + std::to_string(chapterIndex) + "Points" + std::to_string(levelIndex);
}

std::shared_ptr<SavedGame> ProgressStore::LoadPrefsLevelInfo() {
    auto record = std::make_shared<SavedGame>();
    const int lastChapter = SavedGame::ChapterCount - 1;
    const int lastLevel = Chapter::LevelCount - 1;
    // The last level's stars key stands for the whole layout: both writing loops go upwards, so it
    // is written after the stars and points of all earlier levels.
    if (engine::Prefs::HasKey(StarsKey(lastChapter, lastLevel))) {
        for (int c = 0; c < SavedGame::ChapterCount; ++c) {
            Chapter& chapter = record->Chapters[static_cast<std::size_t>(c)];
            for (int l = 0; l < Chapter::LevelCount; ++l) {
                chapter.Stars[static_cast<std::size_t>(l)] =
                    engine::Prefs::GetInt(StarsKey(c, l), 0);
                chapter.Points[static_cast<std::size_t>(l)] =
                    engine::Prefs::GetInt(PointsKey(c, l), 0);
            }
        }
        record->Difficulty = engine::Prefs::GetInt(DifficultyKey, 0);
        return record;
    }
    for (int c = 0; c < SavedGame::ChapterCount; ++c) {
        for (int l = 0; l < Chapter::LevelCount; ++l) {
            engine::Prefs::SetInt(StarsKey(c, l), 0);
            engine::Prefs::SetInt(PointsKey(c, l), 0);
        }
    }
    // This goes to the store alone; the returned record is not updated from it.
    engine::Prefs::SetInt(DifficultyKey, 1);
    engine::Prefs::Save();
    return record;
}

// Overwrites all the progress keys, whatever they held; the single Save after the loops covers the
// whole batch.
void ProgressStore::SavePrefsLevelsInfo(const SavedGame& record) {
    for (int c = 0; c < SavedGame::ChapterCount; ++c) {
        const Chapter& chapter = record.Chapters[static_cast<std::size_t>(c)];
        for (int l = 0; l < Chapter::LevelCount; ++l) {
            engine::Prefs::SetInt(StarsKey(c, l), chapter.Stars[static_cast<std::size_t>(l)]);
            engine::Prefs::SetInt(PointsKey(c, l), chapter.Points[static_cast<std::size_t>(l)]);
        }
    }
    engine::Prefs::SetInt(DifficultyKey, record.Difficulty);
    engine::Prefs::Save();
}

}  // namespace game
