#pragma once

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ray.hpp"
#include "engine/core/registry.hpp"
#include "engine/render/matrix3x4.hpp"

namespace engine {

enum class CameraClearFlags { SolidColor, DepthOnly, Nothing };

// A view of the world. It looks along its +z axis: smaller z is nearer the viewer. The view
// follows the camera's world position and rotation (scale is ignored).
//
// Units: screen points are pixels from the lower-left corner of the target (the window, or the
// offscreen image while it is drawn); z of a screen point is the distance in front of the
// camera in world units. The viewport `rect` is normalised (0..1) over the target.
// Orthographic: the view is 2 × size high and 2 × size × aspect wide. Perspective: the
// vertical field of view in degrees.
//
// Cameras draw in ascending depth; the main camera is the first active, enabled camera on an
// object tagged "MainCamera".
//
// Scene fields: "orthographic", "orthographicSize", "fieldOfView", "nearClipPlane",
// "farClipPlane", "rect", "depth", "backgroundColor", "clearFlags", "cullingMask".
class Camera : public Component {
    ENGINE_CLASS(Camera)
  public:
    Camera();
    ~Camera() override;

    static Camera* Main();
    // Active enabled cameras in drawing order.
    static std::vector<Camera*> AllCameras();

    bool Orthographic() const { return orthographic_; }
    void SetOrthographic(bool o) { orthographic_ = o; }
    float OrthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float s) { orthographicSize_ = s; }
    float FieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
    float NearClipPlane() const { return nearClip_; }
    void SetNearClipPlane(float d) { nearClip_ = d; }
    float FarClipPlane() const { return farClip_; }
    void SetFarClipPlane(float d) { farClip_ = d; }
    Rect GetRect() const { return rect_; }
    void SetRect(Rect r) { rect_ = r; }
    float Depth() const { return depth_; }
    void SetDepth(float d) { depth_ = d; }
    Color BackgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(Color c) { backgroundColor_ = c; }
    CameraClearFlags ClearFlags() const { return clearFlags_; }
    void SetClearFlags(CameraClearFlags f) { clearFlags_ = f; }
    LayerMask CullingMask() const { return cullingMask_; }
    void SetCullingMask(LayerMask m) { cullingMask_ = m; }

    // The viewport in target pixels, and its size.
    Rect PixelRect() const;
    int PixelWidth() const;
    int PixelHeight() const;
    // Width / height of the viewport.
    float Aspect() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // Viewport points: (0, 0) lower-left and (1, 1) upper-right of the viewport.
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    // A ray from the camera through a screen point (orthographic: parallel to the view axis,
    // starting on the near plane).
    Ray ScreenPointToRay(Vector3 screen) const;

    // World → camera space (x right, y up, z forward) and its inverse.
    Matrix3x4 WorldToCamera() const;
    Matrix3x4 CameraToWorld() const;
    // Half the view's width and height at a distance in front (orthographic: any distance).
    Vector2 HalfExtentsAt(float distance) const;
    // The size of the target the camera draws to (the screen unless an offscreen image is
    // being drawn).
    static void TargetSize(int& width, int& height);

    void OnEnable() override;
    void OnDisable() override;

  private:
    bool orthographic_ = true;
    float orthographicSize_ = 5;
    float fieldOfView_ = 60;
    float nearClip_ = 0.3f;
    float farClip_ = 1000;
    Rect rect_{0, 0, 1, 1};
    float depth_ = -1;
    Color backgroundColor_{0.19f, 0.3f, 0.47f, 1};
    CameraClearFlags clearFlags_ = CameraClearFlags::SolidColor;
    LayerMask cullingMask_ = LayerMask::All();
};

}  // namespace engine
