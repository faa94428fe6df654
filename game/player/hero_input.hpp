#pragma once

#include "engine/core/math.hpp"

namespace game {

class FSMCharacterControl;

// Helpers the hero's states share.
namespace hero_input {

// The touch-controls layer's "Horizontal" axis, -1 to 1.
float Horizontal();
// -1, 0 or 1.
float Sign3(float value);
// Whether a wall of the layer "Map" lies within `distance` of the hero's position in the
// horizontal direction of `input`.
bool WallAhead(const FSMCharacterControl& hero, float input, float distance);
// Serves a sword request without leaving the state, at most every `interval` seconds of game
// time since `lastHitTime`: track 0 plays "16_hit_1" and the request is cleared. A request made
// sooner stays pending. Whether it swung.
bool SwingInPlace(FSMCharacterControl& hero, float& lastHitTime, float interval);

}  // namespace hero_input
}  // namespace game
