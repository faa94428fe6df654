#pragma once

#include "engine/render/draw_list.hpp"

namespace engine {

// Something drawn over the world after all cameras (the UI). It adds its triangles to
// ctx.list in drawing order, positions in target pixels from the lower-left corner;
// ctx.worldPass is false, so materials are not lit. Overlays draw in ascending OverlayOrder().
class RenderOverlay {
  public:
    virtual ~RenderOverlay() = default;
    virtual void DrawOverlay(DrawContext& ctx, int targetWidth, int targetHeight) = 0;
    virtual int OverlayOrder() const { return 0; }
};

}  // namespace engine
