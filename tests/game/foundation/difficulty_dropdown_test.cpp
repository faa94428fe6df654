/*
 * Drives the difficulty selector the way the settings window and the player would, and checks what
 * it shows, stores and uploads. The fixture builds a closed window around a fully wired selector;
 * a test plants a difficulty, opens the window so that the selector reads it, then presses entries
 * through their option components. The outcome is read from the record held by InfoLoadManager and
 * from the stored preference, which must agree. Uploads are counted only in a test that has called
 * SignIn.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/testing/harness.hpp"
#include "engine/ui/pointer_event_data.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/foundation/difficulty_dropdown.hpp"
#include "game/foundation/difficulty_dropdown_option.hpp"
#include "game/foundation/game_services_client.hpp"
#include "game/foundation/info_load_manager.hpp"
#include "game/foundation/progress_store.hpp"

namespace game {
namespace {

// A signed-in client that counts the uploads of the record.
class UploadCounter : public GameServicesClient {
  public:
    bool IsInitialized() const override { return true; }
    bool IsFailed() const override { return false; }
    void LoadSavedGame(LoadedCallback callback) override { callback(nullptr); }
    void SaveCurrentProgress(std::shared_ptr<const SavedGame> record,
                             SavedCallback callback) override {
        // Keeps the number rather than the shared record, so a later change to the record cannot
        // alter what was noted here.
        uploaded.push_back(record->Difficulty);
        // Success is reported before the call returns, so a test need not wait for an upload to
        // finish.
        callback(true);
    }
    std::string ProviderName() const override { return "counter"; }

    std::vector<int> uploaded;  // the difficulty of each upload
};

const engine::Vector2 kChosenPos{0, 0};
// Slot j belongs to entry j, each 70 units below the one before. Slot 0 equals kChosenPos, so the
// place of entry 0 alone cannot tell an open list from a closed one.
const engine::Vector2 kPoses[] = {{0, 0}, {0, -70}, {0, -140}};

// The selector with its three entries (switched off, off their places), a backdrop shown while
// open and an arrow shown while closed, under a settings window that is closed at first.
class DifficultyDropdownTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::GameObject* managerObject = h.Create("GameManager");
        managerObject->AddComponent<InfoLoadManager>();
        h.Step();
        // Record() gives null while the manager or its record is absent. The tests dereference it
        // unchecked, so a failure has to stop here, before the test body.
        ASSERT_NE(Record(), nullptr);

        window = h.Create("Settings");
        // The window is closed before the selector is put under it, so the selector is first
        // enabled when a test opens the settings, by which time its lists are filled.
        window->SetActive(false);
        selectorObject = h.Create("DifficultyDropdown");
        selectorObject->GetTransform()->SetParent(window->GetTransform(), false);
        selector = selectorObject->AddComponent<DifficultyDropdown>();
        backdrop = Child("Backdrop");
        arrow = Child("Arrow");
        selector->ActiveOpened = {backdrop};
        selector->ActiveClosed = {arrow};
        selector->ChosenPos = kChosenPos;
        for (int j = 0; j < 3; ++j) {
            engine::GameObject* entry = Child("Entry " + std::to_string(j));
            // A place that is neither the chosen one nor a slot of the list, so an entry found at
            // one of those must have been moved there by the selector.
            entry->AddComponent<engine::RectTransform>()->SetAnchoredPosition({300, 300});
            entry->SetActive(false);
            auto* option = entry->AddComponent<DifficultyDropdownOption>();
            option->DifficultyDropdown = selector;
            option->Index = j;
            // Options and _optionsPoses are matched by position: entry j, its Index j and its pose
            // must be added in the same order.
            selector->Options.Items().push_back(entry);
            selector->_optionsPoses.Items().push_back(kPoses[j]);
            entries.push_back(entry);
        }
    }

    engine::GameObject* Child(const std::string& name) {
        engine::GameObject* go = h.Create(name);
        go->GetTransform()->SetParent(selectorObject->GetTransform(), false);
        return go;
    }
    static SavedGame* Record() {
        InfoLoadManager* manager = InfoLoadManager::Instance.Get();
        return manager != nullptr ? manager->OurInfo.get() : nullptr;
    }
    // The difficulty as an edited store would give it at launch.
    void StoreDifficulty(int difficulty) {
        // Both copies are set because the tests compare both afterwards.
        Record()->Difficulty = difficulty;
        h.Prefs().SetInt(ProgressStore::DifficultyKey, difficulty);
    }
    void OpenSettings() {
        // Closing first gives a real change from closed to open even when an earlier case left the
        // window open.
        window->SetActive(false);
        window->SetActive(true);
    }
    // Calls the handler of the option directly, with default event data, so neither the place of
    // the entry nor its visibility matters.
    void Press(int entry) {
        engine::PointerEventData data;
        entries[static_cast<std::size_t>(entry)]
            ->GetComponent<DifficultyDropdownOption>()
            ->OnPointerDown(data);
    }
    engine::Vector2 Place(int entry) const {
        return entries[static_cast<std::size_t>(entry)]
            ->GetComponent<engine::RectTransform>()
            ->AnchoredPosition();
    }
    // The client stays owned by the fixture; only its address is handed over.
    void SignIn() { GameServicesClient::SetInstance(&client, h.Create("Client")); }

    engine::testing::Harness h;
    UploadCounter client;
    engine::GameObject* window = nullptr;
    engine::GameObject* selectorObject = nullptr;
    DifficultyDropdown* selector = nullptr;
    engine::GameObject* backdrop = nullptr;
    engine::GameObject* arrow = nullptr;
    std::vector<engine::GameObject*> entries;
};

// A stored value outside 0 to 2 is shown as the nearest entry: 5 shows entry 2 and -1 shows entry
// 0, each with one log line. The stored value itself is left as it was.
TEST_F(DifficultyDropdownTest, OpeningTheSettingsShowsTheStoredDifficulty) {
    struct Case {
        int stored;
        int shownEntry;
        const char* logged;  // null: nothing
    };
    const Case cases[] = {
        {0, 0, nullptr},
        {1, 1, nullptr},
        {2, 2, nullptr},
        {5, 2, "DifficultyDropdown.OnEnable: the difficulty 5 has no entry; entry 2 is shown"},
        {-1, 0, "DifficultyDropdown.OnEnable: the difficulty -1 has no entry; entry 0 is shown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        // Each case starts with the entries hidden and the backdrop shown, the opposite of the
        // expected result, so that opening the window has to produce it.
        for (engine::GameObject* entry : entries) entry->SetActive(false);
        backdrop->SetActive(true);
        StoreDifficulty(c.stored);
        // The log keeps growing over the cases, so its size is noted before opening to see whether
        // this case added a line.
        const std::size_t lines = h.Log().Entries().size();
        OpenSettings();
        // The raw value is kept, not the entry shown for it: with 5 stored this is 5 while entry 2
        // is visible.
        EXPECT_EQ(selector->CurrentOption, c.stored);
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(entries[static_cast<std::size_t>(j)]->ActiveSelf(), j == c.shownEntry);
        EXPECT_EQ(Place(c.shownEntry), kChosenPos);
        EXPECT_FALSE(backdrop->ActiveSelf());
        EXPECT_FALSE(selector->IsOpened);
        // Only the choice of the player writes the difficulty.
        EXPECT_EQ(Record()->Difficulty, c.stored);
        // The fallback -100 is none of the stored values, so a missing key cannot pass as a match.
        EXPECT_EQ(h.Prefs().GetInt(ProgressStore::DifficultyKey, -100), c.stored);
        const bool logged = h.Log().Entries().size() > lines;
        EXPECT_EQ(logged, c.logged != nullptr);
        if (c.logged != nullptr) {
            EXPECT_EQ(h.Log().Count(c.logged), 1);
        }
    }
}

// Which entry the first press lands on does not matter. In the case {1, 0, 1} the press on entry 0
// only opens the list and leaves 1 stored; the press on entry 1 then closes it, stores 1 again and
// uploads it once.
TEST_F(DifficultyDropdownTest, TheFirstPressOpensTheListAndTheSecondChooses) {
    struct Case {
        int stored;
        int opensWith;
        int chooses;
    };
    // Pressing the same entry again keeps the difficulty but still stores and uploads it.
    const Case cases[] = {{1, 1, 2}, {1, 0, 1}, {2, 2, 0}};
    SignIn();
    for (engine::GameObject* entry : entries) entry->SetActive(true);
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.stored) + " to " + std::to_string(c.chooses));
        StoreDifficulty(c.stored);
        OpenSettings();
        // The client is shared by the cases, and the comparison below expects exactly one upload.
        client.uploaded.clear();

        Press(c.opensWith);
        EXPECT_TRUE(selector->IsOpened);
        EXPECT_TRUE(backdrop->ActiveSelf());
        EXPECT_FALSE(arrow->ActiveSelf());
        for (int j = 0; j < 3; ++j) EXPECT_EQ(Place(j), kPoses[j]) << "entry " << j;
        EXPECT_EQ(Record()->Difficulty, c.stored);
        EXPECT_TRUE(client.uploaded.empty());

        Press(c.chooses);
        EXPECT_FALSE(selector->IsOpened);
        EXPECT_EQ(selector->CurrentOption, c.chooses);
        EXPECT_EQ(Record()->Difficulty, c.chooses);
        EXPECT_EQ(h.Prefs().GetInt(ProgressStore::DifficultyKey, -100), c.chooses);
        EXPECT_EQ(client.uploaded, std::vector<int>{c.chooses});
        EXPECT_FALSE(backdrop->ActiveSelf());
        EXPECT_TRUE(arrow->ActiveSelf());
        EXPECT_EQ(Place(c.chooses), kChosenPos);
    }
}

TEST_F(DifficultyDropdownTest, PressesTheSceneDoesNotWireAreIgnored) {
    for (engine::GameObject* entry : entries) entry->SetActive(true);
    OpenSettings();
    // With no selector to pass the press to, the option logs its own name and the list stays
    // closed.
    entries[0]->GetComponent<DifficultyDropdownOption>()->DifficultyDropdown = nullptr;
    Press(0);
    EXPECT_TRUE(
        h.Log().Contains("DifficultyDropdownOption.OnPointerDown: Entry 0 belongs to no difficulty "
                         "selector; the press is ignored"));
    EXPECT_FALSE(selector->IsOpened);

    // An entry whose value has no place in the list changes nothing.
    entries[1]->GetComponent<DifficultyDropdownOption>()->Index = 7;
    // The first press opens the list, so the press on entry 1 counts as a choice. Its Index 7 is
    // refused, and the list stays open for another try.
    Press(2);
    Press(1);
    EXPECT_TRUE(
        h.Log().Contains("DifficultyDropdown.OnWasClicked: there is no entry for the difficulty 7; "
                         "the press is ignored"));
    EXPECT_TRUE(selector->IsOpened);
    // No difficulty was planted in this test, so 1 is the value that the setup left in both
    // places.
    EXPECT_EQ(Record()->Difficulty, 1);
    EXPECT_EQ(h.Prefs().GetInt(ProgressStore::DifficultyKey, -100), 1);
}

}  // namespace
}  // namespace game
