/*
 * Exercises a walker driven by skeletal events, a downloader of content bundles and the records of
 * a tile-map export, all on the engine's test harness, where frames run when a test steps them.
 * The walker is assembled by hand around a small skeleton given as text, so a test can play an
 * animation and read back what its events did. The bundle tests write small JSON bundles to a
 * temporary directory, give their addresses and digests to the downloader, run one of its
 * sequences for a fixed number of frames, and then look at its flags, the log and the cache
 * directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/layers.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/character_controller_2d.hpp"
#include "engine/services/content_bundles.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "engine/skeleton/skeleton_ragdoll_2d.hpp"
#include "engine/testing/harness.hpp"
#include "game/foundation/info_load_manager.hpp"
#include "game/legacy/asset_bundle_downloader.hpp"
#include "game/legacy/pyxel_edit.hpp"
#include "game/legacy/test_movement.hpp"

namespace {

using engine::Vector3;
using game::AssetBundleDownloader;
using game::TestMovement;

// ---------------------------------------------------------------------------------------------
// The test walker

constexpr const char* kWalker = R"({"skeleton": {"name": "walker"},
  "bones": [{"name": "root"}, {"name": "body", "parent": "root", "rotation": 90, "length": 1}],
  "slots": [], "skins": {"default": {}},
  "events": {"Move": {}, "EndMove": {}, "Wave": {}, "makeRagdoll": {}},
  "animations": {
    "walk": {"duration": 1, "events": [{"time": 0.1, "name": "Move"}, {"time": 0.6, "name": "EndMove"}]},
    "wave": {"duration": 1, "events": [{"time": 0.1, "name": "Wave"}]},
    "fall": {"duration": 1, "events": [{"time": 0.1, "name": "makeRagdoll"}]}}})";

// A world with one walker at the origin and no ground. The raw pointers are only borrowed from the
// objects made through the harness, so they must not be used after this struct is gone.
struct Walker {
    explicit Walker(float frameDelta)
        : h({.frameDelta = frameDelta, .assetsDirectory = "", .echoLog = false}) {
        // Registered before the skeleton component asks for "walker": the assets directory is left
        // blank, so the data comes from this text.
        h.AddResource("skeletons/walker", kWalker);
        engine::GameObject* go = h.Create("Walker");
        auto* controller = go->AddComponent<engine::CharacterController2D>();
        controller->GetBoxCollider()->SetSize({0.6f, 1.8f});
        controller->SetPlatformMask(engine::Layers::GetMask({"Map"}));
        skeleton = go->AddComponent<engine::SkeletonAnimation>();
        skeleton->SetSkeletonDataAsset("walker");
        ragdoll = go->AddComponent<engine::SkeletonRagdoll2D>();
        walker = go->AddComponent<TestMovement>();
        walker->AnimationSystem = skeleton;
        walker->_Ragdoll2D = ragdoll;  // the walker subscribes to its skeleton at start
    }
    // The block is 2 high and centred at -1.9, so its top is at -0.9. The walker's box is 1.8 high
    // around the origin, which puts its feet at -0.9 too: it starts standing and has no fall to
    // finish.
    void Ground() {
        engine::GameObject* g = h.Create("Ground");
        g->SetLayer(std::string_view("Map"));
        g->GetTransform()->SetPosition({0, -1.9f, 0});
        g->AddComponent<engine::BoxCollider2D>()->SetSize({100, 2});
    }
    float X() const { return walker->GetTransform()->Position().x; }

    engine::testing::Harness h;
    engine::SkeletonAnimation* skeleton = nullptr;
    engine::SkeletonRagdoll2D* ragdoll = nullptr;
    TestMovement* walker = nullptr;
};

// Each frame adds -25 to the vertical speed: 30 frames give -750 and 60 frames give -1500 for the
// same second. Ground() is not called, so nothing stops the fall. Scaling gravity by the frame
// time would make both cases equal and fail here.
TEST(TestWalker, GravityIsAddedOncePerFrameWhateverTheFrameTime) {
    struct Case {
        float frameDelta;
        float speedAfterOneSecond;
    };
    for (Case c : {Case{1.0f / 30, -750}, Case{1.0f / 60, -1500}}) {
        Walker w(c.frameDelta);
        EXPECT_FLOAT_EQ(w.walker->Controller->SlopeLimit(), 80);
        // Rounded, not cast: 1 / (1.0f / 30) may come out just under 30, and truncation would then
        // lose a frame.
        w.h.Step(static_cast<int>(std::lround(1 / c.frameDelta)));
        EXPECT_NEAR(w.walker->Velocity.y, c.speedAfterOneSecond, 1) << c.frameDelta;
    }
}

TEST(TestWalker, SkeletalEventsStartAndStopTheWalkAndMakeTheRagdoll) {
    Walker w(1.0f / 30);
    w.Ground();
    // The walker subscribes to the skeleton's events at its start, so some frames must run before
    // an animation is played, or its events would go unheard.
    w.h.Step(3);
    const float x0 = w.X();
    w.skeleton->State()->SetAnimation(0, "walk", false);
    // Stops between the two events of "walk": "Move" at 0.1 s has fired, "EndMove" at 0.6 s has
    // not. The next 0.4 s reach about 0.8 s and pass "EndMove". The animation does not loop, so
    // "Move" cannot fire again.
    w.h.StepSeconds(0.4f);
    EXPECT_TRUE(w.walker->_isMoving);
    EXPECT_LT(w.X(), x0 - 0.5f);  // walks left
    w.h.StepSeconds(0.4f);
    EXPECT_FALSE(w.walker->_isMoving);

    // Another event changes nothing.
    w.skeleton->State()->SetAnimation(0, "wave", false);
    // 0.3 s is enough to pass the single event at 0.1 s, here and for "fall" below.
    w.h.StepSeconds(0.3f);
    EXPECT_FALSE(w.walker->_isMoving);
    EXPECT_FALSE(w.ragdoll->IsApplied());

    w.skeleton->State()->SetAnimation(0, "fall", false);
    w.h.StepSeconds(0.3f);
    EXPECT_TRUE(w.ragdoll->IsApplied());
}

// ---------------------------------------------------------------------------------------------
// The bundle downloader, against local bundle files

class BundleDownloads : public ::testing::Test {
  protected:
    // Gives each test its own directory, named after the random seed and the test, and clears what
    // an earlier run with the same name may have left. The cache directory is set before any
    // sequence runs, so no download lands elsewhere.
    void SetUp() override {
        dir = std::filesystem::path(::testing::TempDir()) /
              ("bundles_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "server");
        engine::ContentBundles::SetCacheDirectory(dir / "cache");

        engine::GameObject* go = h.Create("Downloader");
        downloader = go->AddComponent<AssetBundleDownloader>();
        // Switched off, it never starts (and so never removes itself): its sequences can run.
        downloader->SetEnabled(false);
        downloader->TrailerLink = Bundle("trailer", {"Assets/Scenes/Trailer.scene"});
        // Bundle() overwrites lastDigest on each call, so the digest has to be copied before the
        // next bundle is written.
        downloader->TrailerDigest = lastDigest;
        // Slot i belongs to chapter i + 2: slot 0 lists Level_2_1 to Level_2_12, slot 3 lists
        // Level_5_1 to Level_5_12. Links and digests are appended in step, so the same index fits
        // both.
        for (int i = 0; i < 4; ++i) {
            std::vector<std::string> scenes;
            for (int level = 1; level <= 12; ++level)
                scenes.push_back("Level_" + std::to_string(i + 2) + "_" + std::to_string(level));
            downloader->BundleLinks.Items().push_back(
                Bundle("chapter" + std::to_string(i), scenes));
            downloader->BundleDigests.Items().push_back(lastDigest);
        }
    }
    void TearDown() override {
        // The cache directory is a static setting that outlives the fixture, so it is reset before
        // the directory it names is deleted.
        engine::ContentBundles::SetCacheDirectory({});
        std::filesystem::remove_all(dir);
    }
    // Writes a bundle file and returns its address; its digest goes to lastDigest.
    std::string Bundle(const std::string& name, const std::vector<std::string>& scenes) {
        nlohmann::json j = {{"scenes", scenes}};
        const std::string text = j.dump();
        const std::filesystem::path path = dir / "server" / (name + ".bundle");
        // Binary mode keeps the bytes on disk equal to the text hashed below. The temporary stream
        // closes at the end of this statement, so the file is complete before anyone reads it.
        std::ofstream(path, std::ios::binary) << text;
        lastDigest = engine::ContentBundles::Sha256Hex({text.begin(), text.end()});
        return "file://" + path.string();
    }
    // Starts the sequence and runs 20 frames, without checking that it has finished: a test has to
    // judge that from the flags, the bundles or the log. A sequence that needs more frames would
    // need a larger number here.
    void Run(engine::Sequence s) {
        downloader->StartSequence(std::move(s));
        h.Step(20);
    }

    engine::testing::Harness h;
    std::filesystem::path dir;
    std::string lastDigest;
    AssetBundleDownloader* downloader = nullptr;
};

// The complete run ends with the trailer bundle unloaded together with its objects, while its
// handle and the cached files stay. Cached names differ from the served ones: chapter0.bundle is
// kept as chapter_0.0.bundle.
TEST_F(BundleDownloads, AllBundlesArriveVerifiedAndAreUnloadedButCached) {
    Run(downloader->LoadAssetBundles());
    EXPECT_TRUE(h.Log().Contains("Bundle downloads started"));
    EXPECT_TRUE(h.Log().Contains("Bundle downloads complete"));
    EXPECT_TRUE(downloader->TrailerLoaded);
    EXPECT_FALSE(downloader->TrailerErrored);
    ASSERT_TRUE(downloader->TrailerBundle);
    EXPECT_FALSE(downloader->TrailerBundle->IsLoaded());
    EXPECT_TRUE(downloader->TrailerBundle->LoadedObjectsUnloaded());
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(downloader->BundleLoaded[static_cast<std::size_t>(i)]) << i;
        EXPECT_TRUE(std::filesystem::exists(dir / "cache" /
                                            ("chapter_" + std::to_string(i) + ".0.bundle")));
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "cache" / "trailer.0.bundle"));

    // The cache serves the next request even when the address has gone.
    std::filesystem::remove(dir / "server" / "trailer.bundle");
    downloader->TrailerLoaded = false;
    // Run alone, the trailer's sequence leaves its bundle loaded, so the scene paths can be read;
    // the unloading checked above belongs to the complete run.
    Run(downloader->LoadTrailer());
    ASSERT_TRUE(downloader->TrailerBundle);
    EXPECT_TRUE(downloader->TrailerBundle->IsLoaded());
    EXPECT_EQ(downloader->TrailerBundle->GetAllScenePaths(),
              std::vector<std::string>{"Assets/Scenes/Trailer.scene"});
}

// Chapters are fetched in order, so breaking slot 1 separates the slots: 0 has already arrived, 1
// fails, and 2 and 3 are not reached.
TEST_F(BundleDownloads, TheFirstFailedBundleEndsTheDownloads) {
    struct Case {
        const char* what;
        std::string brokenLink;    // for chapter bundle 1
        std::string brokenDigest;  // for chapter bundle 1
        const char* logged;
    };
    // 64 characters is the length of a SHA-256 digest in hex, so this one has the right form but
    // belongs to other content.
    const std::string other = std::string(64, 'a');
    const Case cases[] = {
        {"missing file", "file:///nonexistent/chapter1.bundle", "",
         "no file at /nonexistent/chapter1.bundle"},
        {"network address", "https://example.invalid/chapter1.bundle", "",
         "only local bundle files can be read here, not https://example.invalid/chapter1.bundle"},
        {"other digest", "", other, "bundle is null"},
        {"no digest", "", "-", "bundle is null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A cached bundle can be served without its address, so each case starts with no cache.
        // The log and the loaded flags are reset for the same reason: slot 0 would otherwise still
        // be true from the case before.
        std::filesystem::remove_all(dir / "cache");
        h.Log().Clear();
        const std::string link = downloader->BundleLinks[1];
        const std::string digest = downloader->BundleDigests[1];
        if (!c.brokenLink.empty()) downloader->BundleLinks[1] = c.brokenLink;
        // An empty field leaves the digest from SetUp in place, so the case that blanks it needs a
        // marker of its own, the dash, which is replaced before use.
        if (!c.brokenDigest.empty())
            downloader->BundleDigests[1] = c.brokenDigest == "-" ? "" : c.brokenDigest;
        downloader->BundleLoaded = {};

        Run(downloader->LoadAssetBundles());
        EXPECT_TRUE(downloader->BundleLoaded[0]);
        EXPECT_FALSE(downloader->BundleLoaded[1]);
        EXPECT_FALSE(downloader->BundleLoaded[2]);
        EXPECT_FALSE(downloader->BundleLoaded[3]);
        EXPECT_TRUE(h.Log().Contains(c.logged)) << ::testing::PrintToString(h.Log().Lines());
        EXPECT_FALSE(h.Log().Contains("Bundle downloads complete"));
        // A refused bundle is never kept.
        EXPECT_FALSE(std::filesystem::exists(dir / "cache" / "chapter_1.0.bundle"));
        // The cases share one downloader, so the working values go back for the next one. The
        // checks above are EXPECT, which do not leave the loop early, so this is reached even when
        // one fails.
        downloader->BundleLinks[1] = link;
        downloader->BundleDigests[1] = digest;
    }
}

// The trailer is fetched before the chapters, so its failure leaves even slot 0 unloaded. The
// digest check reports the bundle by its name, and the downloader then logs the null bundle.
TEST_F(BundleDownloads, AFailedTrailerIsFlaggedAndNothingElseIsRequested) {
    downloader->TrailerDigest = std::string(64, '0');
    Run(downloader->LoadAssetBundles());
    EXPECT_TRUE(downloader->TrailerErrored);
    EXPECT_FALSE(downloader->TrailerLoaded);
    EXPECT_FALSE(downloader->BundleLoaded[0]);
    EXPECT_TRUE(h.Log().Contains("bundle \"trailer\" does not match its SHA-256 digest"));
    EXPECT_TRUE(h.Log().Contains("bundle is null"));
}

// Chapter n uses bundle slot n - 2 and chapter table entry n - 1, so chapter 3 reads slot 1 and
// fills Chapters[2]. The table's length decides how many names are taken: the ten "old" entries
// are replaced and Level_3_11 and Level_3_12 are dropped.
TEST_F(BundleDownloads, AChapterBundleNamesTheChaptersScenesUpToItsLevels) {
    // Kept switched off: only its chapter table is used here.
    engine::GameObject* managerObject = h.Create("Game manager");
    // Switched off before the component is added, so the manager is never attached to an active
    // object.
    managerObject->SetActive(false);
    auto* manager = managerObject->AddComponent<game::InfoLoadManager>();
    game::InfoLoadManager::Instance = manager;
    manager->Chapters[2].Scenes = std::vector<std::string>(10, "old");
    Run(downloader->LoadExactBundle(3));
    ASSERT_TRUE(downloader->AssetBundles[1]);
    const std::vector<std::string>& scenes = manager->Chapters[2].Scenes;
    ASSERT_EQ(scenes.size(), 10u);  // twelve paths, ten levels
    EXPECT_EQ(scenes[0], "Level_3_1");
    EXPECT_EQ(scenes[9], "Level_3_10");

    // The nearest chapters outside the range on either side: by n - 2 they would be slots -1 and
    // 4, while the slots run from 0 to 3.
    for (int chapter : {1, 6}) {
        Run(downloader->LoadExactBundle(chapter));
        EXPECT_TRUE(h.Log().Contains("AssetBundleDownloader: chapter " + std::to_string(chapter) +
                                     " has no bundle (chapters 2 to 5 have)"));
    }
}

TEST_F(BundleDownloads, UnloadingWaitsForTheEndOfTheFrameAndMayBeRepeated) {
    Run(downloader->LoadExactBundle(2));
    ASSERT_TRUE(downloader->AssetBundles[0]);
    // Passing false unloads the bundle but keeps the objects loaded from it. The call itself only
    // schedules the work, so the log stays silent until the next step.
    downloader->UnloadBundles(false);
    EXPECT_FALSE(h.Log().Contains("Unloading bundles"));
    h.Step();
    EXPECT_TRUE(h.Log().Contains("Unloading bundles"));
    EXPECT_FALSE(downloader->AssetBundles[0]->IsLoaded());
    EXPECT_FALSE(downloader->AssetBundles[0]->LoadedObjectsUnloaded());
    // The bundle went in the first call, so asking now for its objects as well changes nothing:
    // the flag stays false.
    downloader->UnloadBundles(true);
    h.Step();
    EXPECT_FALSE(downloader->AssetBundles[0]->LoadedObjectsUnloaded());  // already unloaded
}

// Unlike the fixture's downloader, this one is enabled, so its start runs. A request for the
// missing trailer file would have logged an error, so an empty log shows that none was made.
TEST(BundleDownloader, InASceneItRemovesItsObjectAtStartAndRequestsNothing) {
    engine::testing::Harness h;
    h.LoadSceneFromString("Downloads", R"({"objects": [{"id": "d", "name": "Downloader",
        "components": [{"class": "Assets.Scripts.AssetBundleDownloader",
        "fields": {"TrailerLink": "file:///nonexistent", "BundleLinks": ["a", "b", "c", "d"]}}]}]})");
    engine::GameObject* go = engine::GameObject::Find("Downloader");
    ASSERT_NE(go, nullptr);
    // The object is destroyed during the steps, which would leave the raw pointer dangling; the
    // handle turns false instead.
    const engine::Handle<engine::GameObject> handle = go;
    h.Step(3);
    EXPECT_FALSE(handle);
    EXPECT_TRUE(h.Log().Lines().empty());
}

TEST(ContentBundleRequests, AnswerOnALaterFrameAndRefuseBadCacheNames) {
    engine::testing::Harness h;
    // Both the file and the cache name are bad, and the error names the cache name, so that is
    // what gets reported. Its ".." would lead out of the cache directory.
    auto request = engine::BundleRequest::GetBundle("file:///nonexistent", "../escape", 0, "");
    EXPECT_FALSE(request->IsDone());
    h.Step();
    EXPECT_TRUE(request->IsDone());
    EXPECT_TRUE(request->IsNetworkError());
    EXPECT_EQ(request->Error(), "bad bundle cache name \"../escape\"");
    // The well-known SHA-256 test vector for "abc", which checks the hash apart from the bundles
    // that rely on it.
    EXPECT_EQ(engine::ContentBundles::Sha256Hex({'a', 'b', 'c'}),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// ---------------------------------------------------------------------------------------------
// The tile-map export records

TEST(TileMapExportRecords, ReadTheEditorsKeysAndKeepTheirDefaults) {
    const nlohmann::json j = nlohmann::json::parse(R"({"tileswide": 4, "tileshigh": 2,
        "tilewidth": 16, "tileheight": 16, "layers": [{"name": "Ground", "number": 0,
        "tiles": [{"rot": 1, "tile": 7, "flipX": true, "y": 1, "index": 5, "x": 1}]}]})");
    // The record is found by its registered, dotted name and filled through its class info, so the
    // JSON keys must match the registered field names exactly, such as "tileswide" and "flipX".
    const engine::ClassInfo* info = engine::Registry::Find("Tarnwick.PyxelEditTilemap");
    ASSERT_NE(info, nullptr);
    Tarnwick::PyxelEditTilemap map;
    engine::JsonReadContext ctx;
    info->ReadJson(&map, j, ctx);
    EXPECT_EQ(ctx.errorCount, 0);
    EXPECT_EQ(map.tileswide, 4);
    // ASSERT, not EXPECT: with an empty list the indexing below would be out of range.
    ASSERT_EQ(map.layers.Length(), 1);
    EXPECT_EQ(map.layers[0].name, "Ground");
    ASSERT_EQ(map.layers[0].tiles.Length(), 1);
    EXPECT_EQ(map.layers[0].tiles[0].tile, 7);
    EXPECT_TRUE(map.layers[0].tiles[0].flipX);

    // The harness is only needed from here on, for the game object that carries the component; the
    // plain records above are read without one.
    engine::testing::Harness h;
    auto* pyxel = h.Create("Tiles")->AddComponent<Tarnwick::PyxelEdit>();
    EXPECT_EQ(pyxel->orderInLayer, -10);
    EXPECT_EQ(pyxel->layerDistance, 10);
    EXPECT_EQ(Tarnwick::LayerRefs().name, "");
}

}  // namespace
