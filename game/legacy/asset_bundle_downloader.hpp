#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/containers.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/services/content_bundles.hpp"

namespace game {

// A downloader of content bundles: a trailer bundle and one bundle per chapter 2 to 5. It
// removes its own object at start, so in the game nothing is ever requested; its sequences run
// only when code starts them.
//
// Every address comes with the SHA-256 digest its bundle must have (scene values beside it); a
// bundle without a digest, or with another one, is never opened and counts as missing.
class AssetBundleDownloader : public engine::ScriptComponent {
    ENGINE_CLASS(AssetBundleDownloader)
  public:
    static constexpr int ChapterBundles = 4;  // chapters 2 to 5
    static constexpr int FirstBundleChapter = 2;
    static constexpr const char* TrailerCacheName = "trailer";
    static constexpr const char* ChapterCacheName = "chapter_";

    std::array<std::shared_ptr<engine::ContentBundle>, ChapterBundles> AssetBundles;
    engine::Array<std::string> BundleLinks;
    // The expected SHA-256 (hexadecimal) of each entry of BundleLinks.
    engine::Array<std::string> BundleDigests;
    std::array<bool, ChapterBundles> BundleLoaded{};
    std::string TrailerLink;
    std::string TrailerDigest;
    bool TrailerLoaded = false;
    bool TrailerErrored = false;
    std::shared_ptr<engine::ContentBundle> TrailerBundle;

    void Start() override;

    engine::Sequence LoadAssetBundles();
    engine::Sequence LoadTrailer();
    engine::Sequence LoadExactBundle(int chapter);
    void UnloadBundles(bool hard);

  private:
    engine::Sequence Unloading(bool hard);
    // The request for chapter bundle `index`; null (logged) without its link.
    std::shared_ptr<engine::BundleRequest> RequestChapter(int index);
    // Unloads every held chapter bundle with its objects and releases unused assets.
    void ReleaseHeldBundles();
};

}  // namespace game
