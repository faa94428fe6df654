#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/texture.hpp"

namespace engine {

// The two UI material effects. Both run in software on the textures the images draw with.
//
// "Custom/UI-Saturated": "_Brightness" multiplies the image's colour (above 1 brightens, as on
// any material) and "_Saturation" scales its saturation (1, the value when unset: as drawn;
// 0: grey; above 1: stronger colours).
//
// "Custom/TutorialMask": the image covers its rectangle in its colour (the darkening) except
// for up to two round spots, at the world positions "_FirstPosition" and "_SecondPosition"
// (x, y), each with a radius of "_ChangePoint1" / "_ChangePoint2" world units (1.1 open, 2 a
// larger spot, 0 closed). A spot is clear within three quarters of its radius and fades to the
// full darkening at its edge. World positions reach the screen through the canvas
// (Canvas::WorldToScreenPoint). The image's sprite is not sampled.
inline constexpr const char* kUiSaturatedShader = "Custom/UI-Saturated";
inline constexpr const char* kTutorialMaskShader = "Custom/TutorialMask";

class UiEffects {
  public:
    // A spot of the mask in target pixels (lower-left origin).
    struct Spot {
        Vector2 center;
        float radius = 0;
    };

    // A copy of `source` with its saturation scaled, made once per source version and amount
    // and kept while it is used; `source` itself when the amount is 1.
    const Texture* Saturated(const std::shared_ptr<Texture>& source, float saturation);
    static Color Saturate(Color c, float saturation);

    // Paints the mask of a rectangle of target pixels (lower-left corner `origin`, `size`) into
    // `mask` at the mask's own resolution: white, transparent inside the spots.
    static void PaintMask(Texture& mask, Vector2 origin, Vector2 size,
                          const std::vector<Spot>& spots);

    // Drops the copies not used for a while and those whose source is gone.
    void EndFrame();
    std::size_t CachedCount() const { return cache_.size(); }

  private:
    struct Entry {
        std::weak_ptr<Texture> source;
        const Texture* sourceRaw = nullptr;
        std::uint64_t version = 0;
        int amount = 0;  // saturation × 256
        std::shared_ptr<Texture> copy;
        int idleFrames = 0;
    };
    std::vector<Entry> cache_;
};

}  // namespace engine
