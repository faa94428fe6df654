#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/skeleton/skeleton_data.hpp"

namespace engine {

class SkeletonAnimation;

// Advances every enabled skeleton once per frame (game time) and caches loaded skeleton data.
// Installed into the current engine on first use.
class SkeletonModule final : public EngineModule {
  public:
    static SkeletonModule& Get();

    void Animate(float dt, float unscaledDt) override;

    void Register(SkeletonAnimation* skeleton);
    void Unregister(SkeletonAnimation* skeleton);
    // Enabled skeletons on active objects, in registration order (for the renderer).
    std::vector<SkeletonAnimation*> ActiveSkeletons() const;

    // Skeleton data by path under skeletons/ (".json" optional), shared while in use; null
    // (logged) when missing or unusable.
    std::shared_ptr<const SkeletonData> LoadData(std::string_view path);

  private:
    std::vector<SkeletonAnimation*> skeletons_;
    bool iterating_ = false;
    bool dirty_ = false;
    std::unordered_map<std::string, std::weak_ptr<const SkeletonData>> cache_;
};

}  // namespace engine
