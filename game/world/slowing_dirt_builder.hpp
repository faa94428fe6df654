#pragma once

#include "engine/core/containers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"
#include "game/world/deformer_help.hpp"
#include "game/world/interactable_obj.hpp"

namespace game {

// Sticky dirt: while the hero is inside its trigger ("Interactable Objects") the hero wades in
// the slowing-dirt state; each dirt footstep of the hero lays a footprint piece stretched between
// its feet, at most two at a time, each gone once stretched beyond 1.5 units.
class SlowingDirtBuilder : public InteractableObj {
    ENGINE_CLASS(SlowingDirtBuilder)
  public:
    // A footprint piece stretched further than this from where it was made goes away.
    static constexpr float MaxStretch = 1.5f;
    // How far ahead of the feet the handles sit, times the hero's facing.
    static constexpr float HandleLead = 0.1f;

    engine::List<engine::Handle<DeformerHelp>> Deformers;
    // One footprint piece, carrying DeformerHelp.
    engine::Handle<engine::GameObject> DeformTemplate;

    void Start() override;
    void FixedUpdate() override;
    // Takes the hero into the slowing-dirt state when its current state accepts it.
    void Active() override;
    // Hands the hero back to running and clears the footprints.
    void Inactive() override;
    // Lays a footprint piece between the two feet; the oldest of three goes.
    void SetDirtTo(engine::Transform* first, engine::Transform* second);

  private:
    engine::Handle<engine::Transform> _transform;
};

}  // namespace game
