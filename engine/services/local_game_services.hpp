#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/game_services.hpp"

namespace engine {

// Game services for this machine: the local user always signs in (once the services are
// activated), unlocks and saved-game slots are kept in files under a directory.
//
//   <directory>/achievements.json   {"version": 1, "achievements": {"<id>": 100.0, ...}}
//   <directory>/saves/<name>.json    {"version": 1, "revision": 3, "playedTime": <ticks>,
//                                     "description": "...", "data": "<base64>"}
//
// Each file is replaced atomically (temporary file, flush, rename), so a crash leaves the old
// file or the new one; temporary files left by a killed write are removed when the services are
// made. A damaged file is moved aside to "<name>.damaged" and logged (one error line naming
// both files): a slot reads as empty, the achievements keep the entries that can be read.
// Without a directory everything stays in memory.
//
// Slot names are letters, digits, '_', '-' and '.', at most 64, not starting with '.'; others
// are answered with BadInputError. A commit against metadata older than the slot is a conflict:
// the version with the longer played time stays (the committed one on a tie) and the commit
// reports Success with the metadata of the version that stayed.
//
// Requests do their file work at once; the answer is queued for the start of the next frame.
class LocalGameServices : public GameServices {
  public:
    LocalGameServices();
    explicit LocalGameServices(std::filesystem::path directory);

    // <user data directory>/services
    static std::filesystem::path DefaultDirectory();

    void InitializeInstance(const GameServicesConfiguration& configuration) override;
    void SetDebugLogEnabled(bool enabled) override { debugLog_ = enabled; }
    void Activate() override;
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
    std::string ProviderName() const override { return "local game services"; }

    // The stored progress of an achievement (0 when never reported).
    double AchievementProgress(const std::string& achievementId) const;

    static bool IsValidSlotName(const std::string& name);

  private:
    struct Slot {
        std::vector<std::uint8_t> data;
        std::string description;
        std::int64_t playedTime = 0;
        std::uint64_t revision = 0;
    };

    Slot LoadSlot(const std::string& name) const;
    bool StoreSlot(const std::string& name, const Slot& slot);
    std::map<std::string, double> LoadAchievements() const;
    bool StoreAchievements(const std::map<std::string, double>& unlocks);
    SavedGameMetadataHandle MetadataOf(const std::string& name, const Slot& slot,
                                       ConflictResolutionStrategy strategy) const;
    void DebugLog(const std::string& text) const;

    std::optional<std::filesystem::path> directory_;
    std::map<std::string, Slot> memorySlots_;
    std::map<std::string, double> memoryAchievements_;
    bool savedGamesEnabled_ = false;
    bool activated_ = false;
    bool signedIn_ = false;
    bool debugLog_ = false;
};

}  // namespace engine
