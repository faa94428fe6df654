#pragma once

#include "engine/ui/slider.hpp"

namespace game {

class AudioManager;

// What the music and the sound slider of the settings share.
namespace volume_slider {

// A slider's value as a stored volume: rounded to hundredths, an exact half to the even one
// (0.555 -> 0.56, 0.125 -> 0.12).
float Stored(float value);
// The audio manager, or null (logged for `who`).
AudioManager* Manager(const char* who);
// The slider on the same object, or null (logged for `who`).
engine::Slider* SliderOf(const engine::Component& owner, const char* who);

}  // namespace volume_slider
}  // namespace game
