/*
 * Exercises the local game services through sign-in, save slots and achievements, both in memory
 * and over a temporary directory. Requests are answered through callbacks when the harness steps a
 * frame, so the fixture's helpers make a request, step once and return what the callback stored. A
 * restart is played by destroying one fixture and building another over the same directory, so
 * what the second one sees must have come from disk. Several tests plant damaged or leftover files
 * before the service starts and then check what it keeps, moves aside or deletes.
 */
#include "engine/services/local_game_services.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/testing/harness.hpp"
#include "tests/engine/helpers/test_environment.hpp"

namespace engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A signed-in local service over a directory, with helpers that wait for each answer.
struct LocalFixture {
    // The harness member is declared before the service, so it is built first even though this
    // list names just the service. Without a directory the service keeps its data in memory.
    explicit LocalFixture(std::optional<std::filesystem::path> directory = std::nullopt)
        : services(directory ? std::make_shared<LocalGameServices>(*directory)
                             : std::make_shared<LocalGameServices>()) {
        GameServices::Install(services);
        services->InitializeInstance(
            GameServicesConfiguration::Builder().EnableSavedGames().Build());
        services->Activate();
        // An empty optional compares unequal to true, so an answer that never came fails the check
        // just as a refusal does.
        std::optional<bool> signedIn;
        services->Authenticate([&](bool ok) { signedIn = ok; });
        h.Step();
        EXPECT_EQ(signedIn, true);
    }

    // The callback writes to a local variable by reference. That works because the step delivers
    // the answer before this method returns.
    std::pair<SavedGameRequestStatus, SavedGameMetadataHandle> Open(const std::string& name) {
        std::optional<std::pair<SavedGameRequestStatus, SavedGameMetadataHandle>> answer;
        services->OpenWithAutomaticConflictResolution(
            name, DataSource::ReadCacheOrNetwork, ConflictResolutionStrategy::UseLongestPlaytime,
            [&](SavedGameRequestStatus s, SavedGameMetadataHandle m) { answer.emplace(s, m); });
        h.Step();
        EXPECT_TRUE(answer.has_value());
        // If no answer came, the caller gets an error status and a null handle, and the test fails
        // without an exception from an empty optional.
        return answer.value_or(std::make_pair(SavedGameRequestStatus::InternalError, nullptr));
    }
    Bytes Read(const SavedGameMetadataHandle& m) {
        std::optional<Bytes> answer;
        services->ReadBinaryData(m, [&](SavedGameRequestStatus s, Bytes b) {
            EXPECT_EQ(s, SavedGameRequestStatus::Success);
            answer = std::move(b);
        });
        h.Step();
        // The odd byte tells a missing answer from a slot that is really empty, which tests expect
        // to read as no bytes at all.
        return answer.value_or(Bytes{0xEE});
    }
    // The metadata that comes back with the answer is dropped. The caller's handle therefore stays
    // at the version it was opened with, which the test of stale commits depends on.
    SavedGameRequestStatus Commit(const SavedGameMetadataHandle& m, Bytes data, std::int64_t played,
                                  const std::string& description) {
        std::optional<SavedGameRequestStatus> answer;
        auto update = SavedGameMetadataUpdate::Builder()
                          .WithUpdatedPlayedTime(played)
                          .WithUpdatedDescription(description)
                          .Build();
        services->CommitUpdate(
            m, update, std::move(data),
            [&](SavedGameRequestStatus s, SavedGameMetadataHandle) { answer = s; });
        h.Step();
        return answer.value_or(SavedGameRequestStatus::InternalError);
    }

    testing::Harness h;
    std::shared_ptr<LocalGameServices> services;
};

// Plants a file before the service starts, so the folders have to be made here. Binary mode keeps
// the text byte for byte, and the temporary stream is closed at the end of the statement.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST(LocalGameServicesTest, AnswersArriveAtTheStartOfTheNextFrameNeverInsideTheRequest) {
    testing::Harness h;
    LocalGameServices services;
    std::vector<std::string> order;
    services.Authenticate([&](bool ok) { order.push_back(ok ? "signed in" : "refused"); });
    EXPECT_TRUE(order.empty());
    h.Step();
    ASSERT_EQ(order, std::vector<std::string>{"refused"});  // not activated yet

    services.Activate();
    services.Authenticate([&](bool ok) { order.push_back(ok ? "signed in" : "refused"); });
    // Asked for before the sign-in has been answered, and still reported as done: both answers
    // come in the same frame, in the order of the requests.
    services.ReportProgress("id", 100.0, [&](bool ok) { order.push_back(ok ? "reported" : "no"); });
    // The one entry is still the earlier "refused", so neither request has called back yet.
    EXPECT_EQ(order.size(), 1u);
    h.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"refused", "signed in", "reported"}));
}

TEST(LocalGameServicesTest, SlotKeepsBytesAndMetadataAcrossARestart) {
    test_env::TempDirectory dir;
    {
        // The inner block ends this engine and service before the next ones are built.
        LocalFixture f(dir.Path());
        auto [status, metadata] = f.Open("save");
        ASSERT_EQ(status, SavedGameRequestStatus::Success);
        EXPECT_EQ(metadata->TotalTimePlayed, 0);
        EXPECT_EQ(metadata->Description, "");
        EXPECT_TRUE(f.Read(metadata).empty());  // a slot never written
        // The bytes include 0, 255 and 10, a line feed, to show that arbitrary data survives being
        // stored in a JSON file.
        EXPECT_EQ(f.Commit(metadata, {0, 1, 2, 255, 10}, 50'000'000, "Saved game at now"),
                  SavedGameRequestStatus::Success);
    }
    LocalFixture restarted(dir.Path());
    auto [status, metadata] = restarted.Open("save");
    ASSERT_EQ(status, SavedGameRequestStatus::Success);
    EXPECT_EQ(metadata->TotalTimePlayed, 50'000'000);
    EXPECT_EQ(metadata->Description, "Saved game at now");
    EXPECT_EQ(restarted.Read(metadata), (Bytes{0, 1, 2, 255, 10}));
    // Nothing but the slot file is left in the folder (no temporary files).
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.Path() / "saves")) {
        EXPECT_EQ(e.path().filename(), "save.json");
        ++files;
    }
    // An empty folder would pass the loop without a single check, so the count proves that the
    // slot file is there.
    EXPECT_EQ(files, 1);
}

TEST(LocalGameServicesTest, DamagedSlotIsLoggedReadAsEmptyAndReplacedByTheNextCommit) {
    // In order: text that does not parse, no members at all, a version other than 1, data with a
    // "*" in it, a negative play time, and a revision that is not a number.
    const std::vector<std::string> damaged = {
        "not json at all",
        "{}",
        R"({"version": 2, "revision": 1, "playedTime": 5, "description": "", "data": ""})",
        R"({"version": 1, "revision": 1, "playedTime": 5, "description": "", "data": "A*=="})",
        R"({"version": 1, "revision": 1, "playedTime": -5, "description": "", "data": ""})",
        R"({"version": 1, "revision": "x", "playedTime": 5, "description": "", "data": ""})",
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        test_env::TempDirectory dir;
        WriteFile(dir.Path() / "saves" / "save.json", text);
        LocalFixture f(dir.Path());
        auto [status, metadata] = f.Open("save");
        // Damage is no error for the caller: the open succeeds and gives a slot with zero play
        // time and no bytes.
        ASSERT_EQ(status, SavedGameRequestStatus::Success);
        EXPECT_EQ(metadata->TotalTimePlayed, 0);
        EXPECT_TRUE(f.Read(metadata).empty());
        bool logged = false;
        for (auto& line : f.h.Log().Lines())
            logged |= line.find("is damaged and was read as empty") != std::string::npos;
        EXPECT_TRUE(logged);

        EXPECT_EQ(f.Commit(metadata, {7}, 3, "again"), SavedGameRequestStatus::Success);
        // With the log cleared, the empty log below can just mean that the file now on disk was
        // read without complaint.
        f.h.Log().Clear();
        auto [status2, metadata2] = f.Open("save");
        EXPECT_EQ(f.Read(metadata2), Bytes{7});
        EXPECT_TRUE(f.h.Log().Lines().empty());
    }
}

TEST(LocalGameServicesTest, UnlocksPersistNeverGoDownAndSurviveADamagedFile) {
    test_env::TempDirectory dir;
    // Valid JSON with the right version, but "achievements" is an array where an object is needed,
    // so no entry can be kept from it.
    WriteFile(dir.Path() / "achievements.json", "{\"version\": 1, \"achievements\": [1, 2]}");
    {
        LocalFixture f(dir.Path());
        std::vector<bool> answers;
        // The drop to 20 is also answered with true, yet the stored value stays at 100. Callers
        // cannot tell from the answer that their lower value was ignored.
        for (double progress : {50.0, 100.0, 20.0})
            f.services->ReportProgress("first", progress, [&](bool ok) { answers.push_back(ok); });
        // An empty id is refused, while the three reports before it in the same frame still
        // succeed.
        f.services->ReportProgress("", 100.0, [&](bool ok) { answers.push_back(ok); });
        f.h.Step();
        EXPECT_EQ(answers, (std::vector<bool>{true, true, true, false}));
        EXPECT_TRUE(f.h.Log().Count(
            "The achievements file \"" + (dir.Path() / "achievements.json").string() +
            "\" is damaged and was read as empty (no \"achievements\" object); it was moved to \"" +
            (dir.Path() / "achievements.json.damaged").string() + "\""));
    }
    LocalFixture restarted(dir.Path());
    // The 100 was written by the first service after the damaged file had been moved away. An id
    // that was never reported gives 0.
    EXPECT_EQ(restarted.services->AchievementProgress("first"), 100.0);
    EXPECT_EQ(restarted.services->AchievementProgress("other"), 0.0);
}

TEST(LocalGameServicesTest, StaleCommitKeepsTheVersionWithTheLongerPlayTime) {
    LocalFixture f;
    // This handle is used for all three commits. The first one moves the slot on to a newer
    // version, so the handle is out of date for the other two.
    auto first = f.Open("save").second;
    EXPECT_EQ(f.Commit(first, {1}, 100, "a"), SavedGameRequestStatus::Success);
    // The commit reports Success although its data loses: 50 is less than the stored 100, so the
    // slot keeps byte 1 and play time 100.
    EXPECT_EQ(f.Commit(first, {2}, 50, "b"), SavedGameRequestStatus::Success);  // stale, shorter
    auto now = f.Open("save").second;
    EXPECT_EQ(now->TotalTimePlayed, 100);
    EXPECT_EQ(f.Read(now), Bytes{1});
    // At equal play time the incoming version wins, so 100 against 100 replaces the bytes and the
    // description.
    EXPECT_EQ(f.Commit(first, {3}, 100, "c"), SavedGameRequestStatus::Success);  // stale, a tie
    now = f.Open("save").second;
    EXPECT_EQ(now->Description, "c");
    EXPECT_EQ(f.Read(now), Bytes{3});
}

TEST(LocalGameServicesTest, RefusesBadNamesAndSlotsWithoutSavedGamesOrSignIn) {
    test_env::TempDirectory dir;
    LocalFixture f(dir.Path());
    // In order: empty, a way out of the folder, a path separator, a leading dot and a space.
    for (const char* name : {"", "../save", "a/b", ".hidden", "with space"}) {
        SCOPED_TRACE(name);
        auto [status, metadata] = f.Open(name);
        EXPECT_EQ(status, SavedGameRequestStatus::BadInputError);
        EXPECT_EQ(metadata, nullptr);
    }

    auto fresh = std::make_shared<LocalGameServices>(dir.Path());
    GameServices::Install(fresh);
    // The helpers go through this member, so from here they talk to the new service, which has
    // been neither activated nor configured.
    f.services = fresh;
    // Sign-in and saved games are both missing at this point, and the answer names the sign-in, so
    // that is checked first. Once signed in, the same open fails for the missing configuration.
    EXPECT_EQ(f.Open("save").first, SavedGameRequestStatus::AuthenticationError);
    fresh->Activate();
    fresh->Authenticate([](bool) {});
    f.h.Step();
    EXPECT_EQ(f.Open("save").first, SavedGameRequestStatus::BadInputError);  // not configured
    EXPECT_EQ(f.Commit(nullptr, {1}, 1, "x"), SavedGameRequestStatus::BadInputError);
}

TEST(LocalGameServicesTest, EachEngineStartsWithItsOwnInMemoryServices) {
    SavedGameMetadataHandle written;
    {
        testing::Harness h;
        GameServices& s = GameServices::Current();
        EXPECT_EQ(s.ProviderName(), "local game services");
        // The fixture is not used, because it would install a service of its own. The steps of its
        // constructor are repeated by hand on the engine's default one.
        s.InitializeInstance(GameServicesConfiguration::Builder().EnableSavedGames().Build());
        s.Activate();
        s.Authenticate([](bool) {});
        h.Step();
        s.OpenWithAutomaticConflictResolution(
            "save", DataSource::ReadCacheOrNetwork, ConflictResolutionStrategy::UseLongestPlaytime,
            [&](SavedGameRequestStatus, SavedGameMetadataHandle m) { written = m; });
        h.Step();
        // Play time 9 goes into the first engine's slot. Had the storage been shared, the open in
        // the second engine would report 9 and not 0.
        s.CommitUpdate(written, SavedGameMetadataUpdate::Builder().WithUpdatedPlayedTime(9).Build(),
                       {1}, [](SavedGameRequestStatus, SavedGameMetadataHandle) {});
        h.Step();
    }
    // The first harness has been destroyed by now, so this one brings up its own services.
    testing::Harness h;
    GameServices& s = GameServices::Current();
    s.InitializeInstance(GameServicesConfiguration::Builder().EnableSavedGames().Build());
    s.Activate();
    s.Authenticate([](bool) {});
    h.Step();
    SavedGameMetadataHandle m;
    s.OpenWithAutomaticConflictResolution(
        "save", DataSource::ReadCacheOrNetwork, ConflictResolutionStrategy::UseLongestPlaytime,
        [&](SavedGameRequestStatus, SavedGameMetadataHandle md) { m = md; });
    h.Step();
    // Stops the test here if the open failed, because the next line follows the pointer.
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->TotalTimePlayed, 0);
}

TEST(LocalGameServicesTest, StatusNames) {
    // StatusName gives a C string, so the text has to be compared with EXPECT_STREQ. EXPECT_EQ
    // would compare addresses.
    EXPECT_STREQ(StatusName(SavedGameRequestStatus::Success), "Success");
    EXPECT_STREQ(StatusName(SavedGameRequestStatus::TimeoutError), "TimeoutError");
    EXPECT_STREQ(StatusName(SavedGameRequestStatus::InternalError), "InternalError");
    EXPECT_STREQ(StatusName(SavedGameRequestStatus::AuthenticationError), "AuthenticationError");
    EXPECT_STREQ(StatusName(SavedGameRequestStatus::BadInputError), "BadInputError");
}

TEST(LocalGameServicesTest, DamagedFilesAreMovedAsideAndReadableUnlocksAreKept) {
    test_env::TempDirectory dir;
    // The slot has two defects, no description and bad data. The logged reason is "bad
    // description", so the description is checked before the data.
    const std::string slot = R"({"version": 1, "revision": 1, "playedTime": 5, "data": "A*=="})";
    WriteFile(dir.Path() / "saves" / "save.json", slot);
    // The text breaks off after "cut":, so the whole is not valid JSON, but earlier entries can
    // still be read. "village" and "forest" are the 2 that are kept, "broken" holds a string and
    // is the 1 bad progress, and "cut" has no value and counts as neither.
    const std::string unlocks = R"({"version": 1, "achievements": {"village": 100.0,
        "broken": "x", "forest": 12.5, "cut": )";
    WriteFile(dir.Path() / "achievements.json", unlocks);
    {
        LocalFixture f(dir.Path());
        EXPECT_EQ(f.services->AchievementProgress("village"), 100.0);
        EXPECT_EQ(f.services->AchievementProgress("forest"), 12.5);  // the file was rewritten
        EXPECT_EQ(f.services->AchievementProgress("broken"), 0.0);
        auto [status, metadata] = f.Open("save");
        EXPECT_TRUE(f.Read(metadata).empty());
        const auto saves = dir.Path() / "saves";
        EXPECT_TRUE(f.h.Log().Contains(
            "The saved game file \"" + (saves / "save.json").string() +
            "\" is damaged and was read as empty (bad description); it was moved to \"" +
            (saves / "save.json.damaged").string() + "\""));
        EXPECT_TRUE(f.h.Log().Contains("The achievements file \"" +
                                       (dir.Path() / "achievements.json").string() +
                                       "\" is damaged (not valid JSON, 1 bad progress); its 2 "
                                       "readable entries were kept and it "
                                       "was moved "
                                       "to \"" +
                                       (dir.Path() / "achievements.json.damaged").string() + "\""));
    }
    // The file set aside holds the planted text unchanged, so nothing of the damaged slot is lost.
    std::ifstream kept(dir.Path() / "saves" / "save.json.damaged", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), slot);
    LocalFixture restarted(dir.Path());
    EXPECT_EQ(restarted.services->AchievementProgress("forest"), 12.5);
    // The restart reads the rewritten achievements file, and an empty log means that it found no
    // damage this time.
    EXPECT_TRUE(restarted.h.Log().Lines().empty());
}

TEST(LocalGameServicesTest, TemporaryFilesOfAKilledWriteAreRemovedAtTheNextStart) {
    test_env::TempDirectory dir;
    {
        LocalFixture f(dir.Path());
        auto [status, metadata] = f.Open("save");
        ASSERT_EQ(f.Commit(metadata, {1, 2}, 10, "one"), SavedGameRequestStatus::Success);
    }
    // Temporary names are a JSON file's name plus a dot and six characters, and the first three
    // match that. "notes.txt.AAAAAA" does not come from a JSON file and "damaged" has seven
    // letters, so both must stay.
    for (const char* name :
         {"saves/save.json.x7Yz01", "saves/other.json.AAAAAA", "achievements.json.q1w2e3",
          "saves/notes.txt.AAAAAA", "saves/save.json.damaged"})
        WriteFile(dir.Path() / name, "{");
    // The clean-up is part of starting the service, before any slot is opened.
    LocalFixture restarted(dir.Path());
    std::vector<std::string> left;
    for (auto& e : std::filesystem::recursive_directory_iterator(dir.Path())) {
        if (e.is_regular_file())
            left.push_back(std::filesystem::relative(e.path(), dir.Path()).string());
    }
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"saves/notes.txt.AAAAAA", "saves/save.json",
                                              "saves/save.json.damaged"}));
    // The real slot lay beside the leftovers and must still hold its own bytes, not the planted
    // "{".
    auto [status, metadata] = restarted.Open("save");
    EXPECT_EQ(restarted.Read(metadata), (Bytes{1, 2}));
}

}  // namespace
}  // namespace engine
