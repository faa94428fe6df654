/*
 * Converts between the anchor-based layout fields and the Transform's local x and y, in both
 * directions. Place writes the Transform from the fields and records the result in lastLocal_;
 * Adopt compares the Transform with that record and takes a difference back into the anchored
 * position. Setters and later layouts run Adopt before Place, so a move made elsewhere isn't
 * overwritten. Until the first Place the fields alone count, and a rectangle driven by the canvas
 * skips both directions.
 */
#include "engine/ui/rect_transform.hpp"

#include "engine/core/game_object.hpp"
#include "engine/ui/canvas.hpp"

namespace engine {

ENGINE_REGISTER(RectTransform, "Engine.RectTransform", kComponentClassName);

void RectTransform::Reflect(ClassBuilder<RectTransform>& c) {
    c.Field("anchorMin", &RectTransform::anchorMin_);
    c.Field("anchorMax", &RectTransform::anchorMax_);
    c.Field("anchoredPosition", &RectTransform::anchoredPosition_);
    c.Field("sizeDelta", &RectTransform::sizeDelta_);
    c.Field("pivot", &RectTransform::pivot_);
    c.BeforeWrite(&RectTransform::AdoptTransform);
}

namespace {

Vector2 Mul(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}

}  // namespace

void RectTransform::Awake() {
    // A setter or the layout may have placed it already; placing again without Adopt would
    // overwrite a move made since.
    if (placed_ || drivenByCanvas_) return;
    Vector2 size, pivot;
    ParentFrame(size, pivot);
    Place(size, pivot);
}

RectTransform* RectTransform::ParentRect() const {
    Transform* p = GetTransform()->Parent();
    return p != nullptr ? p->GetGameObject()->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::GetCanvas() const {
    return GetGameObject()->GetComponentInParent<Canvas>();
}

void RectTransform::ParentFrame(Vector2& size, Vector2& pivot) const {
    if (const RectTransform* parent = ParentRect()) {
        size = parent->RectSize();
        pivot = parent->pivot_;
    } else {
        // The frame shrinks to a point at the origin, so Reference gives zero and the anchored
        // position equals the local position.
        size = Vector2::Zero();
        pivot = Vector2::Zero();
    }
}

// The anchors' span is interpolated at the own pivot, then measured from the parent's pivot, which
// is the origin of local positions. With a parent 200 wide with pivot 0.5, anchors 0 and 1 and an
// own pivot of 0.25, x is 200 * 0.25 - 0.5 * 200 = -50.
Vector2 RectTransform::Reference(Vector2 parentSize, Vector2 parentPivot) const {
    const Vector2 anchor = anchorMin_ + Mul(anchorMax_ - anchorMin_, pivot_);
    return Mul(parentSize, anchor) - Mul(parentPivot, parentSize);
}

// Const because getters call it too; it writes only the mutable members.
void RectTransform::Adopt(Vector2 reference) const {
    if (!placed_ || drivenByCanvas_) return;
    const Vector3 lp = GetTransform()->LocalPosition();
    if (lp.x != lastLocal_.x || lp.y != lastLocal_.y) {
        anchoredPosition_ = {lp.x - reference.x, lp.y - reference.y};
        lastLocal_ = {lp.x, lp.y};
    }
}

void RectTransform::AdoptTransform() {
    if (!placed_ || drivenByCanvas_) return;
    Vector2 size, pivot;
    ParentFrame(size, pivot);
    Adopt(Reference(size, pivot));
}

void RectTransform::Place(Vector2 parentSize, Vector2 parentPivot) {
    if (drivenByCanvas_) return;
    Transform* t = GetTransform();
    const Vector2 want = anchoredPosition_ + Reference(parentSize, parentPivot);
    const Vector3 lp = t->LocalPosition();
    if (lp.x != want.x || lp.y != want.y) t->SetLocalPosition({want.x, want.y, lp.z});
    // Recorded even when the Transform already matched, so the next Adopt sees no move.
    lastLocal_ = want;
    placed_ = true;
}

// The order matters: Adopt needs the reference point of the old anchors and pivot, which changing
// them shifts. Place then works out the new one. The parent's frame doesn't depend on this
// object's fields, so reading it once is enough.
template <class F>
void RectTransform::Change(F&& change) {
    Vector2 size, pivot;
    ParentFrame(size, pivot);
    Adopt(Reference(size, pivot));  // keep a move made on the Transform meanwhile
    change();
    Place(size, pivot);
}

void RectTransform::SetAnchorMin(Vector2 a) {
    Change([&] { anchorMin_ = a; });
}

void RectTransform::SetAnchorMax(Vector2 a) {
    Change([&] { anchorMax_ = a; });
}

void RectTransform::SetPivot(Vector2 p) {
    Change([&] { pivot_ = p; });
}

void RectTransform::SetAnchoredPosition(Vector2 p) {
    Change([&] { anchoredPosition_ = p; });
}

void RectTransform::SetSizeDelta(Vector2 s) {
    Change([&] { sizeDelta_ = s; });
}

Vector2 RectTransform::AnchoredPosition() const {
    if (placed_ && !drivenByCanvas_) {
        Vector2 size, pivot;
        ParentFrame(size, pivot);
        Adopt(Reference(size, pivot));
    }
    return anchoredPosition_;
}

Vector3 RectTransform::AnchoredPosition3D() const {
    const Vector2 a = AnchoredPosition();
    return {a.x, a.y, GetTransform()->LocalPosition().z};
}

void RectTransform::SetAnchoredPosition3D(Vector3 p) {
    SetAnchoredPosition({p.x, p.y});
    Transform* t = GetTransform();
    // Read after x and y were set, so writing z back keeps them.
    Vector3 lp = t->LocalPosition();
    if (lp.z != p.z) t->SetLocalPosition({lp.x, lp.y, p.z});
}

// Asks up the chain of parents, so the size is current without waiting for a layout. A
// canvas-driven rectangle ends the chain, as does one without a parent rectangle. Anchors 0 and 1
// in a parent 200 wide with a size delta of -20 give 180.
Vector2 RectTransform::RectSize() const {
    if (drivenByCanvas_) return sizeDelta_;
    Vector2 size, pivot;
    ParentFrame(size, pivot);
    return Mul(size, anchorMax_ - anchorMin_) + sizeDelta_;
}

Rect RectTransform::GetRect() const {
    const Vector2 s = RectSize();
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Rect RectTransform::RectIn(Vector2 parentSize) const {
    const Vector2 s =
        drivenByCanvas_ ? sizeDelta_ : Mul(parentSize, anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

void RectTransform::ApplyLayout(Vector2 parentSize, Vector2 parentPivot) {
    if (drivenByCanvas_) return;
    if (!placed_) {
        Place(parentSize, parentPivot);  // the fields are what counts before the first placing
        return;
    }
    // Uses the new parent frame: a moved Transform stays where it is, and its anchored position
    // becomes the distance from the new reference point. If only the parent changed, this does
    // nothing and Place moves the Transform.
    Adopt(Reference(parentSize, parentPivot));
    Place(parentSize, parentPivot);
}

Matrix3x4 RectTransform::LocalToScreen() const {
    const Transform* t = GetTransform();
    Canvas* canvas = GetCanvas();
    Canvas* root = canvas != nullptr ? canvas->RootCanvas() : nullptr;
    if (root == nullptr) return Matrix3x4::LocalToWorld(t);
    const Transform* rootT = root->GetTransform();
    Matrix3x4 m;
    // Each ancestor's matrix goes on the left, as its transform applies later. The walk stops
    // below the root canvas, where CanvasToScreen takes over.
    for (const Transform* x = t; x != nullptr && x != rootT; x = x->Parent()) {
        m = Matrix3x4::TRS(x->LocalPosition(), x->LocalRotation(), x->LocalScale()) * m;
    }
    return root->CanvasToScreen() * m;
}

}  // namespace engine
