#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/game_services.hpp"

namespace engine {

// A test double of the game services whose answers each test controls.
//
// Every request is queued and answered at the start of a later frame (by default the next one):
// its outcome is decided when it is answered, from the results set at that moment, so a test
// can change a result, hold requests and release them in any order. A held request waits until
// Release; SetDelayFrames makes requests of a kind wait that many extra frames.
//
// The fake keeps one slot per name. A successful commit replaces the slot's bytes and applies
// the update; every commit attempt is recorded with what it was made against.
class FakeGameServices : public GameServices {
  public:
    enum class Call { Authenticate, ReportProgress, Open, Read, Commit };

    struct Slot {
        std::vector<std::uint8_t> Data;
        std::int64_t PlayedTime = 0;  // 100-ns ticks
        std::string Description;
        std::uint64_t Revision = 0;
    };
    struct CommitRecord {
        SavedGameMetadataHandle Against;  // the metadata the commit was made against (may be null)
        SavedGameMetadataUpdate Update;
        std::vector<std::uint8_t> Data;
        SavedGameRequestStatus Status = SavedGameRequestStatus::Success;
    };
    struct ReportRecord {
        std::string Id;
        double Progress = 0;
        bool Success = false;
    };

    // Results used when a request is answered.
    void SetSignInResult(bool success) { signInResult_ = success; }
    void SetReportResult(bool success) { reportResult_ = success; }
    void SetStatus(Call call, SavedGameRequestStatus status) { statuses_[call] = status; }
    void SetDelayFrames(Call call, int frames) { delays_[call] = frames; }
    // Held requests of this kind wait for Release.
    void Hold(Call call, bool hold = true) { held_[call] = hold; }
    // Releases a held request of this kind, the oldest by default, else the index-th oldest
    // (answered at the start of the next frame); false when there is no such request.
    bool Release(Call call, int index = 0);
    int PendingCount(Call call) const;
    int RequestCount(Call call) const;

    Slot& SlotNamed(const std::string& name) { return slots_[name]; }
    const std::vector<CommitRecord>& Commits() const { return commits_; }
    const std::vector<ReportRecord>& Reports() const { return reports_; }
    const GameServicesConfiguration& Configuration() const { return configuration_; }
    bool Activated() const { return activated_; }
    bool DebugLogEnabled() const { return debugLog_; }

    void InitializeInstance(const GameServicesConfiguration& configuration) override {
        configuration_ = configuration;
    }
    void SetDebugLogEnabled(bool enabled) override { debugLog_ = enabled; }
    void Activate() override { activated_ = true; }
    void Authenticate(SignInCallback callback) override;
    void ReportProgress(const std::string& achievementId, double progress,
                        ReportCallback callback) override;
    void OpenWithAutomaticConflictResolution(const std::string& filename, DataSource source,
                                             ConflictResolutionStrategy strategy,
                                             OpenCallback callback) override;
    void ReadBinaryData(const SavedGameMetadataHandle& metadata, ReadCallback callback) override;
    void CommitUpdate(const SavedGameMetadataHandle& metadata,
                      const SavedGameMetadataUpdate& update, std::vector<std::uint8_t> data,
                      CommitCallback callback) override;
    std::string ProviderName() const override { return "test services"; }

    void Update() override;

  private:
    struct Request {
        Call call;
        std::uint64_t dueFrame = 0;
        bool held = false;
        std::function<void()> answer;
    };
    void Queue(Call call, std::function<void()> answer);
    SavedGameRequestStatus StatusOf(Call call) const;
    SavedGameMetadataHandle MetadataOf(const std::string& name);

    std::deque<Request> requests_;
    std::map<Call, SavedGameRequestStatus> statuses_;
    std::map<Call, int> delays_;
    std::map<Call, bool> held_;
    std::map<Call, int> counts_;
    std::map<std::string, Slot> slots_;
    std::vector<CommitRecord> commits_;
    std::vector<ReportRecord> reports_;
    GameServicesConfiguration configuration_;
    bool signInResult_ = true;
    bool reportResult_ = true;
    bool activated_ = false;
    bool debugLog_ = false;
};

}  // namespace engine
