/*
 * Keeps a value in its range, shows it through the anchors of the fill and the handle, and turns
 * pointer positions back into values. A press or drag becomes a share from 0 to 1 in UpdateDrag,
 * then passes through SetNormalizedValue to Set, which clamps, stores, redraws and notifies.
 * Reading the fields and enabling clamp the value without Set, so they raise no event.
 */
#include "engine/ui/slider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/rect_transform_utility.hpp"

namespace engine {

ENGINE_REGISTER_ENUM(SliderDirection, {SliderDirection::LeftToRight, "LeftToRight"},
                     {SliderDirection::RightToLeft, "RightToLeft"},
                     {SliderDirection::BottomToTop, "BottomToTop"},
                     {SliderDirection::TopToBottom, "TopToBottom"});
ENGINE_REGISTER(Slider, "Engine.Slider", "Engine.Selectable");

void Slider::Reflect(ClassBuilder<Slider>& c) {
    c.Field("minValue", &Slider::minValue_);
    c.Field("maxValue", &Slider::maxValue_);
    c.Field("wholeNumbers", &Slider::wholeNumbers_);
    c.Field("value", &Slider::value_);
    c.Field("direction", &Slider::direction_);
    c.Field("fillRect", &Slider::fillRect_);
    c.Field("handleRect", &Slider::handleRect_);
    c.Field("onValueChanged", &Slider::onValueChanged_);
    c.AfterRead(&Slider::AfterRead);
}

namespace {

bool Vertical(SliderDirection d) {
    return d == SliderDirection::BottomToTop || d == SliderDirection::TopToBottom;
}
bool Reversed(SliderDirection d) {
    return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
}

}  // namespace

float Slider::ClampValue(float v) const {
    // NaN would pass through the clamp unchanged, so anything not finite becomes the minimum.
    if (!std::isfinite(v)) v = minValue_;
    // std::clamp needs its low bound first, so a minimum above the maximum is sorted here.
    const float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers_) v = std::round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    const float clamped = ClampValue(v);
    // Compared after clamping: setting 5 on a slider already at its maximum of 1 raises nothing.
    if (clamped == value_) return;
    // Stored and shown before the event, so a listener that reads the slider sees the new value.
    value_ = clamped;
    UpdateVisuals();
    if (notify) onValueChanged_.Invoke(value_);
}

void Slider::SetMinValue(float v) {
    minValue_ = v;
    Set(value_, true);
    // Set returns early when the value still fits, yet its place in the range has moved. With
    // value 5 and maximum 10, raising the minimum from 0 to 4 moves the handle from 0.5 to 1/6.
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    maxValue_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool on) {
    wholeNumbers_ = on;
    Set(value_, true);
}

void Slider::SetDirection(SliderDirection d) {
    direction_ = d;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* r) {
    fillRect_ = r;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* r) {
    handleRect_ = r;
    UpdateVisuals();
}

float Slider::NormalizedValue() const {
    if (minValue_ == maxValue_) return 0;
    // Also works with the minimum above the maximum, as both differences change sign: value 4
    // between 10 and 0 gives -6 / -10 = 0.6.
    return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) {
    // Keeps the current value, where ClampValue would fall back to the minimum.
    if (!std::isfinite(n)) return;
    SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(n, 0.0f, 1.0f));
}

void Slider::AfterRead() {
    // Corrects only the number; OnEnable places the fill and the handle.
    value_ = ClampValue(value_);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    value_ = ClampValue(value_);
    UpdateVisuals();
}

// Sets anchors only, so both parts follow a resized parent by layout alone. At n = 0.3 a
// left-to-right fill spans 0 to 0.3 and a right-to-left one 0.7 to 1; the handle has both anchors
// at 0.3 or 0.7 along the axis and spans 0 to 1 across it.
void Slider::UpdateVisuals() {
    const int axis = Vertical(direction_) ? 1 : 0;
    const bool reversed = Reversed(direction_);
    const float n = NormalizedValue();
    if (RectTransform* fill = fillRect_.Get()) {
        Vector2 lo = Vector2::Zero(), hi = Vector2::One();
        auto* image = fill->GetComponent<Image>();
        // The fill amount already shows the value, so the anchors keep the full span; narrowing
        // them too would apply it twice.
        if (image != nullptr && image->Type() == ImageType::Filled) {
            image->SetFillAmount(n);
        } else if (reversed) {
            (axis == 0 ? lo.x : lo.y) = 1 - n;
        } else {
            (axis == 0 ? hi.x : hi.y) = n;
        }
        fill->SetAnchorMin(lo);
        fill->SetAnchorMax(hi);
    }
    if (RectTransform* handle = handleRect_.Get()) {
        Vector2 lo = Vector2::Zero(), hi = Vector2::One();
        const float at = reversed ? 1 - n : n;
        (axis == 0 ? lo.x : lo.y) = at;
        (axis == 0 ? hi.x : hi.y) = at;
        handle->SetAnchorMin(lo);
        handle->SetAnchorMax(hi);
    }
}

void Slider::UpdateDrag(const PointerEventData& eventData) {
    const RectTransform* area = nullptr;
    if (RectTransform* h = handleRect_.Get()) area = h->ParentRect();
    if (area == nullptr) {
        if (RectTransform* f = fillRect_.Get()) area = f->ParentRect();
    }
    if (area == nullptr) area = GetComponent<RectTransform>();
    if (area == nullptr) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(area, eventData.position, local))
        return;
    const Rect r = area->GetRect();
    const int axis = Vertical(direction_) ? 1 : 0;
    const float extent = axis == 0 ? r.width : r.height;
    // Written as a negation so that NaN returns here along with zero and negative sizes.
    if (!(extent > 0)) return;
    // Both local and r are measured from the pivot. For a width of 200 and pivot 0.5, r.x is -100,
    // so a point at 50 gives 150 / 200 = 0.75, or 0.25 when reversed.
    float t = std::clamp(((axis == 0 ? local.x - r.x : local.y - r.y)) / extent, 0.0f, 1.0f);
    if (Reversed(direction_)) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (!IsInteractable()) return;
    eventData.useDragThreshold = false;  // follow the pointer from its first motion
    UpdateDrag(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
    // Asked on each motion, so switching the control off during a drag stops it.
    if (IsInteractable()) UpdateDrag(eventData);
}

}  // namespace engine
