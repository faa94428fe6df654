/*
 * Keeps one achievement manager alive across scenes, prepares its list of rules and forwards
 * earned achievements to the service client. Start claims Instance and prepares each valid rule.
 * Both GiveAchievementThroughAPIs overloads log the achievement and pass its key to SendToClient.
 */
#include "game/services/achievement_manager.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "game/services/api_manager.hpp"

namespace game {

ENGINE_REGISTER(AchievementManager, "Assets.Scripts.Achievements.AchievementManager",
                engine::kScriptComponentClassName);

void AchievementManager::Reflect(engine::ClassBuilder<AchievementManager>& c) {
    c.Field("GameFactsArray", &AchievementManager::GameFactsArray);
}

void AchievementManager::Start() {
    // The first manager wins; a later one removes its object before it prepares any rule, so rules
    // are not prepared twice.
    if (Instance) {
        engine::Destroy(GetGameObject());
        return;
    }
    Instance = this;
    // A copy: a rule's preparation must not change the list under the walk.
    const auto entries = GameFactsArray.Items();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The cast gives null both for an empty entry and for an object of another type; either is
        // logged and skipped, and the rest still get prepared.
        auto* fact = dynamic_cast<GameFact*>(entries[i].Get());
        if (fact == nullptr) {
            engine::Log::Error("AchievementManager: entry " + std::to_string(i) +
                               " of GameFactsArray is " +
                               (entries[i] ? "not an achievement rule" : "empty"));
            continue;
        }
        fact->PrepareEvent();
    }
    engine::DontDestroyOnLoad(GetGameObject());
}

void AchievementManager::GiveAchievementThroughAPIs(GameFact::ConditionEvent achievement,
                                                    const std::string& androidKey) {
    engine::Log::Info("anlocking achievement " + GameFact::ConditionName(achievement));
    SendToClient(androidKey);
}

void AchievementManager::GiveAchievementThroughAPIs(GameFact::ConditionEvent achievement, int id,
                                                    const std::string& androidKey) {
    // The id only tells achievements of one condition apart in the log; the client gets the key
    // alone.
    engine::Log::Info("anlocking achievement " + GameFact::ConditionName(achievement) +
                      std::to_string(id));
    SendToClient(androidKey);
}

void AchievementManager::SendToClient(const std::string& androidKey) {
    APIManager* client = APIManager::Instance.Get();
    // An achievement given before the client is ready is dropped here, not queued for later.
    if (client == nullptr || !client->Initialized) return;
    client->GiveAchievement(androidKey);
}

}  // namespace game
