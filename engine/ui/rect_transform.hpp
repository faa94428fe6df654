#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/matrix3x4.hpp"

namespace engine {

class Canvas;

// The UI layout of an object, next to its Transform (which stays its one placement): a
// rectangle placed in the parent's rectangle. Units are canvas units (reference pixels when the
// canvas scales with the screen), y up.
//
// - Anchors: two normalised points of the parent's rectangle; the rectangle stretches with the
//   span between them (equal anchors: a fixed size).
// - Pivot: the normalised point of its own rectangle that sits at the object's position.
// - Anchored position: the pivot's offset from the anchor reference point (the anchors'
//   span interpolated at the pivot).
// - Size delta: the size beyond the anchors' span.
//
// The Transform's local x and y are kept equal to anchored position + reference point; its z,
// rotation and scale are its own. Moving the Transform from elsewhere (SetPosition, SetParent,
// an animation of localPosition) is read back into the anchored position; a change of the
// parent's size moves the Transform at the next layout (every input and render step), a change
// made through this class at once. Should both change between two layouts, the Transform wins.
//
// Scene fields: "anchorMin", "anchorMax", "anchoredPosition", "sizeDelta", "pivot".
class RectTransform final : public Component {
    ENGINE_CLASS(RectTransform)
  public:
    Vector2 AnchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 a);
    Vector2 AnchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 a);
    // Changing the pivot keeps the anchored position: the rectangle moves around the pivot.
    Vector2 Pivot() const { return pivot_; }
    void SetPivot(Vector2 p);
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 p);
    // z is the Transform's local z.
    Vector3 AnchoredPosition3D() const;
    void SetAnchoredPosition3D(Vector3 p);
    Vector2 SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 s);

    // Its rectangle in its own space (the pivot at the origin).
    Rect GetRect() const;
    Vector2 RectSize() const;
    // The same for a parent rectangle of that size (the layout knows it).
    Rect RectIn(Vector2 parentSize) const;

    // The Transform's values (scale and rotation belong to it).
    Vector3 LocalScale() const { return GetTransform()->LocalScale(); }
    void SetLocalScale(Vector3 s) { GetTransform()->SetLocalScale(s); }
    Quaternion LocalRotation() const { return GetTransform()->LocalRotation(); }
    void SetLocalRotation(Quaternion q) { GetTransform()->SetLocalRotation(q); }
    Vector3 LocalEulerAngles() const { return GetTransform()->LocalEulerAngles(); }
    void SetLocalEulerAngles(Vector3 deg) { GetTransform()->SetLocalEulerAngles(deg); }
    Vector3 Position() const { return GetTransform()->Position(); }
    void SetPosition(Vector3 world) { GetTransform()->SetPosition(world); }

    // The parent's rect transform: null under a plain transform or at the top.
    RectTransform* ParentRect() const;
    // The nearest canvas on this object or above it.
    Canvas* GetCanvas() const;
    // Own space → screen pixels (lower-left origin), as of its canvas's last layout; without a
    // canvas, the world matrix.
    Matrix3x4 LocalToScreen() const;

    // For the canvas's layout: places the Transform in a parent rectangle of that size and
    // pivot.
    void ApplyLayout(Vector2 parentSize, Vector2 parentPivot);
    bool DrivenByCanvas() const { return drivenByCanvas_; }

    void Awake() override;

  private:
    friend class Canvas;
    Vector2 Reference(Vector2 parentSize, Vector2 parentPivot) const;
    void ParentFrame(Vector2& size, Vector2& pivot) const;
    // Reads a Transform moved from elsewhere back into the anchored position.
    void Adopt(Vector2 reference) const;
    // Before its fields are copied (instantiating a live object).
    void AdoptTransform();
    // Writes the Transform from the fields for a parent rectangle of that size and pivot.
    void Place(Vector2 parentSize, Vector2 parentPivot);
    template <class F>
    void Change(F&& change);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    mutable Vector2 anchoredPosition_;
    Vector2 sizeDelta_{100, 100};
    Vector2 pivot_{0.5f, 0.5f};
    mutable Vector2 lastLocal_;  // the local x, y this class last wrote or saw
    bool placed_ = false;
    bool drivenByCanvas_ = false;
};

}  // namespace engine
