/*
 * Fetches a bundle of scene paths, accepts it only when its bytes match the digest the caller
 * gave, and keeps a copy on disk. GetBundle does all the work at once through Run but reports it
 * done on a later frame, which Awaiter waits for. Run ends in one of three ways: bundle_ is set,
 * networkError_ comes with an error_, or refusal_ says why the bytes were turned down. Transport
 * and cache directory are slots shared by the whole process.
 */
#include "engine/services/content_bundles.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/atomic_file.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"

extern "C" {
#include <libavutil/mem.h>
#include <libavutil/sha.h>
}

namespace engine {

namespace {

constexpr std::string_view kFileScheme = "file://";
constexpr std::size_t kMaxScenePaths = 4096;

// Built on first use, so it does not depend on the order of static initialisation; returned by
// reference so that SetTransport can replace it.
std::shared_ptr<BundleTransport>& TransportSlot() {
    static std::shared_ptr<BundleTransport> transport = std::make_shared<FileBundleTransport>();
    return transport;
}

std::filesystem::path& CacheSlot() {
    static std::filesystem::path directory;
    return directory;
}

bool ReadFile(const std::filesystem::path& path, std::uintmax_t limit,
              std::vector<std::uint8_t>& out, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "no file at " + path.string();
        return false;
    }
    // The size is checked before reading, so that an oversized file is not pulled into memory.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > limit) {
        error = "the file at " + path.string() + " is too large or unreadable";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        error = "the file at " + path.string() + " could not be read";
        return false;
    }
    return true;
}

// The name becomes part of a file name: without dots or slashes it can neither leave the cache
// directory nor blur into the version that follows it.
bool ValidCacheName(std::string_view name) {
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-';
    });
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool ValidDigest(std::string_view hex) {
    return hex.size() == 64 && std::all_of(hex.begin(), hex.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c)) != 0;
           });
}

// The scene paths of a bundle's bytes; false when they are not a bundle.
bool ParseBundle(const std::vector<std::uint8_t>& bytes, std::vector<std::string>& scenes) {
    // With exceptions off, malformed text yields a discarded value, which is not an object and
    // fails the next test.
    const nlohmann::json doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!doc.is_object()) return false;
    const auto it = doc.find("scenes");
    if (it == doc.end() || !it->is_array() || it->size() > kMaxScenePaths) return false;
    for (const auto& s : *it) {
        if (!s.is_string()) return false;
        // A later bad entry still returns false with earlier paths left in `scenes`, so the caller
        // must drop the list then.
        scenes.push_back(s.get<std::string>());
    }
    return true;
}

}  // namespace

BundleFetch FileBundleTransport::Fetch(const std::string& address) {
    BundleFetch result;
    std::string path = address;
    if (path.rfind(kFileScheme, 0) == 0) {
        path.erase(0, kFileScheme.size());
    } else if (path.find("://") != std::string::npos) {
        result.error = "only local bundle files can be read here, not " + address;
        return result;
    }
    result.ok = ReadFile(path, kMaxBundleBytes, result.bytes, result.error);
    return result;
}

void ContentBundle::Unload(bool unloadAllLoadedObjects) {
    // The first call decides; a later one cannot change what happens to the objects.
    if (!loaded_) return;
    loaded_ = false;
    objectsUnloaded_ = unloadAllLoadedObjects;
}

std::shared_ptr<BundleRequest> BundleRequest::GetBundle(std::string address, std::string cacheName,
                                                        std::uint32_t version,
                                                        std::string expectedSha256) {
    auto request = std::make_shared<BundleRequest>();
    request->Run(address, cacheName, version, expectedSha256);
    // The answer comes at the start of a later frame.
    std::weak_ptr<BundleRequest> weak = request;
    // The results are already in place here and only done_ waits. The weak pointer lets a dropped
    // request die instead of being kept alive by the queue.
    Engine::Current().PostToMainThread([weak] {
        if (auto r = weak.lock()) r->done_ = true;
    });
    return request;
}

void BundleRequest::Run(const std::string& address, const std::string& cacheName,
                        std::uint32_t version, const std::string& expectedSha256) {
    if (!ValidCacheName(cacheName)) {
        networkError_ = true;
        error_ = "bad bundle cache name \"" + cacheName + "\"";
        return;
    }
    // Sha256Hex writes lowercase, so the expected digest must be lowercase to compare equal.
    const std::string expected = Lower(expectedSha256);
    // Name "maps" with version 3 is kept as "maps.3.bundle".
    const std::filesystem::path cached =
        ContentBundles::CacheDirectory() / (cacheName + "." + std::to_string(version) + ".bundle");

    std::vector<std::uint8_t> bytes;
    std::string ignored;
    // The order matters: without a well-formed digest the cache is not read at all, and a damaged
    // or outdated copy fails the hash and is fetched again.
    const bool fromCache = ValidDigest(expected) &&
                           ReadFile(cached, FileBundleTransport::kMaxBundleBytes, bytes, ignored) &&
                           ContentBundles::Sha256Hex(bytes) == expected;
    if (!fromCache) {
        BundleFetch fetch = ContentBundles::Transport().Fetch(address);
        if (!fetch.ok) {
            networkError_ = true;
            error_ = fetch.error;
            return;
        }
        bytes = std::move(fetch.bytes);
    }
    // Tested after the fetch, so an unreachable address is reported as a network error even when
    // the digest is missing too.
    if (!ValidDigest(expected)) {
        refusal_ = "no expected SHA-256 digest for bundle \"" + cacheName + "\"";
        return;
    }
    if (ContentBundles::Sha256Hex(bytes) != expected) {
        refusal_ = "bundle \"" + cacheName + "\" does not match its SHA-256 digest";
        return;
    }
    std::vector<std::string> scenes;
    if (!ParseBundle(bytes, scenes)) {
        refusal_ = "bundle \"" + cacheName + "\" is not a content bundle";
        return;
    }
    // Only bytes that passed the digest and parsed get this far. A failed write costs a warning,
    // not the bundle.
    if (!fromCache) {
        std::error_code ec;
        std::filesystem::create_directories(cached.parent_path(), ec);
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        // `ec` is tested because create_directories also returns false when the directory already
        // exists.
        if (ec || !WriteFileAtomically(cached, text, nullptr))
            Log::Warning("The bundle cache could not keep \"" + cacheName + "\"");
    }
    bundle_ = std::make_shared<ContentBundle>(cacheName, std::move(scenes));
}

void BundleRequest::Awaiter::await_suspend(Sequence::Handle h) const {
    // The condition holds a bare pointer, so the request must outlive the wait.
    const BundleRequest* r = request;
    detail::WaitForCondition(h, [r] { return r->IsDone(); });
}

void ContentBundles::SetTransport(std::shared_ptr<BundleTransport> transport) {
    // Null becomes the default here, which is why Transport can dereference without a check.
    TransportSlot() = transport ? std::move(transport) : std::make_shared<FileBundleTransport>();
}

BundleTransport& ContentBundles::Transport() {
    return *TransportSlot();
}

void ContentBundles::SetCacheDirectory(std::filesystem::path directory) {
    CacheSlot() = std::move(directory);
}

std::filesystem::path ContentBundles::CacheDirectory() {
    return CacheSlot().empty() ? UserDataDirectory() / "bundles" : CacheSlot();
}

std::string ContentBundles::Sha256Hex(const std::vector<std::uint8_t>& bytes) {
    AVSHA* sha = av_sha_alloc();
    std::uint8_t digest[32];
    av_sha_init(sha, 256);
    av_sha_update(sha, bytes.data(), bytes.size());
    av_sha_final(sha, digest);
    av_free(sha);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : digest) {
        // High half first: byte 0x3A gives "3a", and 32 bytes give the 64 characters ValidDigest
        // expects.
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

}  // namespace engine
