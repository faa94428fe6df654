#pragma once

#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"
#include "engine/physics/rigidbody_2d.hpp"

namespace game {

// Ice: while its trigger touches the hero's body trigger ("GameController") and the hero stands
// on ground, the hero slides in the ice state; when the contact ends and the ice no longer
// touches that collider, a sliding hero stands again.
class WinterIce : public engine::ScriptComponent {
    ENGINE_CLASS(WinterIce)
  public:
    engine::Handle<engine::Rigidbody2D> Rigidbody;

    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerStay2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;

  private:
    void TakeHero(engine::Collider2D* other);
};

}  // namespace game
