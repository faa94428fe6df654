/*
 * Runs the progress store against an in-memory preference store and pins down its key layout: what
 * a load writes when the layout is missing, what it reads when it is present, and that a save can
 * be read back. The fixture installs the store globally before a test and removes it afterwards,
 * so the static load and save calls reach it. The tests then inspect the raw values and the save
 * counter beside the returned record.
 */
#include <memory>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "engine/prefs/memory_preference_store.hpp"
#include "engine/prefs/prefs.hpp"
#include "game/foundation/progress_store.hpp"

namespace game {
namespace {

// The memory store, counting saves and showing every key it holds.
class MemoryStore : public engine::MemoryPreferenceStore {
  public:
    // Reports success without writing anything; saves then tells how often a flush was requested.
    bool Save() override {
        ++saves;
        return true;
    }
    const Values& values() const { return values_; }

    int saves = 0;
};

class ProgressStoreTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::Prefs::SetStore(store); }
    void TearDown() override { engine::Prefs::SetStore(nullptr); }

    // Throws when the key is missing or does not hold an int, so an unwritten key cannot pass for
    // a stored 0.
    int Int(const std::string& key) const { return std::get<int>(store->values().at(key)); }

    std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();
};

TEST_F(ProgressStoreTest, FirstRunWritesTheWholeLayoutAndKeepsDefaults) {
    auto record = ProgressStore::LoadPrefsLevelInfo();

    ASSERT_NE(record, nullptr);
    EXPECT_EQ(*record, SavedGame{});
    // 5 chapters x 10 levels x 2 values (stars and points) + Difficulty = 101 keys.
    EXPECT_EQ(store->values().size(), 101u);
    for (int c = 0; c < 5; ++c) {
        for (int l = 0; l < 10; ++l) {
            EXPECT_EQ(Int("Chapter" + std::to_string(c) + "Level" + std::to_string(l)), 0);
            EXPECT_EQ(Int("Chapter" + std::to_string(c) + "Points" + std::to_string(l)), 0);
        }
    }
    EXPECT_EQ(Int("Difficulty"), 1);
    EXPECT_EQ(store->saves, 1);
}

// Chapter4Level9 marks a complete layout. It is absent here, so the stored 3, 7 and 2 are
// overwritten with defaults.
TEST_F(ProgressStoreTest, StarsWithoutTheLastLevelKeyCountAsFirstRun) {
    store->SetInt("Chapter0Level0", 3);
    store->SetInt("Chapter2Points4", 7);
    store->SetInt("Difficulty", 2);

    auto record = ProgressStore::LoadPrefsLevelInfo();

    EXPECT_EQ(*record, SavedGame{});
    EXPECT_EQ(Int("Chapter0Level0"), 0);
    EXPECT_EQ(Int("Chapter2Points4"), 0);
    EXPECT_EQ(Int("Difficulty"), 1);
}

TEST_F(ProgressStoreTest, PresentLayoutIsReadIntoTheRightSlots) {
    store->SetInt("Chapter4Level9", 3);
    store->SetInt("Chapter4Points9", 9);
    store->SetInt("Chapter0Level0", 2);
    store->SetInt("Chapter1Points3", 5);
    store->SetInt("Chapter3Level7", 1);
    store->SetInt("Difficulty", 2);
    store->SetFloat("MusicVolume", 0.1f);
    store->SetFloat("SoundVolume", 0.2f);
    store->SetInt("Trailer", 1);
    // Snapshot for the last check: a load that finds the layout writes nothing back.
    const auto before = store->values();

    auto record = ProgressStore::LoadPrefsLevelInfo();

    SavedGame expected;
    expected.Chapters[4].Stars[9] = 3;
    expected.Chapters[4].Points[9] = 9;
    expected.Chapters[0].Stars[0] = 2;
    expected.Chapters[1].Points[3] = 5;
    expected.Chapters[3].Stars[7] = 1;
    expected.Difficulty = 2;
    EXPECT_EQ(*record, expected);  // volumes and the trailer flag keep their defaults
    EXPECT_EQ(store->values(), before);
}

TEST_F(ProgressStoreTest, MissingDifficultyReadsZeroWhenTheLayoutIsPresent) {
    // Even a stored 0 marks the layout as present; Difficulty then reads 0, not the first-run
    // default 1.
    store->SetInt("Chapter4Level9", 0);
    EXPECT_EQ(ProgressStore::LoadPrefsLevelInfo()->Difficulty, 0);
}

TEST_F(ProgressStoreTest, SaveWritesEveryLevelAndLoadReadsItBack) {
    SavedGame record;
    for (int c = 0; c < 5; ++c) {
        for (int l = 0; l < 10; ++l) {
            record.Chapters[c].Stars[l] = (c + l) % 4;
            record.Chapters[c].Points[l] = c * 10 + l;
        }
    }
    record.Difficulty = 0;
    record.MusicValue = 0.3f;

    ProgressStore::SavePrefsLevelsInfo(record);

    EXPECT_EQ(store->values().size(), 101u);
    // (3 + 5) % 4 = 0 stars and 3 * 10 + 5 = 35 points. No two levels share a points value, so
    // swapped slots would show.
    EXPECT_EQ(Int("Chapter3Level5"), 0);
    EXPECT_EQ(Int("Chapter3Points5"), 35);
    EXPECT_EQ(Int("Difficulty"), 0);
    EXPECT_EQ(store->saves, 1);
    auto back = ProgressStore::LoadPrefsLevelInfo();
    record.MusicValue = 0.5f;  // not part of the preferences layout
    EXPECT_EQ(*back, record);
}

}  // namespace
}  // namespace game
