#pragma once

#include <memory>
#include <string>

#include "game/foundation/saved_game.hpp"

namespace game {

// The progress record's layout in the preferences store (engine::Prefs). Keys use chapter index
// 0..4 and level index 0..9: "Chapter<c>Level<l>" holds the stars, "Chapter<c>Points<l>" the
// points, "Difficulty" the difficulty. The game manager's operations of the same names wrap these.
class ProgressStore {
  public:
    // A new record from the store. When "Chapter4Level9" is missing (first run), every progress
    // key is written as 0 and "Difficulty" as 1, the store is saved, and the record keeps its
    // defaults. A missing key reads as 0. Volumes and the trailer flag are not read here.
    static std::shared_ptr<SavedGame> LoadPrefsLevelInfo();
    // Writes the stars, points and difficulty of the record, then saves the store.
    static void SavePrefsLevelsInfo(const SavedGame& record);

    static std::string StarsKey(int chapterIndex, int levelIndex);
    static std::string PointsKey(int chapterIndex, int levelIndex);
    static constexpr const char* DifficultyKey = "Difficulty";
};

}  // namespace game
