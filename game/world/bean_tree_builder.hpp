#pragma once

#include "engine/core/registry.hpp"
#include "game/foundation/sound_additional_event.hpp"
#include "game/world/bean_tree_growth.hpp"

namespace game {

// The village bean tree: hidden until a puddle grows it; it sounds "Grow" as it rises, and a
// checkpoint restore shows it exactly when it had been grown.
class BeanTreeBuilder : public BeanTreeGrowth<BeanTreeBuilder> {
    ENGINE_CLASS(BeanTreeBuilder)
  public:
    static constexpr const char* ClassName = "BeanTreeBuilder";
    static constexpr engine::Vector2 DefaultTopPartOrigin{-0.235f, 10.85f};
    static constexpr BeanTreeKind Kind{false, {0, 1, 0}, 1, false};
    // The branches are drawn just in front of the trunk.
    static constexpr float BranchZ = -0.01f;

    int WasActivated = 0;
    engine::Handle<engine::GameObject> FirstBranch;

    void Start() override { HideUnlessGrowing(); }
    void CheckpointActivation();

    SoundAdditionalEvent& SoundEvent();

    // Growth hooks.
    void OnGrowthStarts() { WasActivated = 1; }
    void BeforeFirstStep();
    void OnFirstFrame() { SoundEvent().Invoke("Grow", false, 0, 0); }

  private:
    SoundAdditionalEvent _soundEvent;
};

// The swamp bean tree: hidden until a puddle grows it; it rises from below its bottom part and
// stops at nine tenths of its size.
class BeanSwampTreeBuilder : public BeanTreeGrowth<BeanSwampTreeBuilder> {
    ENGINE_CLASS(BeanSwampTreeBuilder)
  public:
    static constexpr const char* ClassName = "BeanSwampTreeBuilder";
    static constexpr engine::Vector2 DefaultTopPartOrigin{-0.39f, 16.57f};
    static constexpr BeanTreeKind Kind{true, {0, -1.5f, 0}, 0.9f, false};

    void Start() override { HideUnlessGrowing(); }
};

// The wasteland bean tree: left as placed; no puddle grows it.
class BeanWastelandTreeBuilder : public BeanTreeGrowth<BeanWastelandTreeBuilder> {
    ENGINE_CLASS(BeanWastelandTreeBuilder)
  public:
    static constexpr const char* ClassName = "BeanWastelandTreeBuilder";
    static constexpr engine::Vector2 DefaultTopPartOrigin{-0.14f, 11.99f};
    static constexpr BeanTreeKind Kind{false, {0, 1, 0}, 1, true};
};

}  // namespace game
