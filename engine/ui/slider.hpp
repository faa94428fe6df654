#pragma once

#include "engine/core/designer_event.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/selectable.hpp"

namespace engine {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between a minimum and a maximum (whole numbers when asked), set by pressing and
// dragging along the control or from code. Every change of the value raises
// `onValueChanged(value)`, also when code sets it (SetValueWithoutNotify does not); setting the
// value it already has raises nothing.
//
// Shown through two optional rect transforms: the fill rectangle spans from the start of its
// parent to the value (a filled image fills instead), and the handle stands at the value. The
// pointer's position along the handle's parent (else the fill's parent, else the slider's own
// rectangle) gives the value.
//
// Scene fields: "minValue", "maxValue", "wholeNumbers", "value", "direction", "fillRect",
// "handleRect", "onValueChanged" and the selectable's.
class Slider : public Selectable, public IDragHandler {
    ENGINE_CLASS(Slider)
  public:
    float MinValue() const { return minValue_; }
    void SetMinValue(float v);
    float MaxValue() const { return maxValue_; }
    void SetMaxValue(float v);
    bool WholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool on);
    float Value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    // The value's place in [0, 1] between minimum and maximum.
    float NormalizedValue() const;
    void SetNormalizedValue(float n);
    SliderDirection Direction() const { return direction_; }
    void SetDirection(SliderDirection d);
    RectTransform* FillRect() const { return fillRect_.Get(); }
    void SetFillRect(RectTransform* r);
    RectTransform* HandleRect() const { return handleRect_.Get(); }
    void SetHandleRect(RectTransform* r);
    DesignerEvent<float>& OnValueChanged() { return onValueChanged_; }

    // Places the fill and the handle for the value.
    void UpdateVisuals();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEnable() override;

  private:
    void Set(float v, bool notify);
    float ClampValue(float v) const;
    void UpdateDrag(const PointerEventData& eventData);
    void AfterRead();

    float minValue_ = 0;
    float maxValue_ = 1;
    bool wholeNumbers_ = false;
    float value_ = 0;
    SliderDirection direction_ = SliderDirection::LeftToRight;
    Handle<RectTransform> fillRect_;
    Handle<RectTransform> handleRect_;
    DesignerEvent<float> onValueChanged_;
};

}  // namespace engine
