// Feeds arbitrary bytes to the preferences file reader; what it keeps must survive a save and
// a second read unchanged.
#include <cmath>
#include <cstdlib>
#include <variant>

#include "engine/prefs/file_preference_store.hpp"
#include "tests/fuzz/fuzz_common.hpp"

namespace {

// With equal sizes, finding each key of a in b makes the key sets equal, so one loop is enough.
bool Same(const engine::MemoryPreferenceStore::Values& a,
          const engine::MemoryPreferenceStore::Values& b) {
    if (a.size() != b.size()) return false;
    for (const auto& [key, value] : a) {
        auto it = b.find(key);
        // Comparing the variant index first rejects a value that changed its type, and makes the
        // std::get below unable to throw.
        if (it == b.end() || it->second.index() != value.index()) return false;
        if (const float* f = std::get_if<float>(&value)) {
            float g = std::get<float>(it->second);
            // NaN differs from itself, so a pair of NaNs has to be accepted separately.
            if (!(std::isnan(*f) && std::isnan(g)) && *f != g) return false;
        } else if (!(it->second == value)) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::filesystem::path dir = fuzz::ScratchDirectory() / "prefs";
    std::filesystem::remove_all(dir);
    std::filesystem::path file = dir / "prefs.json";
    fuzz::WriteFile(file, fuzz::Text(data, size));
    engine::FilePreferenceStore store(file);
    // Save writes over the fuzz bytes, so the second store reads the writer's output.
    if (!store.Save()) std::abort();
    engine::FilePreferenceStore again(file);
    if (!Same(store.AllValues(), again.AllValues())) std::abort();
    return 0;
}
