#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The game-services interface: sign-in, achievement progress and saved games in named slots.
//
// Every answer arrives through its callback on the main thread at the start of a later frame
// (the engine's service-callback phase), never inside the call that made the request. Each
// callback is called exactly once. Requests are made on the main thread.
//
// The services of the running engine are GameServices::Current(); the app installs the
// implementation it wants (LocalGameServices keeps everything under the user's data directory),
// tests install a FakeGameServices.
namespace engine {

enum class SavedGameRequestStatus : int {
    Success = 1,
    TimeoutError = -1,
    InternalError = -2,
    AuthenticationError = -3,
    BadInputError = -4,
};
// "Success", "TimeoutError", "InternalError", "AuthenticationError", "BadInputError".
const char* StatusName(SavedGameRequestStatus status);

// Where an open reads the slot from.
enum class DataSource : int { ReadCacheOrNetwork = 1 };
// How an open settles two versions of a slot.
enum class ConflictResolutionStrategy : int { UseLongestPlaytime = 1 };

struct GameServicesConfiguration {
    bool savedGamesEnabled = false;
    std::string clientId;  // the web client identifier (a setting; never logged)

    class Builder;
};

class GameServicesConfiguration::Builder {
  public:
    Builder& EnableSavedGames() {
        c_.savedGamesEnabled = true;
        return *this;
    }
    Builder& WithClientId(std::string id) {
        c_.clientId = std::move(id);
        return *this;
    }
    GameServicesConfiguration Build() const { return c_; }

  private:
    GameServicesConfiguration c_;
};

// A slot as an open returned it. Commits are made against it.
struct SavedGameMetadata {
    std::string Filename;
    std::string Description;
    std::int64_t TotalTimePlayed = 0;  // 100-ns ticks
    bool IsOpen = false;
    // The slot's version when it was opened; a commit against an older version is a conflict,
    // which the strategy of the open settles.
    std::uint64_t Revision = 0;
    ConflictResolutionStrategy Strategy = ConflictResolutionStrategy::UseLongestPlaytime;
};
using SavedGameMetadataHandle = std::shared_ptr<const SavedGameMetadata>;

// What a commit changes in the slot's metadata besides its bytes.
struct SavedGameMetadataUpdate {
    std::optional<std::int64_t> PlayedTime;  // 100-ns ticks
    std::optional<std::string> Description;

    class Builder;
};

class SavedGameMetadataUpdate::Builder {
  public:
    Builder& WithUpdatedPlayedTime(std::int64_t ticks) {
        u_.PlayedTime = ticks;
        return *this;
    }
    Builder& WithUpdatedDescription(std::string text) {
        u_.Description = std::move(text);
        return *this;
    }
    SavedGameMetadataUpdate Build() const { return u_; }

  private:
    SavedGameMetadataUpdate u_;
};

class GameServices {
  public:
    using SignInCallback = std::function<void(bool success)>;
    using ReportCallback = std::function<void(bool success)>;
    using OpenCallback = std::function<void(SavedGameRequestStatus, SavedGameMetadataHandle)>;
    using ReadCallback = std::function<void(SavedGameRequestStatus, std::vector<std::uint8_t>)>;
    using CommitCallback = std::function<void(SavedGameRequestStatus, SavedGameMetadataHandle)>;

    virtual ~GameServices() = default;

    virtual void InitializeInstance(const GameServicesConfiguration& configuration) = 0;
    virtual void SetDebugLogEnabled(bool enabled) = 0;
    // Makes these the services the game reports to; sign-in needs it first.
    virtual void Activate() = 0;
    // Signs the local user in; answers once with success or failure.
    virtual void Authenticate(SignInCallback callback) = 0;
    // Progress in percent; 100 unlocks. The identifier is an account setting.
    virtual void ReportProgress(const std::string& achievementId, double progress,
                                ReportCallback callback) = 0;
    // Opens the named slot, creating an empty one when it does not exist. The metadata is null
    // unless the status is Success.
    virtual void OpenWithAutomaticConflictResolution(const std::string& filename, DataSource source,
                                                     ConflictResolutionStrategy strategy,
                                                     OpenCallback callback) = 0;
    // The slot's bytes (empty for a slot never written).
    virtual void ReadBinaryData(const SavedGameMetadataHandle& metadata, ReadCallback callback) = 0;
    // Replaces the slot's bytes and applies the update. The new metadata is null on failure.
    virtual void CommitUpdate(const SavedGameMetadataHandle& metadata,
                              const SavedGameMetadataUpdate& update, std::vector<std::uint8_t> data,
                              CommitCallback callback) = 0;
    // The provider's name as the game shows it in logs.
    virtual std::string ProviderName() const = 0;

    // Called at the start of every frame on the main thread.
    virtual void Update() {}

    // The services of the current engine. Without an installed implementation, an in-memory
    // LocalGameServices is made on first use, so nothing is written to disk by accident.
    static GameServices& Current();
    static std::shared_ptr<GameServices> CurrentShared();
    // Installs the services of the current engine (null goes back to the default).
    static void Install(std::shared_ptr<GameServices> services);
};

}  // namespace engine
