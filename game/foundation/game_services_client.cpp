/*
 * Holds the registered game-services client together with its component's life token, and hands
 * the client out only while that token is alive.
 */
#include "game/foundation/game_services_client.hpp"

namespace game {
namespace {

GameServicesClient* instance = nullptr;
std::shared_ptr<engine::LifeToken> instanceLife;

}  // namespace

GameServicesClient* GameServicesClient::Instance() {
    if (instance == nullptr || !instanceLife || !instanceLife->alive) return nullptr;
    return instance;
}

void GameServicesClient::SetInstance(GameServicesClient* client, const engine::Object* life) {
    instance = client;
    instanceLife = life != nullptr ? life->Life() : nullptr;
}

}  // namespace game
