/*
 * Converts points between world, camera, viewport and screen space for one camera, and keeps it
 * registered with the render module while enabled. World points go through WorldToCamera, are
 * divided by the half extents at their depth, then scaled into PixelRect; the screen-to-world path
 * undoes these steps in reverse. Results depend on the current target size, so the same point can
 * map differently while an offscreen image is drawn.
 */
#include "engine/render/camera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/render_module.hpp"

namespace engine {

ENGINE_REGISTER_ENUM(CameraClearFlags, {CameraClearFlags::SolidColor, "SolidColor"},
                     {CameraClearFlags::DepthOnly, "DepthOnly"},
                     {CameraClearFlags::Nothing, "Nothing"});
ENGINE_REGISTER(Camera, "Engine.Camera", kComponentClassName);

void Camera::Reflect(ClassBuilder<Camera>& c) {
    c.Field("orthographic", &Camera::orthographic_);
    c.Field("orthographicSize", &Camera::orthographicSize_);
    c.Field("fieldOfView", &Camera::fieldOfView_);
    c.Field("nearClipPlane", &Camera::nearClip_);
    c.Field("farClipPlane", &Camera::farClip_);
    c.Field("rect", &Camera::rect_);
    c.Field("depth", &Camera::depth_);
    c.Field("backgroundColor", &Camera::backgroundColor_);
    c.Field("clearFlags", &Camera::clearFlags_);
    c.Field("cullingMask", &Camera::cullingMask_);
}

Camera::Camera() = default;
Camera::~Camera() = default;

void Camera::OnEnable() {
    RenderModule::Get().Register(this);
}
void Camera::OnDisable() {
    // Find may give null, in which case there is no list left to leave; OnEnable uses Get because
    // it needs the module.
    if (RenderModule* m = RenderModule::Find()) m->Unregister(this);
}

Camera* Camera::Main() {
    RenderModule* m = RenderModule::Find();
    return m != nullptr ? m->MainCamera() : nullptr;
}

std::vector<Camera*> Camera::AllCameras() {
    RenderModule* m = RenderModule::Find();
    return m != nullptr ? m->Cameras() : std::vector<Camera*>{};
}

void Camera::TargetSize(int& width, int& height) {
    RenderModule* m = RenderModule::Find();
    // An active drawing target wins over the screen. The lower bound of 1 below keeps a zero-sized
    // screen from emptying the viewport.
    if (m != nullptr && m->DrawingTargetSize(width, height)) return;
    Engine* e = Engine::CurrentOrNull();
    width = e != nullptr ? std::max(1, e->ScreenWidth()) : 1920;
    height = e != nullptr ? std::max(1, e->ScreenHeight()) : 1080;
}

Rect Camera::PixelRect() const {
    int w, h;
    TargetSize(w, h);
    // Both edges are clamped, not the width, so a rect partly off the target is cut: x = -0.25
    // with width 0.5 on 1920 pixels gives 0 to 480.
    float x0 = std::clamp(rect_.x, 0.0f, 1.0f), y0 = std::clamp(rect_.y, 0.0f, 1.0f);
    float x1 = std::clamp(rect_.x + rect_.width, 0.0f, 1.0f),
          y1 = std::clamp(rect_.y + rect_.height, 0.0f, 1.0f);
    return Rect(x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h);
}

int Camera::PixelWidth() const {
    return static_cast<int>(std::lround(PixelRect().width));
}
int Camera::PixelHeight() const {
    return static_cast<int>(std::lround(PixelRect().height));
}

float Camera::Aspect() const {
    Rect r = PixelRect();
    // An empty viewport has no ratio; 1 avoids dividing by zero.
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix3x4 Camera::CameraToWorld() const {
    const Transform* t = GetTransform();
    return Matrix3x4::TRS(t->Position(), t->Rotation(), Vector3::One());
}

Matrix3x4 Camera::WorldToCamera() const {
    const Transform* t = GetTransform();
    Quaternion inv = Quaternion::Inverse(t->Rotation());
    // The inverse of rotating and then moving by t is the inverse rotation followed by a move of
    // inv * -t. This holds because CameraToWorld uses unit scale.
    Vector3 p = inv * (-t->Position());
    return Matrix3x4::TRS(p, inv, Vector3::One());
}

Vector2 Camera::HalfExtentsAt(float distance) const {
    // Perspective grows with distance: a 60 degree field of view at distance 10 gives a half
    // height of about 5.77. At or behind the camera it is 0.
    float halfH = orthographic_
                      ? orthographicSize_
                      : std::max(distance, 0.0f) * std::tan(fieldOfView_ * 0.5f * kDeg2Rad);
    return {halfH * Aspect(), halfH};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 c = WorldToCamera().MultiplyPoint(world);
    Vector2 half = HalfExtentsAt(c.z);
    // Reached in perspective for points at or behind the camera, which would otherwise divide by
    // zero; they map to the centre and keep their z.
    if (half.x == 0 || half.y == 0) return {0.5f, 0.5f, c.z};
    // Maps -half..half to 0..1: with half.x = 10, a camera-space x of 5 becomes 0.75.
    return {c.x / half.x * 0.5f + 0.5f, c.y / half.y * 0.5f + 0.5f, c.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    Vector2 half = HalfExtentsAt(v.z);
    Vector3 c{(v.x - 0.5f) * 2 * half.x, (v.y - 0.5f) * 2 * half.y, v.z};
    return CameraToWorld().MultiplyPoint(c);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Rect r = PixelRect();
    Vector3 v = WorldToViewportPoint(world);
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Rect r = PixelRect();
    // A viewport without width or height has no position to recover, so its centre is used.
    float vx = r.width > 0 ? (screen.x - r.x) / r.width : 0.5f;
    float vy = r.height > 0 ? (screen.y - r.y) / r.height : 0.5f;
    return ViewportToWorldPoint({vx, vy, screen.z});
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    Matrix3x4 toWorld = CameraToWorld();
    if (orthographic_) {
        Vector3 origin = ScreenToWorldPoint({screen.x, screen.y, nearClip_});
        return Ray(origin, toWorld.MultiplyVector(Vector3::Forward()));
    }
    Vector3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClip_});
    Vector3 eye = GetTransform()->Position();
    // Perspective rays spread from the eye, so the direction differs per pixel, while the origin
    // still lies on the near plane.
    return Ray(nearPoint, nearPoint - eye);
}

}  // namespace engine
