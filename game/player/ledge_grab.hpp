#pragma once

#include "engine/core/math.hpp"

namespace game {

class FSMCharacterControl;

// The ledge grab test of an airborne hero against the layers of `mask`: an edge within reach up
// and ahead (low or middle ray), no wall above it, not a breakable wall or a pushable box, a
// floor on top of it and room to stand there. On a grab the hero hangs below the edge's top,
// "08_edge_climbing" starts (its first pose shown at once) and the hero changes to climbing.
// Returns whether it grabbed.
bool TryLedgeGrab(FSMCharacterControl& hero, engine::LayerMask mask);

}  // namespace game
