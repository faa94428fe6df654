#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/object.hpp"
#include "game/foundation/saved_game.hpp"

namespace game {

// What the game manager uses of the game-services client (APIManager), which is built on this
// library and so cannot be named here. The client registers itself when it comes alive.
class GameServicesClient {
  public:
    using LoadedCallback = std::function<void(std::shared_ptr<SavedGame>)>;
    using SavedCallback = std::function<void(bool)>;

    virtual ~GameServicesClient() = default;

    // The sign-in succeeded / failed; at most one becomes true, and stays.
    virtual bool IsInitialized() const = 0;
    virtual bool IsFailed() const = 0;
    // Reads the cloud copy of the record; the callback gets it or null, later, once.
    virtual void LoadSavedGame(LoadedCallback callback) = 0;
    // Uploads the record as it is now; the callback gets the result, later, once.
    virtual void SaveCurrentProgress(std::shared_ptr<const SavedGame> record,
                                     SavedCallback callback) = 0;
    // The name of the service the record comes from, for the log.
    virtual std::string ProviderName() const = 0;

    // The live client, or null (none yet, or its object was destroyed).
    static GameServicesClient* Instance();
    // Called by the client; `life` is the client's component, whose destroy unregisters it.
    static void SetInstance(GameServicesClient* client, const engine::Object* life);
};

}  // namespace game
