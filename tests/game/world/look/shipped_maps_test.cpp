// Every tile map the game ships draws every tile from an image: no tile falls back to the
// placeholder colour of a missing image.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/render_module.hpp"
#include "engine/render/texture_library.hpp"
#include "engine/testing/harness.hpp"
#include "engine/tilemap/tilemap.hpp"

namespace {

// One harness loads every map, so the log check at the end covers all of them together. A failed
// ASSERT leaves the whole test, which also means that the maps after it go unread.
TEST(ShippedMapsTest, EveryTileOfEveryMapHasItsImage) {
    engine::testing::Harness h({.assetsDirectory = PLATFORMER_ASSETS_DIR});
    const std::filesystem::path maps = std::filesystem::path(PLATFORMER_ASSETS_DIR) / "resources";
    int mapsRead = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(maps)) {
        if (entry.path().extension() != ".tmj") continue;
        // LoadFromResource gets the path relative to the resources directory, and the same short
        // path labels any failure below.
        const std::string path = std::filesystem::relative(entry.path(), maps).string();
        SCOPED_TRACE(path);
        ++mapsRead;
        auto* map = h.Create("Map")->AddComponent<engine::Tilemap>();
        ASSERT_TRUE(map->LoadFromResource(path));
        const engine::TileMapData& data = map->Data();
        ASSERT_FALSE(data.Empty());

        // Each tileset's image and how many tiles it holds.
        std::vector<int> capacity;
        // capacity gets one entry per tileset in the order of data.tilesets, because the tile loop
        // indexes both with the same number.
        for (const engine::TilesetData& set : data.tilesets) {
            ASSERT_FALSE(set.image.empty()) << "tileset \"" << set.name << "\" has no image";
            auto texture = engine::RenderModule::Get().Textures().Load(set.image).texture;
            ASSERT_NE(texture, nullptr) << set.image;
            // A tileset without a tile size of its own uses the map's, and one without a column
            // count gets as many whole tiles as fit across its image. An image of 256 by 128 with
            // tiles of 32 gives 8 columns and 4 rows, so a capacity of 32.
            const int tw = set.tileWidth > 0 ? set.tileWidth : data.tileWidth;
            const int th = set.tileHeight > 0 ? set.tileHeight : data.tileHeight;
            const int columns = set.columns > 0 ? set.columns : texture->Width() / tw;
            capacity.push_back(columns * (texture->Height() / th));
            // A column count taken from the data could reach past the right edge of the image and
            // make the capacity too large; a count derived from the width cannot.
            EXPECT_LE(columns * tw, texture->Width()) << set.image;
        }
        int tiles = 0;
        for (const engine::TileLayerData& layer : data.layers) {
            for (std::uint32_t word : layer.cells) {
                if (word == engine::kEmptyTile) continue;
                ++tiles;
                // The empty check above looks at the whole word; from here on the bits outside the
                // id mask are dropped, as they would spoil the tileset lookup.
                const std::uint32_t gid = word & engine::kTileIdMask;
                int set = -1;
                // The owner is the tileset with the greatest firstGid that is not above gid,
                // whatever order the tilesets come in. With first ids 1 and 101, gid 130 belongs
                // to the second and is its local tile 29.
                for (std::size_t i = 0; i < data.tilesets.size(); ++i)
                    if (data.tilesets[i].firstGid <= gid &&
                        (set < 0 || data.tilesets[i].firstGid >=
                                        data.tilesets[static_cast<std::size_t>(set)].firstGid))
                        set = static_cast<int>(i);
                // This must come before the subtraction, since -1 cast to size_t would index far
                // outside the list.
                ASSERT_GE(set, 0) << "tile " << gid << " belongs to no tileset";
                const std::uint32_t local =
                    gid - data.tilesets[static_cast<std::size_t>(set)].firstGid;
                ASSERT_LT(local,
                          static_cast<std::uint32_t>(capacity[static_cast<std::size_t>(set)]))
                    << "tile " << gid << " lies outside its image";
            }
        }
        // A map of empty cells would pass the loop above without checking anything.
        EXPECT_GT(tiles, 0);
    }
    // Guards against a walk that finds few or no maps and so passes without testing much.
    EXPECT_GE(mapsRead, 6);
    // No image was missing or damaged.
    EXPECT_EQ(h.Log().Lines().size(), 0u) << ::testing::PrintToString(h.Log().Lines());
}

}  // namespace

namespace {

// The levels that show the worlds' looks load cleanly, and together they show every effect.
TEST(ShippedLookLevelsTest, EachLevelLoadsWithoutProblemsAndEveryEffectIsShown) {
    const char* levels[] = {"LookVillage", "LookSwamp", "LookDesert", "LookTest", "LookIce"};
    // Outlives the harness of each level, so an effect needs to appear in just one of the five.
    std::set<std::string> shown;
    for (const char* level : levels) {
        SCOPED_TRACE(level);
        // A fresh harness per level keeps the log and the objects found below to that level alone.
        engine::testing::Harness h({.assetsDirectory = PLATFORMER_ASSETS_DIR});
        ASSERT_TRUE(h.GetEngine().Scenes().LoadSceneNow(level));
        // Thirty frames let problems that show up after loading reach the log too.
        h.Step(30);
        for (const engine::LogEntry& e : h.Log().Entries())
            EXPECT_EQ(e.level, engine::LogLevel::Info) << e.text;
        for (auto* c : engine::FindObjectsOfType<engine::Component>())
            if (c->Class() != nullptr) shown.insert(c->Class()->fullName);
        // A static mirror removes itself once its copy stands.
        for (auto* t : engine::FindObjectsOfType<engine::Transform>())
            if (t->GetGameObject()->Name() == "Mimic")
                shown.insert("Qel.SpriteLighting.SpriteMimic");
    }
    // The names are compared with the full class names gathered above, so a renamed class has to
    // be renamed here as well.
    for (const char* effect :
         {"Assets.Scripts.Background", "Assets.Scripts.AdditionalParallaxPart",
          "Assets.Scripts.LightFx", "Assets.Scripts.WebParallax",
          "Assets.Scripts.FireFliesController", "Assets.Scripts.FogParticlesController",
          "Assets.Scripts.LightningRandomizer", "Assets.Scripts.BezierLines.BezierLineRender",
          "Assets.Scripts.AdditionalObjects.DarkWoodDarkness",
          "Assets.Scripts.UndergroundShadowColliderBuilder", "Assets.Scripts.WaterMeshDeformer",
          "Qel.SpriteLighting.SpriteMimic"})
        EXPECT_TRUE(shown.count(effect)) << effect;
}

}  // namespace
