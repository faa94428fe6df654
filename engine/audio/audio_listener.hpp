#pragma once

#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"

namespace engine {

// Where sounds are heard from: one per scene, on the main camera. When several are enabled the
// earliest enabled one hears.
class AudioListener : public Component {
    ENGINE_CLASS(AudioListener)
  public:
    // Holds every source of the current engine in place (and resumes them), for when the whole
    // application pauses. The time scale does not do this.
    static void SetPause(bool paused);
    static bool Pause();

    AudioListener() = default;
    ~AudioListener() override;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
