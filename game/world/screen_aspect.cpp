#include "game/world/screen_aspect.hpp"

#include "engine/core/engine.hpp"

namespace game {

float AspectRatioFitter::_currectAspect = AspectRatioFitter::_standart;

void AspectRatioFitter::SetCurrentAspect() {
    // The platform never reports a zero-height screen; headless runs use a fixed size.
    _currectAspect =
        static_cast<float>(engine::Screen::Width()) / static_cast<float>(engine::Screen::Height());
}

float AspectRatioFitter::GetSizeToFit(float reliableSize) {
    SetCurrentAspect();
    if (_standart > _currectAspect) return _standart / _currectAspect * reliableSize;
    return reliableSize;
}

}  // namespace game
