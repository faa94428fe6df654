#pragma once

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/physics/box_collider_2d.hpp"

namespace game {

// A dormant foot hit box: while IsActive, every contact that begins or stays with an enemy
// deals 1 damage. Its own box collider is on exactly while it is active. Nothing in the game
// switches it on.
class DamageFootController : public engine::ScriptComponent {
    ENGINE_CLASS(DamageFootController)
  public:
    bool WasHitted = false;
    // Raised with "IsActive" on every write of IsActive.
    engine::PropertyChangedEvent PropertyChanged;

    bool IsActive() const { return isActive; }
    void SetIsActive(bool value);

    void Start() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override { Hit(other); }
    void OnTriggerStay2D(engine::Collider2D* other) override { Hit(other); }

  private:
    void OnPropertyChanged(const std::string& property);
    void Hit(engine::Collider2D* other);

    bool isActive = false;
    engine::Handle<engine::BoxCollider2D> _collider;
};

}  // namespace game
