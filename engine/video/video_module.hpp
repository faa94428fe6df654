#pragma once

#include <vector>

#include "engine/core/engine.hpp"

namespace engine {

class VideoPlayer;

// Moves every enabled video player on by the frame's game time, in the engine's animation
// step. Installed on first use.
//
// A clip's frames are megabytes each, and the allocator keeps what is freed for reuse; when a
// clip ends or its player goes, the game moves on to other things. So a few frames after that
// (time for the scene it was in to go and for the renderer to drop its copies of the frames)
// the module hands the allocator's free memory back to the system.
class VideoModule : public EngineModule {
  public:
    static constexpr int kReturnMemoryAfterFrames = 3;

    static VideoModule& Get();
    static VideoModule* Find();

    void Animate(float dt, float unscaledDt) override;

    void Register(VideoPlayer* player);
    void Unregister(VideoPlayer* player);

    // A clip's memory was freed: hand it back kReturnMemoryAfterFrames frames from now (a later
    // call moves that on).
    void MemoryFreed() { returnMemoryIn_ = kReturnMemoryAfterFrames; }
    // Times free memory was handed back so far.
    int MemoryReturns() const { return memoryReturns_; }

  private:
    std::vector<VideoPlayer*> players_;
    std::vector<Handle<VideoPlayer>> snapshot_;
    int returnMemoryIn_ = 0;
    int memoryReturns_ = 0;
};

}  // namespace engine
