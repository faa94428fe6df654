// The tile map drawn offscreen: where its cells land, what they are cut from, what is culled.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/material.hpp"
#include "engine/render/render_module.hpp"
#include "engine/render/texture_library.hpp"
#include "engine/testing/harness.hpp"
#include "engine/tilemap/tilemap.hpp"
#include "engine/tilemap/tilemap_renderer.hpp"
#include "tests/engine/render/render_test_support.hpp"

namespace engine {
namespace {

using render_test::Describe;
using render_test::Near;
using render_test::PixelAt;
using render_test::TempDirectory;

// Used for the screen, the offscreen texture and the submitted view alike, so world points map to
// the same pixels throughout: 240 / 10 = 24 pixels a unit.
constexpr int kWidth = 320, kHeight = 240;  // orthographic size 5: 13.3 x 10 units
constexpr Color kGreen{0, 1, 0, 1};

// A map of one tile layer per entry, each given as rows of cell words, top row first.
std::string MapText(int width, int height, const std::vector<std::vector<std::uint32_t>>& layers,
                    const std::string& tilesets) {
    // Each layer's list must hold width * height words, since the sizes are written as given and
    // not checked here. Layers after the first are marked as not colliding, which makes them
    // decoration.
    std::string list;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        std::string data;
        // The separator goes before each word except the first, known by data still being empty;
        // the layer list is joined in the same way.
        for (std::uint32_t w : layers[i]) data += (data.empty() ? "" : ", ") + std::to_string(w);
        list +=
            (list.empty() ? "" : ", ") + std::string(R"({"type": "tilelayer", "name": "L)") +
            std::to_string(i) + R"(", "width": )" + std::to_string(width) + R"(, "height": )" +
            std::to_string(height) + R"(, "x": 0, "y": 0, "data": [)" + data + "]" +
            (i > 0 ? R"(, "properties": [{"name": "collision", "type": "bool", "value": false}])"
                   : "") +
            "}";
    }
    return R"({"type": "map", "orientation": "orthogonal", "infinite": false, "width": )" +
           std::to_string(width) + R"(, "height": )" + std::to_string(height) +
           R"(, "tilewidth": 8, "tileheight": 8, "layers": [)" + list + R"(], "tilesets": )" +
           tilesets + "}";
}

// Numbers are pasted in with std::to_string, which writes six decimals (1.5 becomes 1.500000), so
// finer positions or sizes would be rounded. The map file named here must match the resource that
// Load registers.
std::string Scene(Vector3 mapAt, Vector2 cellSize, const std::string& material = "") {
    return R"({"objects": [
  {"id": "cam", "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
   "components": [{"class": "Engine.Camera", "fields": {"orthographicSize": 5, "backgroundColor": [0, 0, 0, 1]}}]},
  {"id": "map", "name": "Tilemap", "tag": "Map", "layer": "Map", "position": [)" +
           std::to_string(mapAt.x) + ", " + std::to_string(mapAt.y) + R"(, 0],
   "components": [{"class": "Engine.Tilemap", "fields": {"mapFile": "Maps/Test.tmj", "material": ")" +
           material + R"(", "cellSize": [)" + std::to_string(cellSize.x) + ", " +
           std::to_string(cellSize.y) + R"(]}},
                  {"class": "Engine.TilemapRenderer"}]}
]})";
}

class TilemapRenderTest : public ::testing::Test {
  protected:
    // Anything the map draws from must be in place first: a tileset image is written before this
    // call, and the map text is registered before the scene that names it is loaded.
    void Load(const std::string& map, Vector3 mapAt, Vector2 cellSize,
              const std::string& material = "") {
        testing::Harness::Options options;
        options.assetsDirectory = assets.Path().string();
        h = std::make_unique<testing::Harness>(options);
        h->GetEngine().SetScreenSize(kWidth, kHeight);
        h->AddResource("Maps/Test.tmj", map);
        h->LoadSceneFromString("Tiles", Scene(mapAt, cellSize, material));
        tilemap = GameObject::Find("Tilemap")->GetComponent<Tilemap>();
        // No step has run yet: the map has to be read as part of loading the scene. The check also
        // keeps a broken map text from passing as a map that merely shows nothing.
        ASSERT_FALSE(tilemap->Data().Empty());
    }
    std::shared_ptr<Texture> Frame() {
        return RenderModule::Get().RenderToTexture(kWidth, kHeight);
    }
    // Samples the middle of the cell, well away from edges where rounding to pixels could pick the
    // neighbour.
    Color At(const Texture& frame, CellCoord cell) {
        return PixelAt(frame, *Camera::Main(), tilemap->CellCenterWorld(cell));
    }

    // Declared before h, so the harness is destroyed before the directory it was given.
    TempDirectory assets;
    std::unique_ptr<testing::Harness> h;
    Tilemap* tilemap = nullptr;
};

TEST_F(TilemapRenderTest, SolidCellsShowWhereTheyAreWithAnOffsetOriginAndWideCells) {
    // Three rows, the top one in a decoration layer; origin (-4, -2), cells 1.5 x 0.75.
    const std::vector<std::uint32_t> ground = {0, 0, 0, 0,  //
                                               0, 1, 0, 1,  //
                                               1, 1, 0, 1};
    const std::vector<std::uint32_t> decor = {0, 0, 1, 0,  //
                                              0, 0, 0, 0,  //
                                              0, 0, 0, 0};
    Load(MapText(4, 3, {ground, decor}, R"([{"firstgid": 1, "name": "plain"}])"), {-4, -2, 0},
         {1.5f, 0.75f});
    auto frame = Frame();
    ASSERT_NE(frame, nullptr);
    // The tileset names no image, so its cells are filled with the placeholder colour for its
    // name.
    const Color tile = TextureLibrary::PlaceholderColorFor("plain");
    const bool solid[3][4] = {{true, true, false, true},
                              {false, true, false, true},
                              {false, false, true, false}};  // row 0 at the bottom
    // The map text lists rows from the top, while cell y counts from the bottom: the last row of
    // ground is y = 0, and the single decor tile in the first row is cell (2, 2), centred at
    // (-0.25, -0.125).
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            const Color c = At(*frame, {x, y});
            EXPECT_TRUE(Near(c, solid[y][x] ? tile : Color::Black()))
                << "cell " << x << ", " << y << ": " << Describe(c);
        }
    }
    // The edges fall on the cell size: just inside and just outside cell (0, 0).
    const Camera& cam = *Camera::Main();
    // Cell (0, 0) starts at the map's origin (-4, -2). A step of 0.1 units is 2.4 pixels, enough
    // to be clearly on one side of the edge.
    EXPECT_TRUE(Near(PixelAt(*frame, cam, {-4 + 0.1f, -2 + 0.1f, 0}), tile));
    EXPECT_TRUE(Near(PixelAt(*frame, cam, {-4 - 0.1f, -2 + 0.1f, 0}), Color::Black()));
    EXPECT_TRUE(Near(PixelAt(*frame, cam, {-4 + 0.1f, -2 - 0.1f, 0}), Color::Black()));
    // gtest evaluates the streamed message only on failure, so Entries()[0] is not touched while
    // the list is empty.
    EXPECT_TRUE(h->Log().Entries().empty()) << h->Log().Entries()[0].text;
}

// A 20 x 20 tileset: margin 1, spacing 2, 8 x 8 tiles in two columns. Tile 0 is red on its left
// half and green on its right; tiles 1 to 3 are blue, yellow and white.
void WriteTileset(const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    auto t = Texture::Create(20, 20);
    // Magenta is none of the tile colours, so a cell cut a little off its tile would show up as a
    // wrong pixel.
    t->Fill(Color(1, 0, 1, 1));  // the margins and gaps, never sampled
    const Color fill[4] = {Color::Red(), {0, 0, 1, 1}, {1, 1, 0, 1}, Color::White()};
    for (int tile = 0; tile < 4; ++tile) {
        // Tiles start 10 pixels apart, 8 of tile plus 2 of spacing, after a margin of 1. Tile 3
        // therefore starts at (11, 11) and ends at 18, leaving the last pixel as margin.
        const int px = 1 + (tile % 2) * 10, py = 1 + (tile / 2) * 10;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                t->SetPixel(px + x, py + y, tile == 0 && x >= 4 ? kGreen : fill[tile]);
    }
    ASSERT_TRUE(t->SavePng(file.string()));
}

TEST_F(TilemapRenderTest, ATilesetImagePicksEachCellsTileAndFlips) {
    WriteTileset(assets.Path() / "sprites" / "Tiles" / "Sheet.png");
    // Not 1, so that the test also covers taking the tileset's first id off the cell word: 5 means
    // tile 0 and 8 means tile 3.
    const std::uint32_t first = 5;
    // The highest bit of a cell word mirrors the tile from left to right and must be removed
    // before the id is looked up.
    const std::uint32_t flipX = 0x80000000u;
    const std::vector<std::uint32_t> cells = {first + 0,     first + 1, first + 2, first + 3,
                                              first | flipX, 0,         0,         0};
    Load(MapText(4, 2, {cells},
                 R"([{"firstgid": 5, "name": "sheet", "image": "Tiles/Sheet.png", "tilewidth": 8,
                      "tileheight": 8, "columns": 2, "margin": 1, "spacing": 2}])"),
         {-4, -2, 0}, {2, 2});
    auto frame = Frame();
    ASSERT_NE(frame, nullptr);
    const Camera& cam = *Camera::Main();
    // CellToWorld gives the cell's lower left corner. fx is a share of the 2-unit width, and the
    // height is always the middle: cell (0, 1) at 0.25 is the point (-3.5, 1), in the left half of
    // tile 0.
    auto inCell = [&](CellCoord c, float fx) {
        Vector3 p = tilemap->CellToWorld(c);
        return PixelAt(*frame, cam, {p.x + 2 * fx, p.y + 1, 0});
    };
    // Only tile 0 has two colours, so it alone is read at both quarters; the mirrored copy in cell
    // (0, 0) must show them swapped. Cell (1, 0) holds the word 0, which is an empty cell.
    struct Case {
        CellCoord cell;
        float fx;
        Color want;
    } cases[] = {
        {{0, 1}, 0.25f, Color::Red()},  {{0, 1}, 0.75f, kGreen},
        {{1, 1}, 0.5f, {0, 0, 1, 1}},   {{2, 1}, 0.5f, {1, 1, 0, 1}},
        {{3, 1}, 0.5f, Color::White()}, {{0, 0}, 0.25f, kGreen},  // mirrored
        {{0, 0}, 0.75f, Color::Red()},  {{1, 0}, 0.5f, Color::Black()},
    };
    for (const Case& c : cases) {
        const Color got = inCell(c.cell, c.fx);
        EXPECT_TRUE(Near(got, c.want))
            << "cell " << c.cell.x << ", " << c.cell.y << " at " << c.fx << ": " << Describe(got);
    }
}

TEST_F(TilemapRenderTest, OnlyCellsInTheCameraViewAreSubmitted) {
    // One row of 200 cells from x = 0: the view (x -6.67 .. 6.67) holds cells 0 to 6.
    Load(MapText(200, 1, {std::vector<std::uint32_t>(200, 1)}, R"([{"firstgid": 1}])"), {0, 0, 0},
         {1, 1});
    const FrameCommands& frame = RenderModule::Get().Submit(kWidth, kHeight);
    // Four vertices a cell. Cell 6 (x 6 to 7) is only partly in view but has to be included, or a
    // gap would show at the edge of the screen.
    EXPECT_EQ(frame.vertices.size(), 7u * 4u);
    // The cells go out together as one item, not one item each.
    EXPECT_EQ(RenderModule::Get().LastStats().items, 1);

    // Moved to see x 99.8 .. 113.2: cells 99 to 113.
    Camera::Main()->GetTransform()->SetPosition({106.5f, 0, -10});
    RenderModule::Get().Submit(kWidth, kHeight);
    // 99 to 113 inclusive makes 15 cells; the ones cut by either edge of the view count again.
    EXPECT_EQ(RenderModule::Get().LastCommands().vertices.size(), 15u * 4u);
    auto image = Frame();
    // Drawing has to agree with the counts: cell 100 is visible, while the point at y = 2 lies
    // above the only row, which ends at y = 1.
    EXPECT_FALSE(Near(At(*image, {100, 0}), Color::Black()));
    EXPECT_TRUE(Near(PixelAt(*image, *Camera::Main(), {106.5f, 2, 0}), Color::Black()));

    // Nothing of the map in view: nothing submitted.
    Camera::Main()->GetTransform()->SetPosition({-50, 0, -10});
    RenderModule::Get().Submit(kWidth, kHeight);
    EXPECT_TRUE(RenderModule::Get().LastCommands().vertices.empty());
}

TEST_F(TilemapRenderTest, TheMapsMaterialColoursAndLightsTheTiles) {
    const std::vector<std::uint32_t> row(12, 1);
    Load(MapText(12, 1, {row}, R"([{"firstgid": 1, "name": "plain"}])"), {-6, 0, 0}, {1, 1},
         "Tiles/Test");
    // Looked up by the name the scene gave the map, so changes made here show in the next frame
    // without loading again.
    auto material = Material::Find("Tiles/Test");
    material->SetColor("_Color", Color(1, 1, 1, 1));
    auto lit = Frame();
    const Color tile = TextureLibrary::PlaceholderColorFor("plain");
    EXPECT_TRUE(Near(At(*lit, {0, 0}), tile)) << Describe(At(*lit, {0, 0}));

    // Light only around (-5.5, 0.5): full at the first cell, dark at the far end.
    material->SetVector("_FirstPosition", Vector4(-5.5f, 0.5f, 0, 0));
    material->SetVector("_CharacterPosition", Vector4(1, 2, 0, 0));
    auto spot = Frame();
    EXPECT_TRUE(Near(At(*spot, {0, 0}), tile, 0.05f)) << Describe(At(*spot, {0, 0}));
    EXPECT_TRUE(Near(At(*spot, {11, 0}), Color::Black())) << Describe(At(*spot, {11, 0}));
    const Color between = At(*spot, {4, 0});  // 4.5 units off: between the radii 3 and 6
    // The centre of cell 4 is x = -1.5, which is 4 units from the light. The exact falloff is left
    // open: the sum of the channels must only be above black and clearly below the full tile
    // colour.
    EXPECT_GT(between.r + between.g + between.b, 0.02f);
    EXPECT_LT(between.r + between.g + between.b, tile.r + tile.g + tile.b - 0.05f);

    // "_Color" multiplies.
    material->SetVector("_FirstPosition", Vector4(0, 0, 0, 0));
    material->SetColor("_Color", Color(0, 1, 0, 1));
    auto green = Frame();
    EXPECT_TRUE(Near(At(*green, {6, 0}), Color(0, tile.g, 0, 1), 0.05f))
        << Describe(At(*green, {6, 0}));
}

}  // namespace
}  // namespace engine
