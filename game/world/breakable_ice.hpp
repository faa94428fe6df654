#pragma once

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"

namespace game {

// Ice that shatters as soon as the hero's trigger collider (tag "GameController") touches it:
// the ice is switched off and its shatter effect, let go into the scene, plays on.
class BreakableIce : public engine::ScriptComponent {
    ENGINE_CLASS(BreakableIce)
  public:
    engine::Handle<engine::GameObject> ParticleSystem;

    void OnTriggerEnter2D(engine::Collider2D* other) override { Touch(other); }
    void OnTriggerStay2D(engine::Collider2D* other) override { Touch(other); }

    void Break();

    bool Broken() const { return _broken; }

  private:
    void Touch(engine::Collider2D* other);

    bool _broken = false;
};

}  // namespace game
