/*
 * Builds the small scenes that the look tests draw: a tile map generated as JSON text and an
 * orthographic camera. MakeMap feeds the text from MapText to a Tilemap on a tagged object, while
 * MakeCamera stands apart from both. The objects are created through the caller's harness, and the
 * component is handed back as a plain pointer.
 */
#include "tests/game/world/look/look_fixture.hpp"

namespace look_test {

std::string MapText(int width, int height, const std::vector<engine::Vector2>& solid,
                    const std::string& tilesetImage) {
    std::vector<int> cells(static_cast<std::size_t>(width * height), 0);
    for (engine::Vector2 c : solid) {
        const int x = static_cast<int>(c.x), y = static_cast<int>(c.y);
        // Rows are stored from the top while y counts from the bottom, so the row is flipped: in a
        // 20 x 6 map cell (3, 0) lands at 5 * 20 + 3 = 103. The value 1 matches the tileset's
        // firstgid, and 0 leaves the cell empty. Cells must lie inside the map.
        cells[static_cast<std::size_t>((height - 1 - y) * width + x)] = 1;
    }
    std::string data;
    for (std::size_t i = 0; i < cells.size(); ++i)
        data += (i ? "," : "") + std::to_string(cells[i]);
    // Without an image the tileset is named "plain", the name under which the darkness test looks
    // up its placeholder colour.
    const std::string tileset = tilesetImage.empty()
                                    ? R"({"firstgid": 1, "name": "plain"})"
                                    : R"({"firstgid": 1, "name": "art", "image": ")" +
                                          tilesetImage + R"(", "tilewidth": 32, "tileheight": 32})";
    return R"({"type": "map", "orientation": "orthogonal", "infinite": false, "width": )" +
           std::to_string(width) + R"(, "height": )" + std::to_string(height) +
           R"(, "tilewidth": 32, "tileheight": 32, "layers": [{"type": "tilelayer",
           "name": "Ground", "width": )" +
           std::to_string(width) + R"(, "height": )" + std::to_string(height) +
           R"(, "x": 0, "y": 0, "data": [)" + data + R"(]}], "tilesets": [)" + tileset + "]}";
}

engine::Tilemap* MakeMap(engine::testing::Harness& h, int width, int height,
                         const std::vector<engine::Vector2>& solid, engine::Vector3 origin) {
    engine::GameObject* go = h.Create("Map");
    go->SetTag("Map");
    go->GetTransform()->SetPosition(origin);
    auto* map = go->AddComponent<engine::Tilemap>();
    map->LoadFromText(MapText(width, height, solid), "look.tmj");
    return map;
}

engine::Camera* MakeCamera(engine::testing::Harness& h, engine::Vector2 at, float size) {
    engine::GameObject* go = h.Create("Main Camera");
    go->SetTag("MainCamera");
    go->GetTransform()->SetPosition({at.x, at.y, -10});
    auto* cam = go->AddComponent<engine::Camera>();
    cam->SetOrthographic(true);
    cam->SetOrthographicSize(size);
    return cam;
}

}  // namespace look_test
