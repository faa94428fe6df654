/*
 * Keeps the list of registered skeletons, updates them once per Animate call and loads skeleton
 * data through a cache of weak pointers. Callbacks may register or unregister skeletons while
 * Animate walks the list, so removals in that time only blank an entry, and Animate sweeps the
 * blanks out at the end.
 */
#include "engine/skeleton/skeleton_module.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "engine/skeleton/skeleton_json.hpp"

namespace engine {

SkeletonModule& SkeletonModule::Get() {
    Engine& e = Engine::Current();
    if (auto* m = e.GetModule<SkeletonModule>()) return *m;
    return *e.AddModule(std::make_unique<SkeletonModule>());
}

void SkeletonModule::Register(SkeletonAnimation* skeleton) {
    // A second registration is ignored; a duplicate entry would be updated twice per frame.
    if (std::find(skeletons_.begin(), skeletons_.end(), skeleton) == skeletons_.end())
        skeletons_.push_back(skeleton);
}

void SkeletonModule::Unregister(SkeletonAnimation* skeleton) {
    auto it = std::find(skeletons_.begin(), skeletons_.end(), skeleton);
    if (it == skeletons_.end()) return;
    // Erasing during the walk would shift later entries under Animate's index and make it skip
    // one, so the entry turns null instead.
    if (iterating_) {
        *it = nullptr;
        dirty_ = true;
    } else {
        skeletons_.erase(it);
    }
}

std::vector<SkeletonAnimation*> SkeletonModule::ActiveSkeletons() const {
    std::vector<SkeletonAnimation*> out;
    for (auto* s : skeletons_) {
        // Nulls appear here when this is called from a callback during Animate.
        if (s != nullptr && s->IsAlive() && s->IsActiveAndEnabled() && s->IsValid())
            out.push_back(s);
    }
    return out;
}

void SkeletonModule::Animate(float dt, float /*unscaledDt*/) {
    iterating_ = true;
    // Index loop: skeletons enabled by callbacks are appended and update this frame too.
    for (std::size_t i = 0; i < skeletons_.size(); ++i) {
        // Copied out first, since a callback may register a skeleton and reallocate the vector.
        SkeletonAnimation* s = skeletons_[i];
        if (s == nullptr || !s->IsAlive() || !s->IsActiveAndEnabled()) continue;
        Engine::Current().Call(s, "Update", [&] { s->Update(dt); });
    }
    iterating_ = false;
    if (dirty_) {
        std::erase(skeletons_, nullptr);
        dirty_ = false;
    }
}

std::shared_ptr<const SkeletonData> SkeletonModule::LoadData(std::string_view path) {
    std::string key(path);
    // "hero.json" and "hero" share the key "hero"; a bare ".json" is left whole.
    if (key.size() > 5 && key.compare(key.size() - 5, 5, ".json") == 0) key.resize(key.size() - 5);
    if (auto it = cache_.find(key); it != cache_.end()) {
        // An expired entry falls through to a fresh load, which overwrites it below.
        if (auto data = it->second.lock()) return data;
    }
    std::string source = "skeletons/" + key + ".json";
    if (!IsSafeResourcePath(key)) {
        Log::Error(source + ": not a path inside the assets");
        return nullptr;
    }
    ResourceSystem& res = Engine::Current().Resources();
    std::optional<std::string> text = res.LoadText("skeletons/" + key);
    if (!text && !res.AssetsDirectory().empty()) {
        std::ifstream in(res.AssetsDirectory() + "/" + source, std::ios::binary);
        if (in) {
            std::ostringstream ss;
            ss << in.rdbuf();
            text = ss.str();
        }
    }
    if (!text) {
        Log::Error(source + ": the skeleton file does not exist");
        return nullptr;
    }
    std::shared_ptr<const SkeletonData> data = SkeletonJson::Read(*text, source);
    // Failures are not cached, so the next request tries and logs again.
    if (data) cache_[key] = data;
    return data;
}

}  // namespace engine
