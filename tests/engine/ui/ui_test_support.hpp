/*
 * Gives UI tests ways to build rects and images, to read colours back from a drawn frame, and to
 * log pointer events as text. Screen points count from the lower left throughout, and PixelAt is
 * the one place that converts them to texture rows. The recorder writes into a vector that the
 * test owns, so several recorders can share one log and show the order of events between objects.
 */
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/pointer_handlers.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine::ui_test {

// The pixel of a frame at a screen point (pixels from the lower left).
inline Color PixelAt(const Texture& frame, Vector2 screen) {
    // Floor rounds down below zero too: -0.5 becomes -1, where a plain cast would give column 0.
    const int x = static_cast<int>(std::floor(screen.x));
    // Texture rows run from the top. In a frame 600 high, screen y 0 reads row 599 and y 599 reads
    // row 0.
    const int y = frame.Height() - 1 - static_cast<int>(std::floor(screen.y));
    return frame.GetPixel(x, y);
}

inline bool Near(Color a, Color b, float tolerance = 0.04f) {
    // Alpha is left out of the comparison. The default tolerance of 0.04 is about 10 steps of an
    // 8-bit channel.
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance;
}

inline std::string Describe(Color c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ")";
}

// Pixels in a screen rectangle brighter than `level` on any channel.
inline int LitPixels(const Texture& frame, Rect screen, float level = 0.5f) {
    int n = 0;
    // The far edges are excluded: x 10 with width 5 covers columns 10 to 14.
    for (int y = static_cast<int>(screen.y); y < static_cast<int>(screen.y + screen.height); ++y) {
        for (int x = static_cast<int>(screen.x); x < static_cast<int>(screen.x + screen.width);
             ++x) {
            Color c = PixelAt(frame, {static_cast<float>(x), static_cast<float>(y)});
            if (c.r > level || c.g > level || c.b > level) ++n;
        }
    }
    return n;
}

// A UI object with a rect transform under `parent`.
inline GameObject* MakeRect(Transform* parent, const std::string& name, Vector2 anchored,
                            Vector2 size, Vector2 anchor = {0.5f, 0.5f}) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetParent(parent, false);
    auto* rt = go->AddComponent<RectTransform>();
    // With both anchors on one point the rect doesn't stretch with its parent, so sizeDelta is its
    // actual size.
    rt->SetAnchorMin(anchor);
    rt->SetAnchorMax(anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(anchored);
    return go;
}

inline Image* MakeImage(Transform* parent, const std::string& name, Vector2 anchored, Vector2 size,
                        Color color) {
    GameObject* go = MakeRect(parent, name, anchored, size);
    auto* image = go->AddComponent<Image>();
    image->SetColor(color);
    return image;
}

// Writes every pointer event it gets as "<object>:<event>".
class PointerRecorder : public ScriptComponent,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IPointerClickHandler,
                        public IPointerEnterHandler,
                        public IPointerExitHandler,
                        public IBeginDragHandler,
                        public IDragHandler,
                        public IEndDragHandler {
  public:
    // The log is borrowed and must outlive the recorder.
    explicit PointerRecorder(std::vector<std::string>* log) : log_(log) {}
    void OnPointerDown(PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(PointerEventData& e) override { Note("up", e); }
    void OnPointerClick(PointerEventData& e) override { Note("click", e); }
    void OnPointerEnter(PointerEventData& e) override { Note("enter", e); }
    void OnPointerExit(PointerEventData& e) override { Note("exit", e); }
    void OnBeginDrag(PointerEventData& e) override { Note("begin", e); }
    void OnDrag(PointerEventData& e) override {
        Note("drag", e);
        // Holds the delta of the latest drag event only; begin and end leave it alone.
        lastDelta = e.delta;
    }
    void OnEndDrag(PointerEventData& e) override { Note("end", e); }

    Vector2 lastDelta;

  private:
    void Note(const char* what, const PointerEventData& e) {
        // Mouse events carry no suffix, while pointer 2 pressing object A gives "A:down#2".
        std::string id =
            e.pointerId == PointerEventData::kMouseId ? "" : "#" + std::to_string(e.pointerId);
        log_->push_back(GetGameObject()->Name() + ":" + what + id);
    }
    std::vector<std::string>* log_;
};

}  // namespace engine::ui_test
