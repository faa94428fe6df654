#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/animation_clip.hpp"
#include "engine/anim/animator_controller.hpp"
#include "engine/core/engine.hpp"

namespace engine {

class Animator;

// Advances every enabled animator once per frame, on game time or real time as each asks, and
// caches clips and controllers read from animations/. Installed on first use.
class AnimatorModule final : public EngineModule {
  public:
    static AnimatorModule& Get();

    void Animate(float dt, float unscaledDt) override;
    void Register(Animator* animator);
    void Unregister(Animator* animator);

    // By path under animations/ (".json" optional; in-memory resources first); shared while in
    // use; null (logged) when missing or unusable.
    std::shared_ptr<const AnimatorController> LoadController(std::string_view path);
    std::shared_ptr<const AnimationClip> LoadClip(std::string_view path);

  private:
    std::optional<std::string> ReadText(std::string_view path, std::string& source);

    std::vector<Animator*> animators_;
    bool iterating_ = false;
    bool dirty_ = false;
    std::unordered_map<std::string, std::weak_ptr<const AnimatorController>> controllers_;
    std::unordered_map<std::string, std::weak_ptr<const AnimationClip>> clips_;
};

}  // namespace engine
