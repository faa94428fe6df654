#pragma once

#include <string>

#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "game/world/interactable_obj.hpp"

namespace game {

// A liana the hero climbs. The hero's contact with its trigger ("Interactable Objects") takes the
// hero into the liana state when the hero is below its top, its current state accepts it and
// 0.3 s have passed since it last let go of this liana. Its look (pieces and sprites) is scene
// data.
class Liana : public InteractableObj {
    ENGINE_CLASS(Liana)
  public:
    // Seconds after letting go before the same liana takes the hero again.
    static constexpr float RegrabDelay = 0.3f;

    // The side on which the hero hangs.
    bool IsLeft = false;
    // Game time at which the hero last let go (written by the hero's liana state).
    float LastLianaTime = 0;
    engine::Handle<engine::Transform> Transform;
    engine::Handle<engine::BoxCollider2D> BoxCollider;
    // The map cell above the top is empty, so the hero may climb out at the top.
    bool JumpOnTop = false;
    // The climbing loop; by chapter when empty.
    std::string SoundName;

    void Start() override;
    void Active() override;
    void Inactive() override {}
    // Sets JumpOnTop when the map cell above the liana's top is empty.
    void CheckTop();

  protected:
    // Takes the transform and collider and decides JumpOnTop.
    void TakeParts();

  private:
    engine::Sequence StartAfterFirstFrame();
};

// The winter liana: it takes its parts at once and sets no default sound name.
class LianaWinter : public Liana {
    ENGINE_CLASS(LianaWinter)
  public:
    void Start() override;
};

}  // namespace game
