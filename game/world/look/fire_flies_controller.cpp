/*
 * Drops copies of a colony template at random points over the tile map. Start finds the map and
 * checks the configured range, then leaves the placing to the SpawnColonies sequence, which waits
 * briefly before each colony and so spreads the work over time. Objects can disappear during a
 * wait, so the map and the template are fetched again after it and the sequence ends if either is
 * gone.
 */
#include "game/world/look/fire_flies_controller.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "game/world/camera_follow_square.hpp"

namespace game {

using engine::Vector2;
using engine::Vector3;

ENGINE_REGISTER(FireFliesController, "Assets.Scripts.FireFliesController",
                engine::kScriptComponentClassName);

void FireFliesController::Reflect(engine::ClassBuilder<FireFliesController>& c) {
    c.Field("FireFlyColonyTemplate", &FireFliesController::FireFlyColonyTemplate)
        .Field("MinGroupsAmmount", &FireFliesController::MinGroupsAmmount)
        .Field("MaxGroupsAmmount", &FireFliesController::MaxGroupsAmmount)
        .Field("_map", &FireFliesController::_map, engine::Private);
    c.SequenceMethod("SpawnColonies", &FireFliesController::SpawnColonies);
}

namespace {

constexpr float kSpawnDelay = 0.01f;  // seconds between two colonies
constexpr int kUpwardSearch = 100;    // cells looked at above a point inside ground

}  // namespace

void FireFliesController::Start() {
    engine::GameObject* mapObject = engine::GameObject::FindWithTag("Map");
    _map = mapObject != nullptr ? mapObject->GetComponent<engine::Tilemap>() : nullptr;
    // Refuses a reversed range and one that cannot give a single colony. A range of 0 to 5 passes,
    // although it may draw 0, which SpawnColonies takes as nothing to do.
    if (MaxGroupsAmmount < MinGroupsAmmount || (MinGroupsAmmount < 1 && MaxGroupsAmmount < 1)) {
        engine::Log::Error("Wrong colinies spawn options");
        return;
    }
    StartSequence("SpawnColonies", SpawnColonies());
}

engine::Sequence FireFliesController::SpawnColonies() {
    const int count = engine::Random::Range(MinGroupsAmmount, MaxGroupsAmmount);
    if (count <= 0) co_return;
    if (_map.Get() == nullptr || FireFlyColonyTemplate.Get() == nullptr) {
        engine::Log::Error("FireFliesController: " + GetGameObject()->Name() +
                           " has no tile map or no colony template; no fireflies");
        co_return;
    }
    CameraFollowSquare* camera = CameraFollowSquare::Instance.Get();
    if (camera == nullptr)
        engine::Log::Error(
            "FireFliesController: there is no follow camera; colonies spread "
            "over the whole map");
    // The margin that keeps colonies away from the map's edges; without a camera it is zero and
    // the whole map is used.
    const Vector2 half = camera != nullptr ? camera->ExtentsMax() : Vector2();
    const Vector2 cell = _map->CellSize();
    const engine::GridBounds grid = _map->GetGridBounds();
    // Grid bounds are counted in cells, so they are scaled to world units before the margin comes
    // off. With cells 1 wide, bounds -20 to 20 and a margin of 8, x is drawn between -12 and 12.
    const float minX = cell.x * static_cast<float>(grid.xMin) + half.x;
    const float maxX = cell.x * static_cast<float>(grid.xMax) - half.x;
    const float minY = cell.y * static_cast<float>(grid.yMin) + half.y;
    const float maxY = cell.y * static_cast<float>(grid.yMax) - half.y;

    for (int i = 0; i < count; ++i) {
        const float x = engine::Random::Range(minX, maxX);
        const float y = engine::Random::Range(minY, maxY);
        co_await engine::WaitSeconds(kSpawnDelay);
        const engine::Tilemap* map = _map.Get();
        engine::GameObject* original = FireFlyColonyTemplate.Get();
        if (map == nullptr || original == nullptr) co_return;
        auto empty = [&](float py) {
            return map->GetTileData(map->WorldToCell({x, py, 0})) == engine::kEmptyTile;
        };
        // The result when the point and all 100 cells above it are filled: 102 cells up, one more
        // than the highest place the search can give.
        float placed = y + static_cast<float>(kUpwardSearch + 2) * cell.y;
        if (empty(y)) {
            placed = y - cell.y;
        } else {
            // Climbs cell by cell in the same column and settles one cell above the first gap.
            // With cells 1 high, y = 3 and ground up to 5, the gap is found at k = 3 (height 6)
            // and the colony goes to 7.
            for (int k = 1; k <= kUpwardSearch; ++k) {
                if (empty(y + static_cast<float>(k) * cell.y)) {
                    placed = y + static_cast<float>(k + 1) * cell.y;
                    break;
                }
            }
        }
        engine::GameObject* colony =
            engine::Instantiate(original, Vector3(x, placed, 0), engine::Quaternion::Identity());
        // Scene templates are kept switched off.
        if (colony != nullptr) colony->SetActive(true);
    }
}

}  // namespace game
