#pragma once

#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "game/world/interactable_obj.hpp"
#include "game/world/roots_nature.hpp"

namespace game {

// A zone of the ground that raises its roots when the hero steps in: it switches the roots'
// object on again, which runs their cycle once (up after rootEnable, gone after rootDisable and
// the sinking). Staying inside, or stepping in again while a cycle runs, does nothing more. The
// roots' object is kept switched off in the level until the first step in.
class RootsZone : public InteractableObj {
    ENGINE_CLASS(RootsZone)
  public:
    engine::Handle<RootsNature> Roots;

    void Active() override;
    void Inactive() override { _inside = false; }

  private:
    float _startedAt = 0;
    bool _started = false;
    bool _inside = false;
    bool _reportedNoRoots = false;
};

}  // namespace game
