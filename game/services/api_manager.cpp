/*
 * Handles sign-in, achievement reports, and loading and saving one cloud slot. Loads and saves
 * both begin with OpenSlot; a successful open refreshes _loadedMetadata and the played time,
 * starts the read for its own callback and lets a waiting save go. Saves gather in _pendingSave,
 * and CommitWhenReady is the one place that starts a commit: it runs after a save is queued, an
 * open succeeds or a commit ends. _opensInFlight and _commitInFlight decide whether a waiting save
 * is committed, kept or failed.
 */
#include "game/services/api_manager.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/text_format.hpp"
#include "engine/services/services_settings.hpp"
#include "game/foundation/utils.hpp"

namespace game {

using engine::SavedGameRequestStatus;

ENGINE_REGISTER(APIManager, "Assets.Scripts.APIManager", engine::kScriptComponentClassName);

void APIManager::Reflect(engine::ClassBuilder<APIManager>&) {}

void APIManager::Awake() {
    if (Instance) {
        engine::Destroy(GetGameObject());
        return;
    }
    Instance = this;
    GameServicesClient::SetInstance(this, this);
    engine::DontDestroyOnLoad(GetGameObject());
    StartSequence("SignIn", SignIn());
}

// A frame of 0.02 s adds 200,000 ticks.
void APIManager::Update() {
    // Game time: the played time stands still while the game is paused.
    _totallyPlayed += engine::TicksFromSeconds(engine::Time::DeltaTime());
}

engine::Sequence APIManager::SignIn() {
    co_await engine::EndOfFrame();
    co_await engine::EndOfFrame();
    const engine::ServicesSettings settings = engine::ServicesSettings::Load();
    const auto configuration = engine::GameServicesConfiguration::Builder()
                                   .EnableSavedGames()
                                   .WithClientId(settings.clientId)
                                   .Build();
    engine::GameServices& services = engine::GameServices::Current();
    services.InitializeInstance(configuration);
    services.SetDebugLogEnabled(true);
    services.Activate();
    // The callbacks hold a handle instead of `this`, because an answer can arrive after the
    // component is gone; Get() then gives null and the answer is dropped.
    engine::Handle<APIManager> self(this);
    services.Authenticate([self](bool success) {
        if (APIManager* client = self.Get()) client->HandleAuthenticate(success);
    });
}

void APIManager::HandleAuthenticate(bool success) {
    if (Initialized || Failed) return;  // the sign-in answers once
    if (success) {
        Initialized = true;
    } else {
        engine::Log::Error("authenticate fail");
        Failed = true;
    }
}

std::string APIManager::ProviderName() const {
    return engine::GameServices::Current().ProviderName();
}

void APIManager::GiveAchievement(const std::string& key) {
    // Built on the first report and shared by later ones. It only logs, so the caller of
    // GiveAchievement never learns the result.
    if (!_achievementCallback) {
        _achievementCallback = [](bool success) {
            if (success) {
                engine::Log::Info("unlocked achievement successfully");
            } else {
                engine::Log::Warning("recieved error on achievement");
            }
        };
    }
    engine::GameServices::Current().ReportProgress(key, 100.0, _achievementCallback);
}

void APIManager::LoadSavedGame(LoadedCallback callback) {
    // An empty callback keeps the stored one, so the slot is opened again for the last callback
    // given, or for the do-nothing one that a save has put there since.
    if (callback) _callbackToLoaded = std::move(callback);
    OpenSlot(_callbackToLoaded);
}

void APIManager::SaveCurrentProgress(std::shared_ptr<const SavedGame> record,
                                     SavedCallback callback) {
    // This open only refreshes the slot's metadata; a load waiting for its answer keeps its
    // own callback.
    _callbackToLoaded = [](std::shared_ptr<SavedGame>) {};
    // Opening before queuing raises _opensInFlight, so the first save of a run finds an open under
    // way in CommitWhenReady and waits. In the other order it would find neither metadata nor an
    // open and fail at once.
    OpenSlot(_callbackToLoaded);

    SerializeResult written;
    if (record) {
        written = Utils::RawSerializeEx(record.get());
    } else {
        written.Ok = false;
        written.Error = "there is no record";
    }
    if (!written.Ok) {
        engine::Log::Error("SaveCurrentProgress: the record could not be written (" +
                           written.Error + ")");
        // The failure is posted, not called here, so the caller hears it later like other results.
        // A save that was already waiting keeps its own bytes and callbacks.
        engine::Engine::Current().PostToMainThread([callback = std::move(callback)] {
            if (callback) callback(false);
        });
        return;
    }
    // If saves A and B arrive during a commit, A creates the entry and B replaces its bytes but
    // adds its callback. The next commit writes B once and answers both.
    if (!_pendingSave) _pendingSave.emplace();
    _pendingSave->bytes = std::move(written.Bytes);
    _pendingSave->callbacks.push_back(std::move(callback));
    CommitWhenReady();
}

void APIManager::OpenSlot(LoadedCallback target) {
    ++_opensInFlight;
    engine::Handle<APIManager> self(this);
    engine::GameServices::Current().OpenWithAutomaticConflictResolution(
        SlotName, engine::DataSource::ReadCacheOrNetwork,
        engine::ConflictResolutionStrategy::UseLongestPlaytime,
        [self, target = std::move(target)](SavedGameRequestStatus status,
                                           engine::SavedGameMetadataHandle metadata) {
            if (APIManager* client = self.Get())
                client->OnSavedGameOpened(status, std::move(metadata), target);
        });
}

void APIManager::OnSavedGameOpened(SavedGameRequestStatus status,
                                   engine::SavedGameMetadataHandle metadata,
                                   LoadedCallback target) {
    // Counted down before anything else, because the checks below and in CommitWhenReady must see
    // only the other opens still under way.
    --_opensInFlight;
    engine::Log::Info(engine::StatusName(status));
    if (status == SavedGameRequestStatus::Success && metadata) {
        _loadedMetadata = metadata;
        // An open started next to a commit may still show the time from before it.
        _totallyPlayed = std::max(_totallyPlayed, metadata->TotalTimePlayed);
        engine::Handle<APIManager> self(this);
        engine::GameServices::Current().ReadBinaryData(
            metadata, [self, target = std::move(target)](SavedGameRequestStatus readStatus,
                                                         std::vector<std::uint8_t> bytes) {
                if (APIManager* client = self.Get())
                    client->OnSavedGameDataRead(readStatus, bytes, target);
            });
        // A save that was waiting for its first metadata can go now; it does not need the result
        // of the read.
        CommitWhenReady();
        return;
    }
    // With two opens under way and no metadata yet, the first failure leaves the count at 1 and
    // the save keeps waiting; the second brings it to 0 and fails the save.
    if (!_loadedMetadata && _opensInFlight == 0) FailPendingSave();
    if (target) target(nullptr);
}

void APIManager::OnSavedGameDataRead(SavedGameRequestStatus status,
                                     const std::vector<std::uint8_t>& bytes,
                                     const LoadedCallback& target) {
    if (!target) return;
    // A slot without data is answered with null just like a failed read, so the caller cannot tell
    // the two apart.
    if (status != SavedGameRequestStatus::Success || bytes.empty()) {
        target(nullptr);
        return;
    }
    target(Utils::RawDeserializeEx(bytes));
}

void APIManager::CommitWhenReady() {
    if (!_pendingSave || _commitInFlight) return;
    if (!_loadedMetadata) {
        // Nothing to commit against yet: wait for an open, or give up when none is under way.
        if (_opensInFlight == 0) FailPendingSave();
        return;
    }
    // The save is taken out and the flag set before the commit starts, so a save that arrives
    // meanwhile gets a fresh entry and waits its turn.
    PendingSave save = std::move(*_pendingSave);
    _pendingSave.reset();
    _commitInFlight = true;
    const auto update = engine::SavedGameMetadataUpdate::Builder()
                            .WithUpdatedPlayedTime(_totallyPlayed)
                            .WithUpdatedDescription("Saved game at " + engine::LocalDateTimeText())
                            .Build();
    engine::Handle<APIManager> self(this);
    engine::GameServices::Current().CommitUpdate(
        _loadedMetadata, update, std::move(save.bytes),
        [self, callbacks = std::move(save.callbacks)](SavedGameRequestStatus status,
                                                      engine::SavedGameMetadataHandle) mutable {
            if (APIManager* client = self.Get())
                client->OnSavedGameWritten(status, std::move(callbacks));
        });
}

void APIManager::OnSavedGameWritten(SavedGameRequestStatus status,
                                    std::vector<SavedCallback> callbacks) {
    // Cleared before the callbacks run, so a callback that saves again can start its commit
    // directly. The call at the end then finds a commit under way and returns.
    _commitInFlight = false;
    const bool ok = status == SavedGameRequestStatus::Success;
    for (auto& callback : callbacks) {
        if (callback) callback(ok);
    }
    CommitWhenReady();
}

void APIManager::FailPendingSave() {
    if (!_pendingSave) return;
    // Moved out and reset first, so a save queued by one of these callbacks is not wiped by the
    // reset.
    std::vector<SavedCallback> callbacks = std::move(_pendingSave->callbacks);
    _pendingSave.reset();
    for (auto& callback : callbacks) {
        if (callback) callback(false);
    }
}

}  // namespace game
