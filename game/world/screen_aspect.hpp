#pragma once

namespace game {

// Enlarges an orthographic size for screens narrower than 16:9, so that they see at least the
// width that 16:9 shows at that size.
class AspectRatioFitter {
  public:
    // The size that shows at least the 16:9 width of `reliableSize` on the current screen.
    static float GetSizeToFit(float reliableSize);
    // Measures the screen's width / height.
    static void SetCurrentAspect();
    static float CurrentAspect() { return _currectAspect; }

  private:
    static constexpr float _standart = 16.0f / 9.0f;
    static float _currectAspect;
};

}  // namespace game
