#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"

namespace game {

// Adapts every level to the difficulty of the progress record at the end of the frame in which
// the level's OnLevelSwitched arrives: on Easy and Hard the HUD shows no hit points and its souls
// counter moves to SoulsCounterPosition; on Hard every checkpoint of the level is removed, so
// the only snapshot is the one taken at the level's start. The main menu is left alone.
//
// Persistent: the first adjuster keeps its object across scene changes; a later copy destroys
// its own object. A level without a HUD or game manager is logged and that step skipped.
class DifficultyAdjuster : public engine::ScriptComponent {
    ENGINE_CLASS(DifficultyAdjuster)
  public:
    static constexpr int Easy = 0;
    static constexpr int Normal = 1;
    static constexpr int Hard = 2;
    static constexpr const char* CheckpointTag = "Checkpoint";
    // Anchored position of the HUD's souls counter on Easy and Hard.
    static constexpr engine::Vector3 SoulsCounterPosition{-450, 0, 0};

    static inline engine::Handle<DifficultyAdjuster> Instance;

    void Start() override;
    // The handler of InfoLoadManager's OnLevelSwitched.
    void OnLevelSwitched(int chapter, int level);

  private:
    engine::Sequence SubscribeNextFrame();
    engine::Sequence AdjustAtEndOfFrame();
    void Adjust();
    static void AdjustHud();
    static void RemoveCheckpoints();
};

}  // namespace game
