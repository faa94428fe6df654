#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/anim/animation_clip.hpp"
#include "engine/anim/animator_controller.hpp"

namespace engine {

// Reads keyframe clips and animator controllers in our JSON format (docs/clip-format.md).
// Problems are logged as "<source>: <where>: <problem>" and the faulty part is left out; null
// when nothing usable is left.
class ClipJson {
  public:
    using ClipLoader = std::function<std::shared_ptr<const AnimationClip>(std::string_view path)>;

    static std::shared_ptr<AnimationClip> ReadClip(const nlohmann::json& clip,
                                                   std::string_view source, std::string_view where);
    // A file holding {"clip": ...}.
    static std::shared_ptr<AnimationClip> ReadClipFile(std::string_view text,
                                                       std::string_view source);
    // A file holding {"controller": ...}; states name clips inline or by path through `loadClip`.
    static std::shared_ptr<AnimatorController> ReadControllerFile(std::string_view text,
                                                                  std::string_view source,
                                                                  const ClipLoader& loadClip);
};

}  // namespace engine
