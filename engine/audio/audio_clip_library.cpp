/*
 * Finds clips by name, first in memory and then on disk, and remembers every result, failures
 * included. Load is the entry point; LoadFile does the disk search and decoding and logs what went
 * wrong.
 */
#include "engine/audio/audio_clip_library.hpp"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"

namespace engine {

namespace fs = std::filesystem;

AudioClipLibrary::AudioClipLibrary(std::string assetsDirectory)
    : assetsDirectory_(std::move(assetsDirectory)) {}

std::shared_ptr<AudioClip> AudioClipLibrary::Load(std::string_view name) {
    std::string key(name);
    if (auto it = clips_.find(key); it != clips_.end()) return it->second;
    auto clip = LoadFile(key);
    // A null result is stored too, so a missing file is neither searched for nor logged again. A
    // file that appears later is not noticed; only Add replaces the entry.
    clips_[key] = clip;
    return clip;
}

void AudioClipLibrary::Add(std::shared_ptr<AudioClip> clip) {
    if (!clip) return;
    clips_[clip->Name()] = std::move(clip);
}

std::size_t AudioClipLibrary::LoadedCount() const {
    std::size_t n = 0;
    // Null entries stand for failed loads and are not counted.
    for (auto& [name, clip] : clips_) n += clip ? 1 : 0;
    return n;
}

std::shared_ptr<AudioClip> AudioClipLibrary::LoadFile(const std::string& name) {
    if (name.empty() || !IsSafeResourcePath(name)) {
        Log::Error("Audio clip name is not a path inside the assets: \"" + name + "\"");
        return nullptr;
    }
    if (assetsDirectory_.empty()) {
        Log::Error("Audio clip not found: " + name);
        return nullptr;
    }
    const fs::path dir = fs::path(assetsDirectory_) / "sounds";
    std::vector<fs::path> candidates;
    // "v1.2" counts as having the extension ".2", so v1.2 itself is tried first, then v1.2.ogg and
    // v1.2.wav.
    if (fs::path(name).has_extension()) candidates.push_back(dir / name);
    candidates.push_back(dir / (name + ".ogg"));
    candidates.push_back(dir / (name + ".wav"));
    for (const auto& path : candidates) {
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) continue;
        const std::uintmax_t size = fs::file_size(path, ec);
        // The first candidate that exists decides: if it is too large or fails to decode, the
        // search ends without trying the next extension.
        if (ec || size > kMaxFileBytes) {
            Log::Error("Audio clip " + name + " could not be read: file too large or unreadable");
            return nullptr;
        }
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
        std::ifstream in(path, std::ios::binary);
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // After a short read, this cuts off the zero bytes that were never filled from the file.
        bytes.resize(static_cast<std::size_t>(in.gcount()));
        std::string error;
        std::string warning;
        auto clip = AudioClip::Decode(name, std::move(bytes), error, warning);
        if (!clip) {
            Log::Error("Audio clip " + name + " could not be read: " + error);
            return nullptr;
        }
        if (!warning.empty()) Log::Warning("Audio clip " + name + ": " + warning);
        return clip;
    }
    Log::Error("Audio clip not found: " + name);
    return nullptr;
}

}  // namespace engine
