#pragma once

#include <filesystem>

#include "engine/core/paths.hpp"
#include "engine/prefs/memory_preference_store.hpp"

namespace engine {

// The preferences in one JSON file, read when the store is made and written by Save().
//
//   {"version": 1, "values": {"Difficulty": {"type": "int", "value": 2},
//                             "MusicVolume": {"type": "float", "value": 0.5},
//                             "Name": {"type": "string", "value": "Ann"}}}
//
// A float is written as the shortest decimal that reads back (as a double narrowed to float)
// as the very same float, else as the float's exact double value, so floats survive a restart
// bit for bit; not-a-number and the infinities are the strings "NaN", "Infinity", "-Infinity".
// Strings are UTF-8; invalid bytes are written as U+FFFD.
//
// A missing file is an empty store. A damaged file (not JSON, cut short, another shape, entries
// that cannot be read) keeps the entries that can be read; it is moved aside to
// "<name>.damaged" and one error line names both files, and the next Save() writes what was kept.
// Temporary files that a killed save left beside the file are removed when the store is made.
// Save() writes a temporary file beside the target, flushes it to disk and renames it over the
// target, so a crash leaves either the old file or the new one, never a torn one. It creates
// the parent directory when needed.
class FilePreferenceStore : public MemoryPreferenceStore {
  public:
    explicit FilePreferenceStore(std::filesystem::path path);

    bool Save() override;
    const std::filesystem::path& Path() const { return path_; }

  private:
    void Load();

    std::filesystem::path path_;
};

// <user data directory>/prefs.json
inline std::filesystem::path DefaultPreferencesPath() {
    return UserDataDirectory() / "prefs.json";
}

}  // namespace engine
