/*
 * Holds the process-wide store in a function-local static, so it is constructed on first use.
 */
#include "engine/prefs/prefs.hpp"

#include "engine/prefs/memory_preference_store.hpp"

namespace engine {
namespace {

std::shared_ptr<PreferenceStore>& Current() {
    static std::shared_ptr<PreferenceStore> store;
    return store;
}

}  // namespace

void Prefs::SetStore(std::shared_ptr<PreferenceStore> store) {
    Current() = std::move(store);
}

PreferenceStore& Prefs::Store() {
    auto& store = Current();
    // Also runs after SetStore(nullptr), which therefore leads to a fresh, empty store.
    if (!store) store = std::make_shared<MemoryPreferenceStore>();
    return *store;
}

}  // namespace engine
