#pragma once

#include <vector>

#include "engine/core/engine.hpp"

namespace engine {

class VideoPlayer;

// Moves every enabled video player on by the frame's game time, in the engine's animation
// step. Installed on first use.
class VideoModule : public EngineModule {
  public:
    static VideoModule& Get();
    static VideoModule* Find();

    void Animate(float dt, float unscaledDt) override;

    void Register(VideoPlayer* player);
    void Unregister(VideoPlayer* player);

  private:
    std::vector<VideoPlayer*> players_;
    std::vector<Handle<VideoPlayer>> snapshot_;
};

}  // namespace engine
