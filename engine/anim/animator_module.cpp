/*
 * Steps the registered animators once per frame and loads clips and controllers through caches of
 * weak pointers. Reading a controller calls back into LoadClip for states that name a clip by
 * path, so controllers can share clips. The animator list may change while it is being walked,
 * which the loop and Unregister handle together.
 */
#include "engine/anim/animator_module.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/anim/animator.hpp"
#include "engine/anim/clip_json.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"

namespace engine {

AnimatorModule& AnimatorModule::Get() {
    return Engine::Current().GetOrAddModule<AnimatorModule>();
}

void AnimatorModule::Register(Animator* a) {
    if (std::find(animators_.begin(), animators_.end(), a) == animators_.end())
        animators_.push_back(a);
}

void AnimatorModule::Unregister(Animator* a) {
    auto it = std::find(animators_.begin(), animators_.end(), a);
    if (it == animators_.end()) return;
    // Erasing here would shift the later entries under the running index and skip one, so the slot
    // is nulled and removed after the loop.
    if (iterating_) {
        *it = nullptr;
        dirty_ = true;
    } else {
        animators_.erase(it);
    }
}

void AnimatorModule::Animate(float dt, float unscaledDt) {
    iterating_ = true;
    // Walks by index and rereads the size, because an Update that registers an animator can
    // reallocate the vector; the newcomer is stepped in this same pass.
    for (std::size_t i = 0; i < animators_.size(); ++i) {
        Animator* a = animators_[i];
        if (a == nullptr || !a->IsAlive() || !a->IsActiveAndEnabled()) continue;
        float step = a->GetUpdateMode() == AnimatorUpdateMode::UnscaledTime ? unscaledDt : dt;
        Engine::Current().Call(a, "Update", [&] { a->Update(step); });
    }
    iterating_ = false;
    if (dirty_) {
        std::erase(animators_, nullptr);
        dirty_ = false;
    }
}

std::optional<std::string> AnimatorModule::ReadText(std::string_view path, std::string& source) {
    std::string key(path);
    // "ui/panel.json" and "ui/panel" both become the key "ui/panel". The source name is set before
    // any failure, so callers and log lines have it.
    if (key.size() > 5 && key.compare(key.size() - 5, 5, ".json") == 0) key.resize(key.size() - 5);
    source = "animations/" + key + ".json";
    if (!IsSafeResourcePath(key)) {
        Log::Error(source + ": not a path inside the assets");
        return std::nullopt;
    }
    ResourceSystem& res = Engine::Current().Resources();
    std::optional<std::string> text = res.LoadText("animations/" + key);
    if (!text && !res.AssetsDirectory().empty()) {
        std::ifstream in(res.AssetsDirectory() + "/" + source, std::ios::binary);
        if (in) {
            std::ostringstream ss;
            ss << in.rdbuf();
            text = ss.str();
        }
    }
    if (!text) Log::Error(source + ": the file does not exist");
    return text;
}

std::shared_ptr<const AnimatorController> AnimatorModule::LoadController(std::string_view path) {
    std::string key(path);
    if (auto it = controllers_.find(key); it != controllers_.end()) {
        // An expired entry means the last user let go of the controller; it is read again and the
        // entry replaced below.
        if (auto c = it->second.lock()) return c;
    }
    std::string source;
    auto text = ReadText(path, source);
    if (!text) return nullptr;
    std::shared_ptr<const AnimatorController> c = ClipJson::ReadControllerFile(
        *text, source, [this](std::string_view clip) { return LoadClip(clip); });
    if (c) controllers_[key] = c;
    return c;
}

std::shared_ptr<const AnimationClip> AnimatorModule::LoadClip(std::string_view path) {
    std::string key(path);
    if (auto it = clips_.find(key); it != clips_.end()) {
        if (auto c = it->second.lock()) return c;
    }
    std::string source;
    auto text = ReadText(path, source);
    if (!text) return nullptr;
    std::shared_ptr<const AnimationClip> c = ClipJson::ReadClipFile(*text, source);
    // Failures are not cached, so the next request reads the file again and logs again.
    if (c) clips_[key] = c;
    return c;
}

}  // namespace engine
