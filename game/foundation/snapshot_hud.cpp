/*
 * Remembers the last registered HUD and returns it only while its life token is alive; registering
 * with a null life makes Instance return null.
 */
#include "game/foundation/snapshot_hud.hpp"

#include <memory>

namespace game {
namespace {

SnapshotHud* instance = nullptr;
std::shared_ptr<engine::LifeToken> instanceLife;

}  // namespace

SnapshotHud* SnapshotHud::Instance() {
    if (instance == nullptr || !instanceLife || !instanceLife->alive) return nullptr;
    return instance;
}

void SnapshotHud::SetInstance(SnapshotHud* hud, const engine::Object* life) {
    instance = hud;
    instanceLife = life != nullptr ? life->Life() : nullptr;
}

}  // namespace game
