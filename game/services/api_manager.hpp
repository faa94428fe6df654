#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/services/game_services.hpp"
#include "game/foundation/game_services_client.hpp"
#include "game/foundation/saved_game.hpp"

namespace game {

// The game-services client of the whole run: signs the player in two frame ends after it wakes,
// reports achievements, and keeps the progress record in the cloud slot "save" together with the
// played time (100-ns ticks of game time). Results arrive through callbacks at the start of a
// later frame.
//
// Saves are committed one at a time, against the slot as the latest successful open returned
// it; a save asked for while a commit is under way, or before any open has answered, waits, and
// of several waiting saves only the newest record is committed (each caller still hears once).
// Opens started by saves never take the place of a pending load's callback. The played time
// never goes backwards when an open answers with an older value.
class APIManager : public engine::ScriptComponent, public GameServicesClient {
    ENGINE_CLASS(APIManager)
  public:
    static inline engine::Handle<APIManager> Instance;

    bool Initialized = false;  // the sign-in succeeded; never cleared
    bool Failed = false;       // the sign-in failed; never cleared

    static constexpr const char* SlotName = "save";

    void Awake() override;
    void Update() override;

    void HandleAuthenticate(bool success);
    void GiveAchievement(const std::string& key);
    void LoadSavedGame(LoadedCallback callback) override;
    void SaveCurrentProgress(std::shared_ptr<const SavedGame> record,
                             SavedCallback callback) override;

    bool IsInitialized() const override { return Initialized; }
    bool IsFailed() const override { return Failed; }
    std::string ProviderName() const override;

    // The played time that the next commit stores, in 100-ns ticks.
    std::int64_t TotallyPlayed() const { return _totallyPlayed; }

  private:
    struct PendingSave {
        std::vector<std::uint8_t> bytes;
        std::vector<SavedCallback> callbacks;
    };

    engine::Sequence SignIn();
    // Opens the slot; its read goes to `target` (which may be empty).
    void OpenSlot(LoadedCallback target);
    void OnSavedGameOpened(engine::SavedGameRequestStatus status,
                           engine::SavedGameMetadataHandle metadata, LoadedCallback target);
    void OnSavedGameDataRead(engine::SavedGameRequestStatus status,
                             const std::vector<std::uint8_t>& bytes, const LoadedCallback& target);
    void OnSavedGameWritten(engine::SavedGameRequestStatus status,
                            std::vector<SavedCallback> callbacks);
    void CommitWhenReady();
    void FailPendingSave();

    LoadedCallback _callbackToLoaded;
    std::int64_t _totallyPlayed = 0;
    // The slot as the latest successful open returned it.
    engine::SavedGameMetadataHandle _loadedMetadata;
    std::function<void(bool)> _achievementCallback;
    int _opensInFlight = 0;
    bool _commitInFlight = false;
    std::optional<PendingSave> _pendingSave;
};

}  // namespace game
