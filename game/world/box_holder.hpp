#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/rigidbody_2d.hpp"

namespace game {

// A box the hero pushes or pulls. Its trigger meets the hero's body trigger ("GameController"):
// with horizontal input, the hero beside it (below its top) and the box standing on ground, the
// box takes the hero into box handling and then moves itself with the hero's push events. A
// "BoxReset" zone puts it back where it started.
class BoxHolder : public engine::ScriptComponent {
    ENGINE_CLASS(BoxHolder)
  public:
    engine::Handle<engine::Transform> Transform;
    // The solid body; its top edge tells beside from on top.
    engine::Handle<engine::BoxCollider2D> HardCollider;
    // Its vertical speed tells whether the box stands on ground.
    engine::Handle<engine::Rigidbody2D> Rigidbody;

    void Start() override;
    void OnDisable() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerStay2D(engine::Collider2D* other) override;

    // Subscribed to the hero's OnBoxedMove while the box holds the hero; `delta` is the signed
    // push, plus or minus 0.5.
    void HandleMove(float delta);
    // Unsubscribes and clears the hero's BoxToMove; the box-handling state calls it on leaving.
    void Exit();
    // The vertical speed, rounded to two decimals, is not negative.
    bool IsGrounded() const;

    engine::Vector2 Velocity() const { return velocity; }

  private:
    // Takes the hero when the hand-over's conditions hold; `stay` adds the push-towards test.
    void TryTakeHero(bool stay);
    void Unsubscribe();

    engine::Vector2 velocity;
    engine::Vector3 _originalPosition;
    bool _subscribed = false;
};

}  // namespace game
