/*
 * Keeps the current services in a module of the running engine and passes them its
 * service-callback phase. Current, CurrentShared and Install all reach that module through Get,
 * which adds it on first use. A separate switch turns request statuses into fixed names.
 */
#include "engine/services/game_services.hpp"

#include "engine/core/engine.hpp"
#include "engine/services/local_game_services.hpp"

namespace engine {
namespace {

// Holds the engine's services and gives them the start of every frame.
class GameServicesModule : public EngineModule {
  public:
    static GameServicesModule& Get() {
        Engine& e = Engine::Current();
        if (auto* m = e.GetModule<GameServicesModule>()) return *m;
        return *e.AddModule(std::make_unique<GameServicesModule>());
    }

    // Does nothing until services are installed or first asked for.
    void ServiceCallbacks() override {
        // A copy: an answer may install other services.
        if (auto s = services) s->Update();
    }

    std::shared_ptr<GameServices> services;
};

}  // namespace

const char* StatusName(SavedGameRequestStatus status) {
    switch (status) {
        case SavedGameRequestStatus::Success:
            return "Success";
        case SavedGameRequestStatus::TimeoutError:
            return "TimeoutError";
        case SavedGameRequestStatus::InternalError:
            return "InternalError";
        case SavedGameRequestStatus::AuthenticationError:
            return "AuthenticationError";
        case SavedGameRequestStatus::BadInputError:
            return "BadInputError";
    }
    // Reached only by a value outside the enumerators, such as one cast from an int.
    return "InternalError";
}

std::shared_ptr<GameServices> GameServices::CurrentShared() {
    auto& m = GameServicesModule::Get();
    // After Install(null), the next call lands here and makes a new default instance.
    if (!m.services) m.services = std::make_shared<LocalGameServices>();
    return m.services;
}

// The reference does not keep the services alive; hold the CurrentShared pointer across a possible
// Install.
GameServices& GameServices::Current() {
    return *CurrentShared();
}

void GameServices::Install(std::shared_ptr<GameServices> services) {
    GameServicesModule::Get().services = std::move(services);
}

}  // namespace engine
