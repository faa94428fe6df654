#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/material_library.hpp"
#include "engine/render/render_commands.hpp"
#include "engine/render/sorting_layers.hpp"
#include "engine/render/texture_library.hpp"

namespace engine {

class Camera;
class Light;
class ParticleSystem;
class Renderer;
class RenderBackend;
class RenderOverlay;

// The rendering of one engine: its renderers, cameras and lights, the shared textures and
// materials, and the targets frames are drawn to.
//
// Each frame, at the render step: visibility callbacks against the main camera (always, also
// headless); then, if there is a target (a window, or offscreen drawing turned on), the frame
// is culled and sorted per camera in ascending depth, the overlays (UI) are added on top, and
// the result is drawn and shown. Particles advance at the animation step, in game time.
class RenderModule : public EngineModule {
  public:
    RenderModule();
    ~RenderModule() override;

    // The current engine's module, installed on first use.
    static RenderModule& Get();
    // The current engine's module, or null when it has none.
    static RenderModule* Find();

    TextureLibrary& Textures() { return textures_; }
    MaterialLibrary& Materials() { return materials_; }
    // The material of renderers that have none (kept for the whole run).
    const Material* DefaultMaterial();
    SortingLayers& Sorting() { return sorting_; }
    // The soft round dot particles use without a texture of their own.
    const std::shared_ptr<Texture>& ParticleTexture();

    // The window's backend (the app's runner sets it); frames are drawn there.
    void SetBackend(std::unique_ptr<RenderBackend> backend);
    RenderBackend* Backend() { return backend_.get(); }
    // Draws every frame into an image in memory as well (0: the screen size): headless runs
    // that want pictures, and tests.
    void SetOffscreen(bool on, int width = 0, int height = 0);
    bool OffscreenOn() const { return offscreenOn_; }
    // The last frame drawn offscreen (null before the first one).
    std::shared_ptr<Texture> LastOffscreenFrame();
    // Draws the current state now into an offscreen image (0: the screen size) and returns
    // it; visibility is not touched.
    std::shared_ptr<Texture> RenderToTexture(int width = 0, int height = 0);
    bool RenderToPng(const std::string& file, int width = 0, int height = 0);

    void AddOverlay(RenderOverlay* overlay);
    void RemoveOverlay(RenderOverlay* overlay);

    // The CPU side of drawing a frame of that size (culling, sorting, triangles and commands),
    // without touching a target.
    const FrameCommands& Submit(int width, int height);
    const FrameCommands& LastCommands() const { return commands_; }
    // Counters of the last Submit.
    struct Stats {
        int renderers = 0;     // considered
        int culled = 0;        // outside every camera
        int items = 0;         // draw items after collection
        int drawCommands = 0;  // after batching
    };
    const Stats& LastStats() const { return stats_; }

    // While a frame is drawn: the size of the image being drawn.
    bool DrawingTargetSize(int& width, int& height) const;

    Camera* MainCamera() const;
    std::vector<Camera*> Cameras() const;
    // Sum of intensity × colour of the active lights; white when there are none.
    Color SceneLight() const;

    void Register(Renderer* r);
    void Unregister(Renderer* r);
    void Register(Camera* c);
    void Unregister(Camera* c);
    void Register(Light* l);
    void Unregister(Light* l);
    std::size_t RendererCount() const { return renderers_.size(); }

    // Visibility against the main camera, with the callbacks; the render step runs it.
    void UpdateVisibility();

    void Animate(float dt, float unscaledDt) override;
    void Render() override;

  private:
    struct Record {
        Renderer* renderer;
        const Matrix3x4* world;  // the renderer's cached world matrix
        Bounds bounds;
        int layer;
    };
    void BuildRecords();
    void SubmitRecords(int width, int height);
    // `order`: every item of `list` once, in drawing order.
    void EmitItems(const DrawList& list, const std::vector<std::uint32_t>& order, PixelRect clip);

    TextureLibrary textures_;
    MaterialLibrary materials_;
    SortingLayers sorting_;
    std::shared_ptr<Texture> particleTexture_;
    const Material* defaultMaterial_ = nullptr;
    std::unique_ptr<RenderBackend> backend_;
    std::unique_ptr<RenderBackend> offscreen_;
    bool offscreenOn_ = false;
    int offscreenWidth_ = 0, offscreenHeight_ = 0;
    bool offscreenDrawn_ = false;

    std::vector<Handle<Renderer>> renderers_;
    std::vector<Handle<Camera>> cameras_;
    std::vector<Handle<Light>> lights_;
    std::vector<RenderOverlay*> overlays_;
    bool renderersDirty_ = false;

    std::vector<Record> records_;
    DrawList list_;
    // Fills order_ with the items of list_ in drawing order.
    void SortItems();
    struct SortKey {
        std::uint64_t key;
        std::uint32_t index;
    };
    std::vector<std::uint64_t> keys_;  // key in the high half, index in the low one
    std::vector<std::uint64_t> scratch_;
    std::vector<std::uint64_t> groups_;
    std::vector<SortKey> wideKeys_;  // frames with many groups
    std::vector<SortKey> wideScratch_;
    std::vector<char> drawn_;
    std::vector<std::uint32_t> order_;
    FrameCommands commands_;
    Stats stats_;
    int drawingWidth_ = 0, drawingHeight_ = 0;
    bool drawing_ = false;
};

}  // namespace engine
