/*
 * Connects the registered canvases to input and drawing. RootCanvases() filters and sorts the
 * handles anew on each call, and layout, drawing and hit testing all work from its result. Drawing
 * walks it forwards and hit testing backwards, so the canvas painted last is hit first. Input()
 * and DrawOverlay() both lay out, possibly for different sizes, which is why Input() lays out for
 * the screen again before it sends events.
 */
#include "engine/ui/ui_module.hpp"

#include <algorithm>

#include "engine/input/input_module.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_module.hpp"
#include "engine/ui/canvas.hpp"

namespace engine {

UiModule::UiModule() = default;
// The render module goes first at shutdown (it was installed first), so nothing is unhooked here.
UiModule::~UiModule() = default;

UiModule& UiModule::Get() {
    Engine& e = Engine::Current();
    if (auto* m = e.GetModule<UiModule>()) return *m;
    RenderModule& render = RenderModule::Get();
    InputModule::Get();
    UiModule* m = e.AddModule(std::make_unique<UiModule>());
    // Reached only when the module was not installed yet, so the overlay is added once per engine.
    render.AddOverlay(m);
    m->overlayAdded_ = true;
    return *m;
}

UiModule* UiModule::Find() {
    Engine* e = Engine::CurrentOrNull();
    return e != nullptr ? e->GetModule<UiModule>() : nullptr;
}

void UiModule::Register(Canvas* canvas) {
    for (auto& h : canvases_) {
        if (h.Raw() == canvas) return;
    }
    canvases_.emplace_back(canvas);
}

void UiModule::Unregister(Canvas* canvas) {
    // Empty handles are swept out in the same pass.
    std::erase_if(canvases_, [canvas](const Handle<Canvas>& h) { return h.Raw() == canvas || !h; });
}

std::vector<Canvas*> UiModule::RootCanvases() const {
    std::vector<Canvas*> out;
    for (auto& h : canvases_) {
        Canvas* c = h.Get();
        if (c != nullptr && c->IsActiveAndEnabled() && c->IsRootCanvas()) out.push_back(c);
    }
    // Stable, so canvases with equal sorting order keep their registration order from frame to
    // frame.
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->SortingOrder() < b->SortingOrder(); });
    return out;
}

void UiModule::LayoutAll(int width, int height) {
    // One unusable side replaces both: (0, 600) lays out for the full screen size.
    if (width <= 0 || height <= 0) {
        width = Engine::Current().ScreenWidth();
        height = Engine::Current().ScreenHeight();
    }
    for (Canvas* c : RootCanvases()) c->Layout(width, height);
}

GameObject* UiModule::RaycastTop(Vector2 screen) const {
    auto roots = RootCanvases();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        if (GameObject* hit = (*it)->Raycast(screen)) return hit;
    }
    return nullptr;
}

void UiModule::Input() {
    LayoutAll();
    events_.Process(*this);
}

void UiModule::DrawOverlay(DrawContext& ctx, int targetWidth, int targetHeight) {
    for (Canvas* c : RootCanvases()) {
        c->Layout(targetWidth, targetHeight);
        c->Draw(ctx, targetWidth, targetHeight);
    }
}

void UiModule::Render() {
    // The idle limit of the cached copies therefore counts render steps.
    effects_.EndFrame();
}

}  // namespace engine
