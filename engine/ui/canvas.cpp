/*
 * Lays out a tree of UI objects, draws it and finds what lies under a screen point. Layout works
 * out the scale, size and matrices, places the root, and has Visit flatten the tree into a list
 * with parents before their children. Draw walks that list forwards and Raycast walks it
 * backwards, so what is drawn last is hit first. Both work from the latest Layout and skip
 * elements that have since died or been disabled.
 */
#include "engine/ui/canvas.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/canvas_scaler.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/ui_math.hpp"
#include "engine/ui/ui_module.hpp"

namespace engine {

ENGINE_REGISTER_ENUM(CanvasRenderMode, {CanvasRenderMode::ScreenSpaceOverlay, "ScreenSpaceOverlay"},
                     {CanvasRenderMode::ScreenSpaceCamera, "ScreenSpaceCamera"});
ENGINE_REGISTER(Canvas, "Engine.Canvas", kComponentClassName);

void Canvas::Reflect(ClassBuilder<Canvas>& c) {
    c.Field("renderMode", &Canvas::renderMode_);
    c.Field("worldCamera", &Canvas::worldCamera_);
    c.Field("planeDistance", &Canvas::planeDistance_);
    c.Field("sortingOrder", &Canvas::sortingOrder_);
}

Canvas::~Canvas() = default;

void Canvas::Awake() {
    if (GetComponent<RectTransform>() == nullptr) GetGameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    UiModule::Get().Register(this);
    // Laid out at once, so the matrices and the element list exist before the next layout pass. A
    // nested canvas is reached through its root's Visit instead.
    if (IsRootCanvas()) Layout(Engine::Current().ScreenWidth(), Engine::Current().ScreenHeight());
}

void Canvas::OnDisable() {
    ReleaseRenderers(true);
    if (UiModule* m = UiModule::Find()) m->Unregister(this);
}

Camera* Canvas::WorldCamera() const {
    if (Camera* c = worldCamera_.Get()) return c;
    return Camera::Main();
}

void Canvas::SetWorldCamera(Camera* camera) {
    worldCamera_ = camera;
}

bool Canvas::IsRootCanvas() const {
    const Transform* p = GetTransform()->Parent();
    return p == nullptr || p->GetGameObject()->GetComponentInParent<Canvas>() == nullptr;
}

// Climbs to the top without stopping at the first canvas found, so with several nested canvases
// the outermost wins; a canvas with none above it returns itself.
Canvas* Canvas::RootCanvas() {
    Canvas* root = this;
    for (Transform* p = GetTransform()->Parent(); p != nullptr; p = p->Parent()) {
        if (auto* c = p->GetGameObject()->GetComponent<Canvas>()) root = c;
    }
    return root;
}

Vector2 Canvas::ScreenToCanvasPoint(Vector2 screen) const {
    Vector2 local;
    if (!ui_math::ScreenToPlane(canvasToScreen_, screen, local)) return Vector2::Zero();
    // Local points are measured from the centre, canvas points from the lower-left corner. On a
    // 1920 x 1080 screen at scale 2 the size is 960 x 540, and screen (960, 540) becomes local (0,
    // 0), then (480, 270).
    return local + size_ * 0.5f;
}

Vector2 Canvas::CanvasToScreenPoint(Vector2 canvas) const {
    const Vector2 local = canvas - size_ * 0.5f;
    const Vector3 p = canvasToScreen_.MultiplyPoint({local.x, local.y, 0});
    return {p.x, p.y};
}

Vector3 Canvas::WorldToScreenPoint(Vector3 world) const {
    Camera* cam =
        renderMode_ == CanvasRenderMode::ScreenSpaceCamera ? WorldCamera() : Camera::Main();
    return cam != nullptr ? cam->WorldToScreenPoint(world) : world;
}

void Canvas::PlaceRoot(int width, int height) {
    Transform* t = GetTransform();
    auto* rt = GetComponent<RectTransform>();
    if (rt != nullptr) {
        rt->drivenByCanvas_ = true;
        rt->anchorMin_ = rt->anchorMax_ = Vector2::Zero();
        rt->pivot_ = {0.5f, 0.5f};
        rt->sizeDelta_ = size_;
        rt->anchoredPosition_ = Vector2::Zero();
    }
    // Without a camera the root stands at the screen's centre in pixel units; camera mode falls
    // back to this when no camera is found.
    Vector3 position{width * 0.5f, height * 0.5f, 0};
    Quaternion rotation = Quaternion::Identity();
    float scale = scaleFactor_;
    Camera* cam = renderMode_ == CanvasRenderMode::ScreenSpaceCamera ? WorldCamera() : nullptr;
    if (cam != nullptr) {
        const Transform* ct = cam->GetTransform();
        rotation = ct->Rotation();
        position = ct->Position() + ct->Forward() * planeDistance_;
        // The view is twice the half extent tall at the plane, so this is world units per pixel. A
        // half height of 5 on 1000 pixels at scale 2 gives 2 * 10 / 1000 = 0.02.
        scale *= 2 * cam->HalfExtentsAt(planeDistance_).y / static_cast<float>(height);
    }
    const Vector3 s{scale, scale, scale};
    // Without a parent, local and world placement are the same, so the values can be compared and
    // an unmoved canvas leaves its transform untouched. Under a parent the world placement is set
    // on each layout.
    if (t->Parent() == nullptr) {
        const Vector3 lp = t->LocalPosition();
        if (lp.x != position.x || lp.y != position.y || lp.z != position.z)
            t->SetLocalPosition(position);
        if (t->LocalRotation() != rotation) t->SetLocalRotation(rotation);
    } else {
        t->SetPosition(position);
        t->SetRotation(rotation);
    }
    const Vector3 ls = t->LocalScale();
    if (ls.x != s.x || ls.y != s.y || ls.z != s.z) t->SetLocalScale(s);
}

void Canvas::Layout(int width, int height) {
    // At least one pixel each way, since PlaceRoot divides by the height.
    width = std::max(1, width);
    height = std::max(1, height);
    layoutWidth_ = width;
    layoutHeight_ = height;
    auto* scaler = GetComponent<CanvasScaler>();
    scaleFactor_ =
        scaler != nullptr && scaler->Enabled() ? scaler->ComputeScaleFactor(width, height) : 1.0f;
    size_ = {width / scaleFactor_, height / scaleFactor_};
    canvasToScreen_ =
        ui_math::Translation(width * 0.5f, height * 0.5f) * ui_math::Scale(scaleFactor_);
    PlaceRoot(width, height);
    // Must follow PlaceRoot, which may just have moved the transform. The product takes a world
    // point back into the root's local space and from there to pixels; Draw needs it for
    // renderers.
    Matrix3x4 rootToWorld = Matrix3x4::LocalToWorld(GetTransform()), worldToRoot;
    ui_math::Invert(rootToWorld, worldToRoot);
    worldToScreen_ = canvasToScreen_ * worldToRoot;

    elements_.clear();
    seenRenderers_.clear();
    const Transform* t = GetTransform();
    if (auto* g = GetComponent<Graphic>(); g != nullptr && g->IsActiveAndEnabled()) {
        elements_.push_back(
            {g, nullptr, canvasToScreen_, {-size_.x * 0.5f, -size_.y * 0.5f, size_.x, size_.y}});
    }
    for (Transform* child : t->Children()) Visit(child, canvasToScreen_, size_, {0.5f, 0.5f});
    // Runs after the walk, when the list of renderers seen in this pass is complete.
    ReleaseRenderers(false);
}

void Canvas::Visit(Transform* t, const Matrix3x4& parentToScreen, Vector2 parentSize,
                   Vector2 parentPivot) {
    GameObject* go = t->GetGameObject();
    // Returning here drops the whole subtree, as does a disabled nested canvas below. An enabled
    // nested canvas is walked like any other object, so its elements join this list.
    if (!go->ActiveSelf() || !go->IsAlive()) return;
    if (auto* nested = go->GetComponent<Canvas>(); nested != nullptr && !nested->Enabled()) return;
    auto* rt = go->GetComponent<RectTransform>();
    Vector2 size, pivot;
    Rect rect;
    if (rt != nullptr) {
        rt->drivenByCanvas_ = false;
        rt->ApplyLayout(parentSize, parentPivot);
        rect = rt->RectIn(parentSize);
        size = {rect.width, rect.height};
        pivot = rt->Pivot();
    }
    // Built from local transforms down from the canvas-to-screen matrix, so graphics land in
    // pixels wherever PlaceRoot has put the root in the world.
    const Matrix3x4 M =
        parentToScreen * Matrix3x4::TRS(t->LocalPosition(), t->LocalRotation(), t->LocalScale());
    if (auto* g = go->GetComponent<Graphic>(); g != nullptr && g->IsActiveAndEnabled()) {
        elements_.push_back({g, nullptr, M, rect});
    }
    if (auto* s = go->GetComponent<Selectable>()) s->UpdateTint();
    if (auto* r = go->GetComponent<Renderer>(); r != nullptr && r->IsActiveAndEnabled()) {
        r->SetDrawnByOverlay(true);
        seenRenderers_.emplace_back(r);
        // Unlike a graphic, a renderer gets its world matrix; Draw supplies the step to the screen
        // through the context's space. The overlay flag set above stays until ReleaseRenderers
        // takes it back.
        elements_.push_back({nullptr, r, Matrix3x4::LocalToWorld(t), {}});
    }
    for (Transform* child : t->Children()) Visit(child, M, size, pivot);
}

// Takes the overlay flag back from renderers this canvas no longer draws. If the last pass had A
// and B and this one has B and C, A is released and the list becomes B and C. With `all` set, the
// remembered renderers are released and both lists emptied.
void Canvas::ReleaseRenderers(bool all) {
    for (auto& h : renderers_) {
        Renderer* r = h.Get();
        if (r == nullptr) continue;
        const bool seen =
            !all && std::any_of(seenRenderers_.begin(), seenRenderers_.end(),
                                [r](const Handle<Renderer>& s) { return s.Raw() == r; });
        if (!seen) r->SetDrawnByOverlay(false);
    }
    if (all) {
        renderers_.clear();
        seenRenderers_.clear();
    } else {
        renderers_ = seenRenderers_;
    }
}

void Canvas::Draw(DrawContext& ctx, int width, int height) {
    UiDrawContext ui;
    ui.draw = &ctx;
    ui.module = &UiModule::Get();
    ui.canvas = this;
    ui.scaleFactor = scaleFactor_;
    ui.targetWidth = width;
    ui.targetHeight = height;
    for (const Element& e : elements_) {
        if (e.graphic != nullptr) {
            if (!e.graphic->IsAlive() || !e.graphic->IsActiveAndEnabled()) continue;
            e.graphic->Populate(ui, e.matrix, e.rect);
        } else if (e.renderer != nullptr && e.renderer->IsAlive() &&
                   e.renderer->IsActiveAndEnabled()) {
            // The space is put back afterwards, or the graphics that follow would inherit the
            // renderer's world-to-screen step.
            const Matrix3x4 keep = ctx.space;
            ctx.space = worldToScreen_;
            e.renderer->Collect(ctx, e.matrix);
            ctx.space = keep;
        }
        // Keeps one element's geometry out of the next one's item. It is also reached after a
        // renderer that has closed its own items, as TilemapRenderer does.
        ctx.list->EndItem();
    }
}

GameObject* Canvas::Raycast(Vector2 screen) const {
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
        // Renderer elements have no graphic and so are passed over; a graphic that is not a
        // raycast target lets the search go on to what lies beneath it.
        Graphic* g = it->graphic;
        if (g == nullptr || !g->IsAlive() || !g->IsActiveAndEnabled() || !g->RaycastTarget())
            continue;
        if (g->Raycast(screen, it->matrix, it->rect)) return g->GetGameObject();
    }
    return nullptr;
}

void Canvas::ForceUpdateCanvases() {
    if (UiModule* m = UiModule::Find()) m->LayoutAll();
}

}  // namespace engine
