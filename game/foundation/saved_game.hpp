#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Sprite;
}

namespace game {

// Progress of one chapter; index = level number - 1.
class Chapter {
  public:
    static constexpr int LevelCount = 10;

    std::array<int, LevelCount> Stars{};   // best grade per level, 0 = not finished, else 1..3
    std::array<int, LevelCount> Points{};  // best points per level

    bool operator==(const Chapter&) const = default;
};

// The player's lasting progress. The member order is also the order of the stored stream.
class SavedGame {
  public:
    static constexpr int ChapterCount = 5;

    std::array<Chapter, ChapterCount> Chapters{};  // index = chapter number - 1
    bool WasTrailer = false;
    float MusicValue = 0.5f;  // 0..1
    float SoundValue = 1.0f;  // 0..1
    int Difficulty = 1;       // 0, 1 or 2

    bool operator==(const SavedGame&) const = default;
};

// The scene names of a chapter's ten levels in order; set with the scene, not stored as progress.
class ChapterLink {
  public:
    std::vector<std::string> Scenes;
};

// Level screenshots of a chapter; set with the scene and not read by the game.
class ChapterScreens {
  public:
    std::vector<std::shared_ptr<engine::Sprite>> LevelsScreens;
};

}  // namespace game
