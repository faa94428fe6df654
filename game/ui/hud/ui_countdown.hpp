#pragma once

#include "engine/core/component.hpp"
#include "engine/core/containers.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/render/sprite.hpp"
#include "engine/ui/image.hpp"
#include "game/foundation/sound_additional_event.hpp"

namespace game {

// The 3-2-1 after Resume: every time its object is switched on it counts down on real time
// (the game is still frozen), then gives the game its time scale back and switches itself off.
class UICountdown : public engine::ScriptComponent {
    ENGINE_CLASS(UICountdown)
  public:
    static constexpr float StepSeconds = 1;  // real time

    engine::Handle<engine::Image> Numbers;
    // Element i is shown with the sound "Timer_" + (i + 1); the count runs from the last.
    engine::Array<engine::SpriteRef> NumberSprites;
    SoundAdditionalEvent SoundEvent;

    void OnEnable() override;
    engine::Sequence Count();
};

}  // namespace game
