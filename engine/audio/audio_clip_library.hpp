#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/audio/audio_clip.hpp"

namespace engine {

// The clips of one engine, by name, each loaded once and shared. A name is a path under the
// assets' sounds/ folder without extension ("studio" is sounds/studio.ogg or sounds/studio.wav,
// tried in that order); a name with its extension is taken as it is. Clips added in memory
// shadow the files. A clip that is missing or unreadable is logged once and reads as null.
class AudioClipLibrary {
  public:
    // Larger files are refused unread.
    static constexpr std::uintmax_t kMaxFileBytes = 256u << 20;

    explicit AudioClipLibrary(std::string assetsDirectory);

    std::shared_ptr<AudioClip> Load(std::string_view name);
    // Adds (or replaces) a clip under its name.
    void Add(std::shared_ptr<AudioClip> clip);
    std::size_t LoadedCount() const;

  private:
    std::shared_ptr<AudioClip> LoadFile(const std::string& name);

    std::string assetsDirectory_;
    std::unordered_map<std::string, std::shared_ptr<AudioClip>> clips_;  // null: known missing
};

}  // namespace engine
