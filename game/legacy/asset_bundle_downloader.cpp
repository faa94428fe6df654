/*
 * Fetches the trailer bundle and the chapter bundles in sequences that suspend while a download
 * runs. LoadAssetBundles goes through them all and unloads each one right after it arrives, while
 * LoadTrailer and LoadExactBundle first release the held chapter bundles and leave the new one
 * loaded. A finished request passes Failed before Arrived takes its bundle. The results stay in
 * AssetBundles and TrailerBundle, where the unloading methods find them.
 */
#include "game/legacy/asset_bundle_downloader.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "game/foundation/info_load_manager.hpp"

namespace game {

ENGINE_REGISTER(AssetBundleDownloader, "Assets.Scripts.AssetBundleDownloader",
                engine::kScriptComponentClassName);

void AssetBundleDownloader::Reflect(engine::ClassBuilder<AssetBundleDownloader>& c) {
    using C = AssetBundleDownloader;
    c.Field("BundleLinks", &C::BundleLinks)
        .Field("BundleDigests", &C::BundleDigests)
        .Field("TrailerLink", &C::TrailerLink)
        .Field("TrailerDigest", &C::TrailerDigest)
        .Field("TrailerLoaded", &C::TrailerLoaded)
        .Field("TrailerErrored", &C::TrailerErrored)
        .SequenceMethod("LoadAssetBundles", &C::LoadAssetBundles)
        .SequenceMethod("LoadTrailer", &C::LoadTrailer);
}

namespace {

// Must run after the wait on the request and before Arrived, so that a transport error is not also
// logged as a null bundle.
bool Failed(const engine::BundleRequest& request) {
    if (!request.IsNetworkError() && !request.IsHttpError()) return false;
    engine::Log::Error(request.Error());
    return true;
}

// The bundle a request brought, or null with "bundle is null" logged.
std::shared_ptr<engine::ContentBundle> Arrived(const engine::BundleRequest& request) {
    if (request.Bundle()) return request.Bundle();
    if (!request.RefusalReason().empty()) engine::Log::Warning(request.RefusalReason());
    engine::Log::Error("bundle is null");
    return nullptr;
}

}  // namespace

void AssetBundleDownloader::Start() {
    engine::Destroy(GetGameObject());
}

std::shared_ptr<engine::BundleRequest> AssetBundleDownloader::RequestChapter(int index) {
    if (index >= BundleLinks.Length()) {
        engine::Log::Error("AssetBundleDownloader: there is no link for chapter bundle " +
                           std::to_string(index));
        return nullptr;
    }
    // A digest array shorter than the link array gives an empty digest here instead of a read past
    // its end; the bundle then counts as missing.
    const std::string digest = index < BundleDigests.Length() ? BundleDigests[index] : "";
    return engine::BundleRequest::GetBundle(BundleLinks[index],
                                            ChapterCacheName + std::to_string(index), 0, digest);
}

// Works one request at a time and stops at the first failure: if the one for k = 3 fails,
// BundleLoaded[0] and [1] are true and the last chapter is not requested. Only a trailer failure
// sets TrailerErrored.
engine::Sequence AssetBundleDownloader::LoadAssetBundles() {
    engine::Log::Info("Bundle downloads started");
    {
        auto request =
            engine::BundleRequest::GetBundle(TrailerLink, TrailerCacheName, 0, TrailerDigest);
        co_await request->Wait();
        if (Failed(*request)) {
            TrailerErrored = true;
            co_return;
        }
        auto bundle = Arrived(*request);
        if (!bundle) {
            TrailerErrored = true;
            co_return;
        }
        TrailerLoaded = true;
        TrailerBundle = bundle;
        // TrailerBundle stays set after this, so a non-null pointer means that the bundle arrived,
        // not that it is still loaded.
        bundle->Unload(true);
        request->Dispose();
    }
    for (int k = 1; k <= ChapterBundles; ++k) {
        auto request = RequestChapter(k - 1);
        if (!request) co_return;
        co_await request->Wait();
        if (Failed(*request)) co_return;
        auto bundle = Arrived(*request);
        if (!bundle) co_return;
        AssetBundles[static_cast<std::size_t>(k - 1)] = bundle;
        BundleLoaded[static_cast<std::size_t>(k - 1)] = true;
        bundle->Unload(true);
        request->Dispose();
    }
    engine::Log::Info("Bundle downloads complete");
}

// The pointers are kept, so a later call unloads the same entries again. TrailerBundle is left
// alone.
void AssetBundleDownloader::ReleaseHeldBundles() {
    for (const auto& bundle : AssetBundles) {
        if (bundle) bundle->Unload(true);
    }
    engine::Resources::UnloadUnusedAssets();
}

engine::Sequence AssetBundleDownloader::LoadTrailer() {
    ReleaseHeldBundles();
    auto request =
        engine::BundleRequest::GetBundle(TrailerLink, TrailerCacheName, 0, TrailerDigest);
    co_await request->Wait();
    if (Failed(*request)) co_return;
    auto bundle = Arrived(*request);
    if (!bundle) co_return;
    TrailerBundle = bundle;
    const std::vector<std::string> scenes = bundle->GetAllScenePaths();
    request->Dispose();
}

// For chapter 3 the index is 1: the link is BundleLinks[1], the cache name chapter_1, and the
// scene paths go to manager->Chapters[2].
engine::Sequence AssetBundleDownloader::LoadExactBundle(int chapter) {
    const int index = chapter - FirstBundleChapter;
    if (index < 0 || index >= ChapterBundles) {
        engine::Log::Error("AssetBundleDownloader: chapter " + std::to_string(chapter) +
                           " has no bundle (chapters 2 to 5 have)");
        co_return;
    }
    ReleaseHeldBundles();
    auto request = RequestChapter(index);
    if (!request) co_return;
    co_await request->Wait();
    if (Failed(*request)) co_return;
    auto bundle = Arrived(*request);
    if (!bundle) co_return;
    AssetBundles[static_cast<std::size_t>(index)] = bundle;
    request->Dispose();

    InfoLoadManager* manager = InfoLoadManager::Instance.Get();
    if (manager == nullptr || chapter - 1 >= manager->Chapters.Length()) {
        engine::Log::Error("AssetBundleDownloader: there is no game manager with chapter " +
                           std::to_string(chapter) + "; its scenes are not set");
        co_return;
    }
    std::vector<std::string>& scenes = manager->Chapters[chapter - 1].Scenes;
    const std::vector<std::string>& paths = bundle->GetAllScenePaths();
    // Only the common length is copied, so the chapter's scene count never changes: with 3 entries
    // and 2 paths the third entry keeps its old value, and surplus paths are dropped.
    const std::size_t n = std::min(scenes.size(), paths.size());
    std::copy_n(paths.begin(), n, scenes.begin());
}

void AssetBundleDownloader::UnloadBundles(bool hard) {
    StartSequence("Unloading", Unloading(hard));
}

// Waits for the end of the frame, so code that still runs in this frame finds the bundles loaded.
engine::Sequence AssetBundleDownloader::Unloading(bool hard) {
    co_await engine::EndOfFrame();
    engine::Log::Info("Unloading bundles");
    for (const auto& bundle : AssetBundles) {
        if (bundle) bundle->Unload(hard);
    }
    if (TrailerBundle) TrailerBundle->Unload(hard);
}

}  // namespace game
