#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/sequence.hpp"

// Content bundles: packages of scenes requested by address through a named local cache.
//
// A bundle's bytes come through the current BundleTransport and are opened only when their
// SHA-256 digest equals the one the caller expects; a bundle without an expected digest, or
// whose digest differs, is never opened (the request succeeds with no bundle). Verified bytes are
// kept in the cache under the request's name and version and are served from there next time
// (after checking the digest again). The only transport here reads local files ("file://" or a
// plain path); there is no network transport.
//
// A request completes at the start of a later frame (the service-callback phase), never inside
// the call that made it. Bundle format: JSON {"scenes": ["Assets/Scenes/A.scene", ...]}.
namespace engine {

// The bytes at an address, or an error text.
struct BundleFetch {
    bool ok = false;
    std::string error;
    std::vector<std::uint8_t> bytes;
};

class BundleTransport {
  public:
    virtual ~BundleTransport() = default;
    virtual BundleFetch Fetch(const std::string& address) = 0;
};

// Reads "file://" addresses and plain paths; refuses every other scheme. Files above
// kMaxBundleBytes are refused.
class FileBundleTransport final : public BundleTransport {
  public:
    static constexpr std::uintmax_t kMaxBundleBytes = 64u * 1024u * 1024u;
    BundleFetch Fetch(const std::string& address) override;
};

class ContentBundle {
  public:
    explicit ContentBundle(std::string name, std::vector<std::string> scenePaths)
        : name_(std::move(name)), scenePaths_(std::move(scenePaths)) {}

    const std::string& Name() const { return name_; }
    const std::vector<std::string>& GetAllScenePaths() const { return scenePaths_; }
    bool IsLoaded() const { return loaded_; }
    // Whether the last unload also released what was loaded from the bundle.
    bool LoadedObjectsUnloaded() const { return objectsUnloaded_; }
    // Idempotent: a second unload changes nothing.
    void Unload(bool unloadAllLoadedObjects);

  private:
    std::string name_;
    std::vector<std::string> scenePaths_;
    bool loaded_ = true;
    bool objectsUnloaded_ = false;
};

// One request for a bundle, awaitable from a sequence:
//   auto request = BundleRequest::GetBundle(link, "trailer", 0, digest);
//   co_await request->Wait();
class BundleRequest {
  public:
    // `expectedSha256` in hexadecimal (64 characters, either case). `cacheName` may hold only
    // letters, digits, '_' and '-'.
    static std::shared_ptr<BundleRequest> GetBundle(std::string address, std::string cacheName,
                                                    std::uint32_t version,
                                                    std::string expectedSha256);

    bool IsDone() const { return done_; }
    // The address could not be read (transport error, refused address or cache name).
    bool IsNetworkError() const { return networkError_; }
    // An error status from the server; never set by the local transport.
    bool IsHttpError() const { return httpError_; }
    const std::string& Error() const { return error_; }
    // The opened bundle; null until done, on error, or when the digest did not match.
    const std::shared_ptr<ContentBundle>& Bundle() const { return bundle_; }
    // Why no bundle came although the bytes arrived (empty otherwise).
    const std::string& RefusalReason() const { return refusal_; }
    void Dispose() { bundle_.reset(); }

    struct Awaiter {
        const BundleRequest* request;
        bool await_ready() const noexcept { return request->IsDone(); }
        void await_suspend(Sequence::Handle h) const;
        void await_resume() const noexcept {}
    };
    Awaiter Wait() const { return Awaiter{this}; }

  private:
    void Run(const std::string& address, const std::string& cacheName, std::uint32_t version,
             const std::string& expectedSha256);

    bool done_ = false;
    bool networkError_ = false;
    bool httpError_ = false;
    std::string error_;
    std::string refusal_;
    std::shared_ptr<ContentBundle> bundle_;
};

struct ContentBundles {
    // The transport requests use; FileBundleTransport until set. Null restores it.
    static void SetTransport(std::shared_ptr<BundleTransport> transport);
    static BundleTransport& Transport();
    // The cache's folder; UserDataDirectory()/bundles until set.
    static void SetCacheDirectory(std::filesystem::path directory);
    static std::filesystem::path CacheDirectory();
    // Lowercase hexadecimal SHA-256 of `bytes`.
    static std::string Sha256Hex(const std::vector<std::uint8_t>& bytes);
};

}  // namespace engine
