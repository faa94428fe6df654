/*
 * Runs the game-services client against an in-memory fake, one frame at a time. The fake has to be
 * installed before the client component is added, and a client needs three steps before its
 * sign-in has settled. Requests are answered during later steps, so a check placed before a Step
 * shows that nothing came back inside the call itself. Holding a call type in the fake keeps its
 * answers back until Release, which lets a test choose the order in which opens and commits
 * finish. Results are then read from two sides: what the callbacks received, and what the fake
 * recorded as requests, commits and slot data.
 */
#include "game/services/api_manager.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/text_format.hpp"
#include "engine/services/fake_game_services.hpp"
#include "engine/testing/harness.hpp"
#include "game/foundation/utils.hpp"

namespace game {
namespace {

using Call = engine::FakeGameServices::Call;
using engine::SavedGameRequestStatus;

// Difficulty is the same in each record, so two records built here differ only in the star count,
// and comparing records or bytes shows which save arrived.
SavedGame RecordWithStars(int stars) {
    SavedGame record;
    record.Chapters[0].Stars[0] = stars;
    record.Difficulty = 2;
    return record;
}

// The same bytes serve two purposes: seeding a slot for a load to read, and checking a commit byte
// for byte.
std::vector<std::uint8_t> Bytes(const SavedGame& record) {
    return Utils::RawSerializeEx(&record).Bytes;
}

class APIManagerTest : public ::testing::Test {
  protected:
    // Runs after the members below are constructed, so the fake exists, and before the test body
    // can add a client.
    void SetUp() override { engine::GameServices::Install(fake); }

    APIManager* Create() { return h.Create("APIManager")->AddComponent<APIManager>(); }
    // A client whose sign-in has answered.
    APIManager* SignedIn() {
        APIManager* client = Create();
        // The sign-in request goes out at the end of the second frame and its answer comes in the
        // third, so fewer steps would leave Initialized false.
        h.Step(3);
        EXPECT_TRUE(client->Initialized);
        return client;
    }
    // Loads the slot and returns what the callback got (and how often).
    std::shared_ptr<SavedGame> Load(APIManager* client, int* calls = nullptr) {
        // The callback writes to these locals by reference, so it has to run before Load returns.
        // The check for exactly one call reports a missing answer as well as a repeated one.
        std::shared_ptr<SavedGame> got;
        int n = 0;
        client->LoadSavedGame([&](std::shared_ptr<SavedGame> record) {
            got = std::move(record);
            ++n;
        });
        h.Step(3);
        if (calls != nullptr) *calls = n;
        EXPECT_EQ(n, 1);
        return got;
    }

    engine::testing::Harness h;
    // Shared with GameServices, so a status, hold or slot change made by a test applies to the
    // client that is already running.
    std::shared_ptr<engine::FakeGameServices> fake = std::make_shared<engine::FakeGameServices>();
};

// Each pass needs a harness and services of its own because a client's sign-in settles only once.
// The expected timeline is no request after step 1, one unanswered request after step 2, and
// exactly one flag set after step 3.
TEST_F(APIManagerTest, SignsInTwoFrameEndsAfterWakingAndSetsExactlyOneFlag) {
    for (bool success : {true, false}) {
        SCOPED_TRACE(success);
        engine::testing::Harness::Options options;
        options.assetsDirectory = PLATFORMER_ASSETS_DIR;
        engine::testing::Harness local(options);
        auto services = std::make_shared<engine::FakeGameServices>();
        engine::GameServices::Install(services);
        services->SetSignInResult(success);

        APIManager* client = local.Create("APIManager")->AddComponent<APIManager>();
        // Both accessors already give this client before the first step, so other code can reach
        // it while sign-in is still to come.
        EXPECT_EQ(APIManager::Instance.Get(), client);
        EXPECT_EQ(GameServicesClient::Instance(), client);
        local.Step();
        EXPECT_EQ(services->RequestCount(Call::Authenticate), 0);
        local.Step();
        EXPECT_EQ(services->RequestCount(Call::Authenticate), 1);
        EXPECT_TRUE(services->Configuration().savedGamesEnabled);
        EXPECT_EQ(services->Configuration().clientId, "placeholder-client-id");
        EXPECT_TRUE(services->Activated());
        EXPECT_TRUE(services->DebugLogEnabled());
        EXPECT_FALSE(client->Initialized || client->Failed);

        local.Step();
        EXPECT_EQ(client->Initialized, success);
        EXPECT_EQ(client->Failed, !success);
        EXPECT_EQ(local.Log().Count("authenticate fail"), success ? 0 : 1);

        client->HandleAuthenticate(!success);  // a second answer changes nothing
        EXPECT_EQ(client->Initialized, success);
        EXPECT_EQ(client->Failed, !success);
    }
}

// The duplicate is gone as soon as its component is added, without waiting for a frame. Five steps
// are more than the three a sign-in takes, so a request made by the copy would have raised the
// count to 2.
TEST_F(APIManagerTest, SecondCopyDestroysItsObjectAndTheFirstKeepsItsSignIn) {
    APIManager* first = SignedIn();
    engine::GameObject* second = h.Create("APIManager (2)");
    second->AddComponent<APIManager>();
    EXPECT_FALSE(second->IsAlive());
    h.Step(5);
    EXPECT_EQ(APIManager::Instance.Get(), first);
    EXPECT_TRUE(first->Initialized);
    EXPECT_EQ(fake->RequestCount(Call::Authenticate), 1);
}

TEST_F(APIManagerTest, EveryFailedLoadReachesTheCallbackAsNothing) {
    struct Case {
        const char* name;
        SavedGameRequestStatus open;
        SavedGameRequestStatus read;
        std::vector<std::uint8_t> bytes;
    };
    // The first two cases store readable bytes, so their null result can only come from the failed
    // status. The last two succeed in both calls, so there the null comes from the slot's content.
    const std::vector<Case> cases = {
        {"open fails", SavedGameRequestStatus::TimeoutError, SavedGameRequestStatus::Success,
         Bytes(RecordWithStars(3))},
        {"read fails", SavedGameRequestStatus::Success, SavedGameRequestStatus::InternalError,
         Bytes(RecordWithStars(3))},
        {"empty slot", SavedGameRequestStatus::Success, SavedGameRequestStatus::Success, {}},
        {"unreadable bytes",
         SavedGameRequestStatus::Success,
         SavedGameRequestStatus::Success,
         {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    APIManager* client = SignedIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake->SetStatus(Call::Open, c.open);
        fake->SetStatus(Call::Read, c.read);
        fake->SlotNamed("save").Data = c.bytes;
        // Without clearing, a status name logged by an earlier case could satisfy the log check of
        // this one. The name is expected even when the open succeeded.
        h.Log().Clear();
        EXPECT_EQ(Load(client), nullptr);
        EXPECT_TRUE(h.Log().Contains(engine::StatusName(c.open)));
    }

    // The same client has now been through four failed loads; a readable slot must still load, so
    // no failure may stick.
    fake->SetStatus(Call::Open, SavedGameRequestStatus::Success);
    fake->SetStatus(Call::Read, SavedGameRequestStatus::Success);
    fake->SlotNamed("save").Data = Bytes(RecordWithStars(3));
    auto record = Load(client);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(*record, RecordWithStars(3));
}

// Traces the played time: the slot starts at 10 s, Load adds three frames and the next four steps
// add four, giving slotTime + 7 frames. The ten paused steps add nothing, and the frame that sends
// the commit is not counted either.
TEST_F(APIManagerTest, CommitCarriesTheSlotsPlayedTimePlusGameTimeAndTheDescription) {
    APIManager* client = SignedIn();
    // One second is 10,000,000 ticks, the same unit TicksFromSeconds returns for a frame.
    const std::int64_t slotTime = 100'000'000;  // 10 s
    fake->SlotNamed("save").PlayedTime = slotTime;
    Load(client);  // three frames, from the one in which the open answered
    const std::int64_t frame = engine::TicksFromSeconds(engine::Time::DeltaTime());
    EXPECT_EQ(client->TotallyPlayed(), slotTime + 3 * frame);
    h.Step(4);
    engine::Time::SetTimeScale(0);
    h.Step(10);  // paused: no played time
    engine::Time::SetTimeScale(1);

    std::vector<bool> results;
    client->SaveCurrentProgress(std::make_shared<SavedGame>(RecordWithStars(2)),
                                [&](bool ok) { results.push_back(ok); });
    EXPECT_TRUE(results.empty());
    h.Step();
    ASSERT_EQ(fake->Commits().size(), 1u);
    const auto& commit = fake->Commits()[0];
    EXPECT_EQ(commit.Update.PlayedTime, slotTime + 7 * frame);
    ASSERT_TRUE(commit.Update.Description.has_value());
    // Only the shape of the text is matched, because the date and time depend on when the test
    // runs.
    EXPECT_TRUE(std::regex_match(*commit.Update.Description,
                                 std::regex(R"(Saved game at \d\d/\d\d/\d{4} \d\d:\d\d:\d\d)")))
        << *commit.Update.Description;
    ASSERT_NE(commit.Against, nullptr);
    // The commit goes out against the slot as it was opened, with the old played time; the new
    // total travels only in the update.
    EXPECT_EQ(commit.Against->TotalTimePlayed, slotTime);
    EXPECT_EQ(commit.Data, Bytes(RecordWithStars(2)));
    EXPECT_EQ(results, std::vector<bool>{true});
}

// A save made with no open slot must wait. While the open is held, three steps bring neither a
// commit nor a result. A successful open then leads to one commit and true, while a timeout leads
// to no commit and false.
TEST_F(APIManagerTest, SaveBeforeAnyOpenWaitsForOneAndFailsWithIt) {
    for (auto openStatus :
         {SavedGameRequestStatus::Success, SavedGameRequestStatus::TimeoutError}) {
        SCOPED_TRACE(engine::StatusName(openStatus));
        engine::testing::Harness local;
        auto services = std::make_shared<engine::FakeGameServices>();
        engine::GameServices::Install(services);
        APIManager* client = local.Create("APIManager")->AddComponent<APIManager>();
        local.Step(3);
        services->Hold(Call::Open);
        services->SetStatus(Call::Open, openStatus);

        std::vector<bool> results;
        client->SaveCurrentProgress(std::make_shared<SavedGame>(RecordWithStars(1)),
                                    [&](bool ok) { results.push_back(ok); });
        local.Step(3);
        EXPECT_EQ(services->RequestCount(Call::Commit), 0);
        EXPECT_TRUE(results.empty());

        services->Release(Call::Open);
        local.Step(3);
        const bool opened = openStatus == SavedGameRequestStatus::Success;
        EXPECT_EQ(services->RequestCount(Call::Commit), opened ? 1 : 0);
        EXPECT_EQ(results, std::vector<bool>{opened});
    }
}

// Traces three saves made while commits are held. Record 1 is in flight, and record 3 replaces
// record 2 in the queue, so only two commits go out. The replaced save still gets its callback,
// with the result of the commit that took its place.
TEST_F(APIManagerTest, SavesCommitOneAtATimeAndTheNewestRecordReachesTheSlot) {
    APIManager* client = SignedIn();
    Load(client);
    fake->Hold(Call::Commit);
    std::vector<std::string> results;
    for (int stars : {1, 2, 3}) {
        client->SaveCurrentProgress(
            std::make_shared<SavedGame>(RecordWithStars(stars)), [&results, stars](bool ok) {
                results.push_back(std::to_string(stars) + " " + engine::ToText(ok));
            });
    }
    h.Step(2);
    EXPECT_EQ(fake->RequestCount(Call::Commit), 1);

    fake->Release(Call::Commit);
    h.Step(2);
    EXPECT_EQ(results, std::vector<std::string>{"1 True"});
    EXPECT_EQ(fake->RequestCount(Call::Commit), 2);  // the second record was replaced by the third

    // The second commit is already requested and held here, so the status counts when the answer
    // is given, not when the request is made.
    fake->SetStatus(Call::Commit, SavedGameRequestStatus::InternalError);
    fake->Release(Call::Commit);
    h.Step(2);
    EXPECT_EQ(results, (std::vector<std::string>{"1 True", "2 False", "3 False"}));
    // The fake lists failed commits too: the last attempt carried record 3, yet the slot keeps
    // record 1, the last one that succeeded.
    EXPECT_EQ(fake->Commits().back().Data, Bytes(RecordWithStars(3)));
    EXPECT_EQ(fake->SlotNamed("save").Data, Bytes(RecordWithStars(1)));
}

// A save opens the slot as well, so two opens are pending at once and each has to keep its own
// callback. The slot starts with three stars; the save's commit changes it to one before the
// load's open is answered.
TEST_F(APIManagerTest, SaveDuringAPendingLoadLeavesTheLoadItsCallback) {
    APIManager* client = SignedIn();
    fake->SlotNamed("save").Data = Bytes(RecordWithStars(3));
    fake->Hold(Call::Open);
    int loads = 0;
    std::shared_ptr<SavedGame> loaded;
    client->LoadSavedGame([&](std::shared_ptr<SavedGame> record) {
        ++loads;
        loaded = std::move(record);
    });
    std::vector<bool> saved;
    client->SaveCurrentProgress(std::make_shared<SavedGame>(RecordWithStars(1)),
                                [&](bool ok) { saved.push_back(ok); });
    // The save's open answers first, then the load's.
    fake->Release(Call::Open, 1);
    h.Step(3);
    fake->Release(Call::Open);
    h.Step(3);
    EXPECT_EQ(loads, 1);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(*loaded, RecordWithStars(1));  // the commit came between the two opens
    EXPECT_EQ(saved, std::vector<bool>{true});
    EXPECT_EQ(fake->RequestCount(Call::Read), 2);  // every open reads the slot

    // A save may come without a callback. Its open must not lead back to the load's callback,
    // which has already been used.
    client->SaveCurrentProgress(std::make_shared<SavedGame>(RecordWithStars(2)), nullptr);
    fake->Hold(Call::Open, false);
    fake->Release(Call::Open);
    h.Step(3);
    EXPECT_EQ(loads, 1);  // later saves read into the ignoring callback
}

// The client has counted past 5 s when the open reports 4 s. Taking over the reported value would
// drop the total below the earlier reading; instead it must keep growing from its own count.
TEST_F(APIManagerTest, PlayedTimeNeverGoesBackWhenAnOpenAnswersWithAnOlderValue) {
    APIManager* client = SignedIn();
    fake->SlotNamed("save").PlayedTime = 50'000'000;
    Load(client);
    fake->Hold(Call::Open);
    client->SaveCurrentProgress(std::make_shared<SavedGame>(RecordWithStars(1)), nullptr);
    h.Step(2);
    const std::int64_t before = client->TotallyPlayed();
    fake->SlotNamed("save").PlayedTime = 40'000'000;  // the open shows an older copy
    fake->Release(Call::Open);
    h.Step();
    EXPECT_GT(client->TotallyPlayed(), before);
}

TEST_F(APIManagerTest, AchievementsAreReportedCompleteAndTheResultLogged) {
    APIManager* client = SignedIn();
    client->GiveAchievement("id-1");
    h.Step();
    // The first report was answered in the step before, so the changed result applies only to the
    // second one.
    fake->SetReportResult(false);
    client->GiveAchievement("id-2");
    h.Step();
    ASSERT_EQ(fake->Reports().size(), 2u);
    EXPECT_EQ(fake->Reports()[0].Id, "id-1");
    EXPECT_EQ(fake->Reports()[0].Progress, 100.0);
    EXPECT_EQ(fake->Reports()[1].Id, "id-2");
    // The searched texts must match the client's log lines letter for letter, spelling included.
    EXPECT_EQ(h.Log().Count("unlocked achievement successfully"), 1);
    EXPECT_EQ(h.Log().Count("recieved error on achievement"), 1);
}

// A null record is refused through the callback, and only in a later step, so a caller can rely on
// not being called back from inside SaveCurrentProgress. The slot is open at this point, so the
// absent commit is due to the record alone.
TEST_F(APIManagerTest, SaveWithoutARecordFailsLaterAndCommitsNothing) {
    APIManager* client = SignedIn();
    Load(client);
    std::vector<bool> results;
    client->SaveCurrentProgress(nullptr, [&](bool ok) { results.push_back(ok); });
    EXPECT_TRUE(results.empty());
    h.Step(3);
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(fake->RequestCount(Call::Commit), 0);
}

}  // namespace
}  // namespace game
