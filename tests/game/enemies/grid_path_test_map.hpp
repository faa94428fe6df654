#pragma once

#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/testing/harness.hpp"
#include "engine/tilemap/tilemap.hpp"

namespace game::testing {

// A tile map from rows drawn top row first, as in the editor: '#' is a solid tile, anything else
// empty.
inline std::string TileMapText(const std::vector<std::string>& rows) {
    std::string data;
    for (const std::string& row : rows)
        for (char c : row) data += (data.empty() ? "" : ",") + std::string(c == '#' ? "1" : "0");
    const std::string width = std::to_string(rows[0].size());
    const std::string height = std::to_string(rows.size());
    return R"({"orientation": "orthogonal", "width": )" + width + R"(, "height": )" + height +
           R"(, "tilewidth": 32, "tileheight": 32, "layers": [{"type": "tilelayer", "name": "Ground", "width": )" +
           width + R"(, "height": )" + height + R"(, "data": [)" + data + "]}]}";
}

// The level's map object (tagged "Map") at `origin` with cells of `cellSize`.
inline engine::Tilemap* MakeTileMap(engine::testing::Harness& h,
                                    const std::vector<std::string>& rows,
                                    engine::Vector3 origin = {},
                                    engine::Vector2 cellSize = {1, 1}) {
    engine::GameObject* go = h.Create("Map");
    go->SetTag("Map");
    go->GetTransform()->SetPosition(origin);
    auto* map = go->AddComponent<engine::Tilemap>();
    map->SetCellSize(cellSize);
    map->LoadFromText(TileMapText(rows), "test map");
    return map;
}

// n copies of one row.
inline std::vector<std::string> Rows(int n, const std::string& row) {
    return std::vector<std::string>(static_cast<std::size_t>(n), row);
}

}  // namespace game::testing
