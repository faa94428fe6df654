/*
 * Keeps the registered hero as a raw pointer beside its component's life token, which Instance
 * checks first, so a destroyed hero reads as null.
 */
#include "game/foundation/snapshot_hero.hpp"

#include <memory>

namespace game {
namespace {

SnapshotHero* instance = nullptr;
std::shared_ptr<engine::LifeToken> instanceLife;

}  // namespace

SnapshotHero* SnapshotHero::Instance() {
    if (instance == nullptr || !instanceLife || !instanceLife->alive) return nullptr;
    return instance;
}

void SnapshotHero::SetInstance(SnapshotHero* hero, const engine::Object* life) {
    instance = hero;
    instanceLife = life != nullptr ? life->Life() : nullptr;
}

}  // namespace game
