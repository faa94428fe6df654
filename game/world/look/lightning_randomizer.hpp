#pragma once

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/ui/image.hpp"
#include "game/foundation/sound_additional_event.hpp"

namespace game {

// Forked lightning from the particle system on its object, every 5 to 15 seconds: a strike of
// one or two bolts within 6 units either side, then branches from live bolts one frame apart, a
// white flash over the screen and a thunder clip ("Light_1" .. "Light_5") 0.5 to 2 s later.
class LightningRandomizer : public engine::ScriptComponent {
    ENGINE_CLASS(LightningRandomizer)
  public:
    engine::Handle<engine::Image> LightningWhiteEffectImage;

    SoundAdditionalEvent& SoundEvent();

    void Start() override;
    engine::Sequence Lightning();
    engine::Sequence LightningSound();
    engine::Sequence LightningWhite();

  private:
    engine::Handle<engine::ParticleSystem> _system;
    engine::Handle<engine::Transform> _transform;
    engine::Color _lightningWhiteEffectColor{1, 1, 1, 0};
    SoundAdditionalEvent _soundEvent;
    std::vector<engine::Particle> _particles;
};

}  // namespace game
