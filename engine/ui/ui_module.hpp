#pragma once

#include <memory>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"
#include "engine/render/render_overlay.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/font_library.hpp"
#include "engine/ui/ui_effects.hpp"

namespace engine {

class Canvas;

// The UI of one engine: its canvases, the pointer events, the fonts and the effect textures.
//
// At the input step (after the input module's) every root canvas is laid out for the screen and
// the pointer events of the frame are sent; they flow whatever the time scale. At the render
// step the canvases are laid out again for the target being drawn and drawn over the world, as
// one overlay of the render module, in ascending sorting order.
class UiModule : public EngineModule, public RenderOverlay {
  public:
    UiModule();
    ~UiModule() override;

    // The current engine's module, installed on first use (after the render and input modules,
    // so that its input step sees the frame's input).
    static UiModule& Get();
    static UiModule* Find();

    void Register(Canvas* canvas);
    void Unregister(Canvas* canvas);
    // Enabled root canvases in drawing order.
    std::vector<Canvas*> RootCanvases() const;

    // Lays out every root canvas for a target of that size (0: the screen).
    void LayoutAll(int width = 0, int height = 0);
    // The object of the topmost raycast target under a screen point (pixels from the lower
    // left), as of the last layout; null when none.
    GameObject* RaycastTop(Vector2 screen) const;

    EventSystem& Events() { return events_; }
    FontLibrary& Fonts() { return fonts_; }
    UiEffects& Effects() { return effects_; }

    void Input() override;
    void DrawOverlay(DrawContext& ctx, int targetWidth, int targetHeight) override;
    void Render() override;

  private:
    std::vector<Handle<Canvas>> canvases_;
    EventSystem events_;
    FontLibrary fonts_;
    UiEffects effects_;
    bool overlayAdded_ = false;
};

}  // namespace engine
