/*
 * Drives tile maps through text in the editor's JSON form and checks what the game then sees: cell
 * lookups, coordinate conversions, merged colliders and the log. Layer turns drawn rows into a
 * layer object, Map wraps layers into a whole map, and MakeMap loads that text into a component on
 * a fresh object. Most checks then ask the same question twice, once of the grid and once of
 * Physics2D, so the two views cannot drift apart. The malformed maps come from a table run through
 * one parameterised test, which first loads a good map so that a failed load has something to
 * clear.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/layers.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/character_controller_2d.hpp"
#include "engine/physics/physics_2d.hpp"
#include "engine/testing/harness.hpp"
#include "engine/tilemap/tilemap.hpp"
#include "engine/tilemap/tilemap_collider_2d.hpp"

namespace {

using engine::CellCoord;
using engine::GameObject;
using engine::kEmptyTile;
using engine::Physics2D;
using engine::Tilemap;
using engine::Vector2;
using engine::Vector3;
using engine::testing::Harness;

// Limits the physics queries to the layer that solid tiles are expected on. MakeMap gives its
// object "Map" as a tag, which is separate from this layer of the same name.
const engine::LayerMask kMapMask = engine::Layers::GetMask({"Map"});

// A tile layer from rows drawn top row first, as in the editor: '#' is tile 1, a digit d is
// tile d, anything else empty.
std::string Layer(const std::vector<std::string>& rows, const std::string& name = "Ground",
                  const std::string& properties = "") {
    // Values are joined in reading order, top row first, so {"#.", "##"} becomes "1,0,1,1". The
    // loader has to flip this, since row 0 of the grid is the bottom one.
    std::string data;
    for (const std::string& row : rows) {
        for (char c : row) {
            if (!data.empty()) data += ",";
            data += c == '#' ? "1" : (c >= '1' && c <= '9') ? std::string(1, c) : "0";
        }
    }
    // The width comes from the first row alone, so rows must not be empty and all rows need the
    // same length. A ragged row would make the data count disagree with width times height.
    std::string out = R"({"type": "tilelayer", "name": ")" + name + R"(", "width": )" +
                      std::to_string(rows[0].size()) + R"(, "height": )" +
                      std::to_string(rows.size()) + R"(, "x": 0, "y": 0, "data": [)" + data + "]";
    // The properties text is pasted in unquoted, so it must already be a valid JSON array.
    if (!properties.empty()) out += R"(, "properties": )" + properties;
    return out + "}";
}

// Layers keep the order given, and that order matters: where two solid layers fill the same cell,
// the later one wins the lookup. Width and height are passed apart from the layers, so the caller
// must keep them equal to the layers' own sizes.
std::string Map(int width, int height, const std::vector<std::string>& layers) {
    std::string list;
    for (const std::string& l : layers) list += (list.empty() ? "" : ", ") + l;
    // The line break inside this raw string ends up in the text, which is harmless because JSON
    // allows white space between members.
    return R"({"type": "map", "orientation": "orthogonal", "infinite": false, "renderorder": "right-down",
               "width": )" +
           std::to_string(width) + R"(, "height": )" + std::to_string(height) +
           R"(, "tilewidth": 32, "tileheight": 32, "layers": [)" + list +
           R"(], "tilesets": [{"firstgid": 1, "source": "ground.tsx"}]})";
}

// Shorthand for a single solid layer, with the map's size taken from the rows so that the two
// agree.
std::string Map(const std::vector<std::string>& rows) {
    return Map(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), {Layer(rows)});
}

// GoogleTest builds a new fixture for each test, so each one starts with its own harness and no
// objects or log lines carry over.
class TilemapTest : public ::testing::Test {
  protected:
    // Position and cell size are set before the text is loaded, so the colliders are built against
    // the final geometry. The result of the load is not returned; tests that care about failure
    // call LoadFromText themselves.
    Tilemap* MakeMap(const std::string& text, Vector3 position = {}, Vector2 cellSize = {1, 1}) {
        GameObject* go = h.Create("Level Map");
        go->SetTag("Map");
        go->GetTransform()->SetPosition(position);
        auto* map = go->AddComponent<Tilemap>();
        map->SetCellSize(cellSize);
        map->LoadFromText(text, "test.tmj");
        return map;
    }
    Harness h;
};

// The map covers 4 * 0.5 = 2 units across and 3 * 2 = 6 up from (10, -5), so x runs from 10 to 12
// and y from -5 to 1. Unequal cell sides expose any mix-up of x and y.
TEST_F(TilemapTest, ConversionsWithAnOffsetOriginAndCellsOtherThanOne) {
    Tilemap* map = MakeMap(Map({"....", "..#.", "####"}), {10, -5, 0}, {0.5f, 2});
    EXPECT_EQ(map->GridSize(), (CellCoord{4, 3}));
    // The upper corner of the bounds is inclusive, so the width is 3 - 0 + 1 = 4.
    EXPECT_EQ(map->GetGridBounds(), (engine::GridBounds{0, 0, 3, 2}));
    EXPECT_EQ(map->GetGridBounds().Width(), 4);
    EXPECT_EQ(map->CellSize(), Vector2(0.5f, 2));
    EXPECT_EQ(map->Origin(), Vector3(10, -5, 0));

    EXPECT_EQ(map->WorldToLocal({11, -1, 0}), Vector3(1, 4, 0));
    EXPECT_EQ(map->LocalToWorld({1, 4, 0}), Vector3(11, -1, 0));
    // 1.2 / 0.5 = 2.4 gives column 2, and 3.9 / 2 = 1.95 gives row 1.
    EXPECT_EQ(map->LocalToCell({1.2f, 3.9f, 0}), (CellCoord{2, 1}));
    EXPECT_EQ(map->LocalToCell({-0.1f, -0.1f, 0}), (CellCoord{-1, -1}));  // floor, not truncation
    // The same cell as above, reached by taking the origin off first: 11.2 - 10 = 1.2 and -1.1 + 5
    // = 3.9.
    EXPECT_EQ(map->WorldToCell({11.2f, -1.1f, 0}), (CellCoord{2, 1}));
    // A cell converts to its lower-left corner, here 3 * 0.5 and 2 * 2; the centre lies half a
    // cell further on each axis.
    EXPECT_EQ(map->CellToLocal({3, 2}), Vector3(1.5f, 4, 0));
    EXPECT_EQ(map->CellToWorld({3, 2}), Vector3(11.5f, -1, 0));
    EXPECT_EQ(map->CellCenterWorld({0, 0}), Vector3(10.25f, -4, 0));

    EXPECT_TRUE(map->ContainsWorld({10, -5, 0}));
    EXPECT_TRUE(map->ContainsWorld({11.99f, 0.99f, 0}));
    EXPECT_FALSE(map->ContainsWorld({12, -4, 0}));  // the far edge belongs to the next cell
    EXPECT_FALSE(map->ContainsWorld({9.99f, -4, 0}));
    // NaN fails every ordered comparison, so a test written as "not below and not above" would let
    // it in. It has to count as outside.
    EXPECT_FALSE(map->ContainsWorld({NAN, -4, 0}));

    // The object's transform carries the map: scaled and moved, the cells follow.
    map->GetTransform()->SetLocalScale({2, 2, 1});
    // The offset (1.1, 3.9) is halved by the scale to (0.55, 1.95), and dividing by the cell size
    // gives 1.1 and 0.975, hence cell (1, 0).
    EXPECT_EQ(map->WorldToCell({11.1f, -1.1f, 0}), (CellCoord{1, 0}));
    EXPECT_EQ(map->CellToWorld({1, 1}), Vector3(11, -1, 0));
}

// Two solid layers overlap in cell (0, 0), with tile 3 below and tile 7 above, while a third layer
// fills every cell but is marked as not colliding.
TEST_F(TilemapTest, TileDataReadsEmptyForEmptyAndOutsideCells) {
    std::string text = Map(3, 2,
                           {Layer({"#..", "3#."}), Layer({"..9", "7.."}, "Front"),
                            Layer({"999", "999"}, "Decor",
                                  R"([{"name": "collision", "type": "bool", "value": false}])")});
    Tilemap* map = MakeMap(text);
    EXPECT_EQ(map->GetTileData({0, 1}), 1u);  // the editor's top row is row 1
    EXPECT_EQ(map->GetTileData({0, 0}), 7u);  // the upper layer wins
    EXPECT_EQ(map->GetTileData({1, 0}), 1u);
    EXPECT_EQ(map->GetTileData({2, 1}), 9u);
    EXPECT_EQ(map->GetTileData({1, 1}), kEmptyTile);  // decoration never counts
    EXPECT_EQ(map->GetTileData({2, 0}), kEmptyTile);
    // Covers a cell just past each side and some far away. With a width of 3, a row of 2^30 would
    // overflow a 32-bit index, so the range check has to come before the index is worked out.
    for (CellCoord outside : {CellCoord{-1, 0}, CellCoord{3, 0}, CellCoord{0, 2}, CellCoord{0, -1},
                              CellCoord{1 << 30, 1 << 30}, CellCoord{-(1 << 30), 0}})
        EXPECT_EQ(map->GetTileData(outside), kEmptyTile);
    EXPECT_EQ(map->GetTileDataAtLocal({-0.5f, 0.5f, 0}), kEmptyTile);
    // These values do not fit an int, and converting such a float directly is undefined behaviour,
    // so the lookup must cope before it casts.
    EXPECT_EQ(map->GetTileDataAtLocal({1e30f, -1e30f, 0}), kEmptyTile);
    EXPECT_EQ(map->GetTileDataAtLocal({0.5f, 1.5f, 0}), 1u);
    // Cells are counted, not tiles: the two solid layers hold five tiles, but (0, 0) is filled in
    // both and counts once.
    EXPECT_EQ(map->SolidTileCount(), 4);
}

// The colliders may merge many tiles into one shape, so this compares them with the grid cell by
// cell and then probes the edges. With half-unit cells, the two-wide tower in columns 3 and 4
// spans x offsets 1.5 to 2.5 and tops out at 4 * 0.5 = 2 above the origin.
TEST_F(TilemapTest, CollidersMatchTheCellsExactly) {
    std::vector<std::string> rows = {"..........", "...##.....", "...##..#..", "#.######.#",
                                     "##########"};
    Tilemap* map = MakeMap(Map(rows), {-3, 2, 0}, {0.5f, 0.5f});
    auto colliders = map->Colliders();
    ASSERT_EQ(colliders.size(), 1u);
    EXPECT_EQ(colliders[0]->GetGameObject()->Layer(), engine::Layers::NameToLayer("Map"));
    // The collider sits on a child object, which lets it have its own layer while still following
    // the map's transform.
    EXPECT_EQ(colliders[0]->GetTransform()->Parent(), map->GetTransform());
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 10; ++x) {
            bool solid = map->HasTile({x, y});
            Vector3 c = map->CellCenterWorld({x, y});
            // The centre is half a cell from any border, so rounding cannot decide the answer.
            EXPECT_EQ(Physics2D::OverlapPoint(Vector2(c), kMapMask) != nullptr, solid)
                << x << "," << y;
            // A ray with no direction and no length acts as a point test: it hits exactly when it
            // starts inside a solid cell.
            EXPECT_EQ(static_cast<bool>(Physics2D::Raycast(Vector2(c), {0, 0}, 0, kMapMask)),
                      solid);
        }
    }
    // A ray down from above the tower lands on its top; one along the floor's inside passes the
    // seams.
    engine::RaycastHit2D top = Physics2D::Raycast({-3 + 1.75f, 10}, {0, -1}, 20, kMapMask);
    EXPECT_NEAR(top.point.y, 2 + 2.0f, 1e-5f);
    // Starts in the empty cell (1, 1) and meets the left side of column 2, at 2 * 0.5 = 1 from the
    // origin. The normal points back at the ray.
    engine::RaycastHit2D wall = Physics2D::Raycast({-3 + 0.75f, 2 + 0.75f}, {1, 0}, 20, kMapMask);
    EXPECT_NEAR(wall.point.x, -3 + 1.0f, 1e-5f);
    EXPECT_NEAR(wall.normal.x, -1, 1e-5f);
    auto all = Physics2D::RaycastAll({-3 - 1, 2 + 0.25f}, {1, 0}, 20, kMapMask);
    ASSERT_EQ(all.size(), 1u);  // one collider, entered once
    EXPECT_NEAR(all[0].point.x, -3, 1e-5f);
    // Starting inside ground, a ray hits at once, also right on the seam between two pieces
    // (rows 0 and 1 under the tower are different pieces); starting on the surface it does not.
    engine::RaycastHit2D seam = Physics2D::Raycast({-3 + 1.65f, 2 + 0.5f}, {1, 0}, 3, kMapMask);
    EXPECT_TRUE(seam);
    EXPECT_EQ(seam.fraction, 0.0f);
    EXPECT_FALSE(Physics2D::Raycast({-3 + 1.6f, 2 + 2.0f}, {1, 0}, 3, kMapMask));
    // The same starting point on the surface does hit when the ray heads into the ground, even
    // over a very short distance.
    EXPECT_TRUE(Physics2D::Raycast({-3 + 1.6f, 2 + 2.0f}, {0, -1}, 0.01f, kMapMask));
}

// The bottom ten rows hold ground in stretches of 21 tiles with gaps of 4, which makes 200 / 25 =
// 8 blocks, and a separate ledge of 30 tiles hangs above them.
TEST_F(TilemapTest, ALongMapOfGroundWithGapsMergesIntoFewShapes) {
    std::vector<std::string> rows(50, std::string(200, '.'));
    for (int row = 40; row < 50; ++row)
        for (int x = 0; x < 200; ++x)
            if (x % 25 < 21) rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(x)] = '#';
    for (int x = 30; x < 60; ++x) rows[30][static_cast<std::size_t>(x)] = '#';  // a ledge
    Tilemap* map = MakeMap(Map(rows));
    int solid = map->SolidTileCount();
    ASSERT_EQ(solid, 8 * 21 * 10 + 30);
    // Asks for at least twenty tiles per shape on average; here 9 * 20 = 180 against 1710 tiles.
    EXPECT_LE(map->ColliderShapeCount() * 20, solid);
    // One rectangle for each of the eight blocks and one for the ledge, so both rows and columns
    // must be merged.
    EXPECT_EQ(map->ColliderShapeCount(), 9);
}

// The ledge is the third of six rows from the top, so it fills row 3 and its surface is at y = 4.
// The ground's surface is at y = 1.
TEST_F(TilemapTest, OneWayLayersBuildTheirOwnColliderThatControllersStandOn) {
    const int oneWay = engine::Layers::NameToLayer("SwitchableColliders");
    std::string text = Map(
        6, 6,
        {Layer({"......", "......", "......", "......", "......", "######"}),
         Layer({"......", "......", "..##..", "......", "......", "......"}, "Ledges",
               R"([{"name": "physicsLayer", "type": "string", "value": "SwitchableColliders"}])")});
    Tilemap* map = MakeMap(text);
    auto colliders = map->Colliders();
    ASSERT_EQ(colliders.size(), 2u);
    EXPECT_EQ(colliders[1]->GetGameObject()->Layer(), oneWay);
    EXPECT_EQ(map->GetTileData({2, 3}), kEmptyTile);  // one-way tiles are not solid for the game
    // The ray passes straight through the ledge, because its collider is not on the layer in the
    // mask, and reaches the ground at y = 1.
    EXPECT_FALSE(Physics2D::Raycast({2.5f, 5}, {0, -1}, 10, kMapMask).point.y > 1.5f);

    h.SetFrameDelta(0.02f);
    GameObject* hero = h.Create("Hero");
    hero->GetTransform()->SetPosition({2.5f, 5.5f, 0});
    hero->AddComponent<engine::BoxCollider2D>()->SetSize({0.8f, 1});
    auto* cc = hero->AddComponent<engine::CharacterController2D>();
    // The layer number is turned into a mask bit, since the controller takes a set of layers here.
    cc->SetOneWayPlatformMask(engine::LayerMask(1u << oneWay));
    // Fifty moves of 0.1 could carry the hero 5 units down, well past the ledge, so ending with
    // its feet at 4 means the ledge held it.
    for (int i = 0; i < 50; ++i) {
        cc->Move({0, -0.1f, 0});
        h.StepPhysics(1);
    }
    EXPECT_TRUE(cc->IsGrounded());
    EXPECT_NEAR(cc->GetBoxCollider()->GetBounds().Min().y, 4.0f, 0.01f);
    // The ground is reported as the child object that carries the collider, not as the map's own
    // object.
    EXPECT_EQ(cc->GroundedTo(), colliders[1]->GetTransform());
}

// The tile layer is nested in a group and must still be found, while the object group beside it is
// passed over without a log line. Two rows of two words make 16 bytes, with the top row first as
// in CSV.
TEST_F(TilemapTest, Base64DataAndGroupsReadLikeCsv) {
    // Tiles 1, 0, 2, 3 as little-endian words.
    std::string text =
        R"({"orientation": "orthogonal", "width": 2, "height": 2, "tilewidth": 16, "tileheight": 16,
        "layers": [{"type": "group", "name": "Terrain", "layers": [
            {"type": "tilelayer", "name": "Ground", "width": 2, "height": 2, "encoding": "base64",
             "compression": "", "data": "AQAAAAAAAAACAAAAAwAAAA=="}]},
          {"type": "objectgroup", "name": "Spawns", "objects": []}]})";
    Tilemap* map = MakeMap(text);
    EXPECT_TRUE(h.Log().Entries().empty());
    EXPECT_EQ(map->GetTileData({0, 1}), 1u);
    EXPECT_EQ(map->GetTileData({1, 1}), kEmptyTile);
    EXPECT_EQ(map->GetTileData({0, 0}), 2u);
    EXPECT_EQ(map->GetTileData({1, 0}), 3u);
    // The tile size in pixels is kept as data from the file; the size of a cell in the world is
    // set separately on the component.
    EXPECT_EQ(map->Data().tileWidth, 16);
}

// A path longer than a short string's inline buffer: the map's own copy of it is replaced while
// the file is read.
TEST_F(TilemapTest, AMapFileWithALongPathLoadsWhenTheMapWakes) {
    const std::string path = "Maps/Chapter1/Village_Level_10.tmj";
    h.AddResource(path, Map({"#.", "##"}));
    GameObject* go = h.Create("Tilemap");
    // The object is kept inactive until the field is set, so that the map wakes with its file name
    // in place. Activating it below is what starts the load.
    go->SetActive(false);
    auto* map = go->AddComponent<Tilemap>();
    // Sets the field by its registered name, the same name a scene file uses. It is an assertion
    // because nothing after it means anything without the path.
    ASSERT_TRUE(
        engine::Registry::FindByType(typeid(Tilemap))->Set(map, "mapFile", engine::Value(path)));
    go->SetActive(true);
    EXPECT_TRUE(h.Log().Entries().empty());
    EXPECT_EQ(map->MapFile(), path);
    EXPECT_EQ(map->GridSize(), (CellCoord{2, 2}));
}

// With its origin at x = 4 and cells of 2 by 1, the map spans x from 4 to 10 and y from 0 to 2.
// The point (9.5, 0.5) therefore falls in the filled cell (2, 0), and (9.5, 1.5) in the empty one
// above it.
TEST_F(TilemapTest, ALevelSceneLoadsItsMapFromResources) {
    h.AddResource("Maps/Level1.tmj", Map({"#..", "###"}));
    h.LoadSceneFromString("Level1", R"({"objects": [
      {"id": 1, "name": "Tilemap", "tag": "Map", "position": [4, 0],
       "components": [{"class": "Engine.Tilemap",
                       "fields": {"mapFile": "Maps/Level1.tmj", "material": "Tiles/Forest", "cellSize": [2, 1]}}]}]})");
    EXPECT_TRUE(h.Log().Entries().empty());
    auto* map = GameObject::FindWithTag("Map")->GetComponent<Tilemap>();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GridSize(), (CellCoord{3, 2}));
    EXPECT_EQ(map->MaterialName(), "Tiles/Forest");
    EXPECT_EQ(map->GetTileData(map->WorldToCell({4.5f, 1.5f, 0})), 1u);
    EXPECT_TRUE(Physics2D::OverlapPoint({9.5f, 0.5f}, kMapMask));
    EXPECT_FALSE(Physics2D::OverlapPoint({9.5f, 1.5f}, kMapMask));

    // Loading another map replaces the colliders.
    map->LoadFromText(Map({"..."}), "other");
    h.Step(1);
    EXPECT_FALSE(Physics2D::OverlapPoint({9.5f, 0.5f}, kMapMask));
    EXPECT_EQ(map->Colliders().size(), 0u);
}

// The name becomes part of the test's name, so it must be unique in the table and use only letters
// and digits.
struct BadMap {
    const char* name;
    std::string text;
};

// Wraps a layer in a map that is otherwise acceptable, so that a rejection can be blamed on the
// layer alone. The text is inserted as it stands and may be something other than an object.
std::string WithLayer(const std::string& layerJson, int width = 2, int height = 2) {
    return R"({"orientation": "orthogonal", "width": )" + std::to_string(width) +
           R"(, "height": )" + std::to_string(height) +
           R"(, "tilewidth": 32, "tileheight": 32, "layers": [)" + layerJson + "]}";
}

// Each entry aims at one rule. TooManyCells has moderate sides but 4096 * 4096 = 16777216 cells,
// LayerOfOtherSize has the right number of tiles in the wrong shape, and Base64TooShort decodes to
// 4 bytes where four tiles need 16. LayersNotAList swaps the two characters of the empty list for
// an empty object.
std::vector<BadMap> BadMaps() {
    // Has no braces, so that each case can append its own data and properties before closing the
    // object.
    const std::string ok = R"("type": "tilelayer", "width": 2, "height": 2)";
    return {
        {"NotJson", "{\"orientation\": "},
        {"NotAnObject", "[1, 2, 3]"},
        {"WidthIsText",
         R"({"orientation": "orthogonal", "width": "200", "height": 2, "tilewidth": 32, "tileheight": 32, "layers": []})"},
        {"NegativeWidth",
         R"({"orientation": "orthogonal", "width": -4, "height": 2, "tilewidth": 32, "tileheight": 32, "layers": []})"},
        {"HugeSides",
         R"({"orientation": "orthogonal", "width": 4000000000, "height": 4000000000, "tilewidth": 32, "tileheight": 32, "layers": []})"},
        {"TooManyCells",
         R"({"orientation": "orthogonal", "width": 4096, "height": 4096, "tilewidth": 32, "tileheight": 32, "layers": []})"},
        {"FractionalHeight",
         R"({"orientation": "orthogonal", "width": 2, "height": 2.5, "tilewidth": 32, "tileheight": 32, "layers": []})"},
        {"ZeroTileWidth",
         R"({"orientation": "orthogonal", "width": 2, "height": 2, "tilewidth": 0, "tileheight": 32, "layers": []})"},
        {"Isometric",
         R"({"orientation": "isometric", "width": 2, "height": 2, "tilewidth": 32, "tileheight": 32, "layers": []})"},
        {"Infinite",
         R"({"orientation": "orthogonal", "infinite": true, "width": 2, "height": 2, "tilewidth": 32, "tileheight": 32, "layers": []})"},
        {"NoLayers",
         R"({"orientation": "orthogonal", "width": 2, "height": 2, "tilewidth": 32, "tileheight": 32})"},
        {"LayersNotAList", WithLayer("").replace(WithLayer("").find("["), 2, "{}")},
        {"ShortData", WithLayer("{" + ok + R"(, "data": [1, 2, 3]})")},
        {"LongData", WithLayer("{" + ok + R"(, "data": [1, 2, 3, 4, 5]})")},
        {"NegativeTile", WithLayer("{" + ok + R"(, "data": [1, -2, 3, 4]})")},
        {"TileTooBig", WithLayer("{" + ok + R"(, "data": [1, 4294967296, 3, 4]})")},
        {"TileIsText", WithLayer("{" + ok + R"(, "data": [1, "2", 3, 4]})")},
        {"DataIsText", WithLayer("{" + ok + R"(, "data": "1,2,3,4"})")},
        {"LayerOfOtherSize",
         WithLayer(R"({"type": "tilelayer", "width": 1, "height": 4, "data": [1, 2, 3, 4]})")},
        {"UnknownCompression",
         WithLayer("{" + ok + R"(, "encoding": "base64", "compression": "lzma", "data": "AAAA"})")},
        {"ZlibCompression",
         WithLayer(
             "{" + ok +
             R"(, "encoding": "base64", "compression": "zlib", "data": "eJxjYGBgAAAABAAB"})")},
        {"UnknownEncoding", WithLayer("{" + ok + R"(, "encoding": "hex", "data": "00"})")},
        {"Base64TooShort", WithLayer("{" + ok + R"(, "encoding": "base64", "data": "AQAAAA=="})")},
        {"Base64Garbage",
         WithLayer("{" + ok + R"(, "encoding": "base64", "data": "!!!!AAAAAAAAAAAAAAAAAA=="})")},
        {"UnknownLayerType", WithLayer(R"({"type": "hexlayer"})")},
        {"LayerNotAnObject", WithLayer("42")},
        {"CollisionNotBool",
         WithLayer(
             "{" + ok +
             R"(, "data": [1, 2, 3, 4], "properties": [{"name": "collision", "value": "no"}]})")},
        {"UnknownPhysicsLayer",
         WithLayer(
             "{" + ok +
             R"(, "data": [1, 2, 3, 4], "properties": [{"name": "physicsLayer", "value": "Lava"}]})")},
        {"DeepGroups",
         [] {
             // Built from the inside out around a valid tile layer, so only the twenty levels of
             // nesting are left as grounds for refusal.
             std::string s =
                 "{" +
                 std::string(
                     R"("type": "tilelayer", "width": 2, "height": 2, "data": [1, 1, 1, 1]})");
             for (int i = 0; i < 20; ++i) s = R"({"type": "group", "layers": [)" + s + "]}";
             return WithLayer(s);
         }()},
        {"TilesetWithoutFirstGid",
         R"({"orientation": "orthogonal", "width": 1, "height": 1, "tilewidth": 32, "tileheight": 32, "layers": [], "tilesets": [{"source": "a.tsx"}]})"},
    };
}

class BadMapTest : public TilemapTest, public ::testing::WithParamInterface<BadMap> {};

// A good map is loaded first to show that a failed load drops the old tiles and colliders instead
// of leaving them in place.
TEST_P(BadMapTest, LogsOneLineAndGivesAnEmptyMap) {
    Tilemap* map = MakeMap(Map({"##", "##"}));
    ASSERT_EQ(map->Colliders().size(), 1u);
    // Cleared so that the count below covers the bad load alone.
    h.Log().Clear();
    EXPECT_FALSE(map->LoadFromText(GetParam().text, "Maps/Bad.tmj"));
    ASSERT_EQ(h.Log().Entries().size(), 1u);
    EXPECT_EQ(h.Log().Entries()[0].level, engine::LogLevel::Error);
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // check for the prefix.
    EXPECT_EQ(h.Log().Entries()[0].text.rfind("Tile map Maps/Bad.tmj: ", 0), 0u)
        << h.Log().Entries()[0].text;
    EXPECT_EQ(map->GridSize(), (CellCoord{0, 0}));
    // An inclusive range from 0 to 0 would have a width of 1, so an empty map needs bounds that
    // differ from those of a single cell.
    EXPECT_EQ(map->GetGridBounds().Width(), 0);
    EXPECT_EQ(map->GetTileData({0, 0}), kEmptyTile);
    EXPECT_TRUE(map->Colliders().empty());
    h.Step(1);
    // This point lay inside the solid cell (0, 0) of the first map. No mask is given, so the query
    // is not narrowed to the map's layer.
    EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 0.5f}), nullptr);
}

// Uses the entry's name as the suffix, so a failure names the broken rule instead of an index.
INSTANTIATE_TEST_SUITE_P(Hostile, BadMapTest, ::testing::ValuesIn(BadMaps()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TilemapTest, AMissingMapFileLogsOnce) {
    GameObject* go = h.Create("Map");
    auto* map = go->AddComponent<Tilemap>();
    EXPECT_FALSE(map->LoadFromResource("Maps/Nowhere.tmj"));
    // Comparing the whole log checks both the wording and that nothing else was reported.
    EXPECT_EQ(h.Log().Lines(),
              (std::vector<std::string>{
                  "Tile map Maps/Nowhere.tmj: the file is missing; the map is empty"}));
    EXPECT_EQ(map->GridSize(), (CellCoord{0, 0}));
}

}  // namespace
