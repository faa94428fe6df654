#pragma once

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/matrix3x4.hpp"

namespace engine {

class Camera;
class Graphic;
class Renderer;

enum class CanvasRenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

// A screen-space canvas: the root of a tree of UI objects, laid out for the screen and drawn
// over the world after all cameras, parents before children, siblings in order. Its own
// rectangle is the screen in canvas units: the screen's pixels over the scale factor (1, or what
// a CanvasScaler on the same object works out). Root canvases draw in ascending sorting order;
// a canvas under another one is part of that one (switching it off hides its objects).
//
// Where its objects stand in the world (their Transforms):
// - ScreenSpaceOverlay: world units are screen pixels from the lower-left corner.
// - ScreenSpaceCamera: the canvas stands facing its camera ("worldCamera", else the main
//   camera) at "planeDistance" in front of it and fills its view, so UI objects share the
//   camera's world units: a screen point turned into a world point by that camera lands on the
//   UI object drawn under it.
// Drawing and pointer hits are the same in both modes.
//
// Scene fields: "renderMode", "worldCamera", "planeDistance", "sortingOrder".
class Canvas final : public Component {
    ENGINE_CLASS(Canvas)
  public:
    // One thing to draw, in drawing order, as of the last layout.
    struct Element {
        Graphic* graphic = nullptr;
        Renderer* renderer = nullptr;  // particles under a UI object: drawn with the UI
        Matrix3x4 matrix;              // graphic: own space → pixels; renderer: its world matrix
        Rect rect;                     // graphic: its rectangle in its own space
    };

    CanvasRenderMode RenderMode() const { return renderMode_; }
    void SetRenderMode(CanvasRenderMode m) { renderMode_ = m; }
    // The camera of the camera mode: the one set, else the main camera.
    Camera* WorldCamera() const;
    void SetWorldCamera(Camera* camera);
    float PlaneDistance() const { return planeDistance_; }
    void SetPlaneDistance(float d) { planeDistance_ = d; }
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // No canvas above it.
    bool IsRootCanvas() const;
    Canvas* RootCanvas();

    // As of the last layout: pixels per canvas unit, the canvas's size in canvas units and the
    // map of the root's own space (origin at the canvas's centre) to pixels.
    float ScaleFactor() const { return scaleFactor_; }
    Vector2 Size() const { return size_; }
    const Matrix3x4& CanvasToScreen() const { return canvasToScreen_; }
    // A screen point (pixels from the lower left) in canvas units from the canvas's lower-left
    // corner, and back.
    Vector2 ScreenToCanvasPoint(Vector2 screen) const;
    Vector2 CanvasToScreenPoint(Vector2 canvas) const;
    // Where a world point is on the screen: through the canvas's camera in the camera mode,
    // else through the main camera (or taken as pixels when there is none).
    Vector3 WorldToScreenPoint(Vector3 world) const;

    // Root canvases: places every rect transform for a target of that size (pixels) and
    // collects what to draw and hit.
    void Layout(int width, int height);
    const std::vector<Element>& Elements() const { return elements_; }
    // Adds the triangles of the last layout.
    void Draw(DrawContext& ctx, int width, int height);
    // The object of the topmost raycast target under a screen point, or null.
    GameObject* Raycast(Vector2 screen) const;

    // Lays out every canvas now for the screen.
    static void ForceUpdateCanvases();

    ~Canvas() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void PlaceRoot(int width, int height);
    void Visit(Transform* t, const Matrix3x4& parentToScreen, Vector2 parentSize,
               Vector2 parentPivot);
    void ReleaseRenderers(bool all);

    CanvasRenderMode renderMode_ = CanvasRenderMode::ScreenSpaceOverlay;
    Handle<Camera> worldCamera_;
    float planeDistance_ = 100;
    int sortingOrder_ = 0;

    float scaleFactor_ = 1;
    Vector2 size_;
    int layoutWidth_ = 0, layoutHeight_ = 0;
    Matrix3x4 canvasToScreen_;
    Matrix3x4 worldToScreen_;
    std::vector<Element> elements_;
    std::vector<Handle<Renderer>> renderers_;      // marked as drawn by the UI
    std::vector<Handle<Renderer>> seenRenderers_;  // in this layout
};

}  // namespace engine
