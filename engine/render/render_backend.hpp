#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/render_commands.hpp"
#include "engine/render/texture.hpp"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

// Draws frame commands with an SDL renderer: a window's (hardware where there is a GPU,
// software otherwise) or a software renderer on an image in memory, which needs no display.
// Keeps the GPU copies of textures, refreshed when a texture's version changes and dropped
// when the texture is gone.
class RenderBackend {
  public:
    // A software renderer drawing into an image of that size.
    static std::unique_ptr<RenderBackend> CreateOffscreen(int width, int height);
    // Draws with a window's renderer; neither is owned.
    static std::unique_ptr<RenderBackend> ForWindow(SDL_Window* window, SDL_Renderer* renderer);
    ~RenderBackend();
    RenderBackend(const RenderBackend&) = delete;
    RenderBackend& operator=(const RenderBackend&) = delete;

    bool IsOffscreen() const { return surface_ != nullptr; }
    // The output size in pixels.
    int Width() const;
    int Height() const;
    // Offscreen only: a new image of that size (the blur history is dropped).
    bool Resize(int width, int height);

    void Execute(const FrameCommands& frame);
    // Shows the frame in the window (offscreen: nothing to do).
    void Present();
    // The last drawn frame.
    std::shared_ptr<Texture> ReadPixels();

    std::size_t CachedTextureCount() const { return textures_.size(); }

    // Software path: a command's triangles come as runs of triangles and rectangle copies.
    struct SoftwarePiece {
        bool copy = false;
        std::uint32_t first = 0, count = 0;  // triangles: indices into the cut geometry
        int srcX = 0, srcY = 0, srcW = 0, srcH = 0;
        float dstX = 0, dstY = 0, dstW = 0, dstH = 0;
        bool flipX = false, flipY = false;
        std::uint8_t r = 255, g = 255, b = 255, a = 255;
    };

  private:
    RenderBackend() = default;
    struct CachedTexture {
        std::weak_ptr<const Texture> source;
        SDL_Texture* normal = nullptr;
        SDL_Texture* inverted = nullptr;
        std::uint64_t version = 0;
        std::uint64_t invertedVersion = 0;
        int width = 0, height = 0;
    };
    struct BlurTargets {
        SDL_Texture* frame = nullptr;
        SDL_Texture* history = nullptr;
        bool hasHistory = false;
        bool used = false;
    };
    SDL_Texture* Upload(const Texture* texture, TextureVariant variant);
    bool IsSoftware() const;
    void PrepareSoftwareGeometry(const FrameCommands& f);
    void DrawSoftwarePieces(SDL_Texture* texture, std::pair<std::uint32_t, std::uint32_t> range);
    void DropBlurTargets();
    void Purge();

    SDL_Renderer* renderer_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // offscreen image (owned, with the renderer)
    bool softwareWindow_ = false;     // a window drawn by SDL's software renderer
    std::unordered_map<std::uint64_t, CachedTexture> textures_;
    std::unordered_map<std::uint64_t, BlurTargets> blur_;
    int blurWidth_ = 0, blurHeight_ = 0;
    // Software path: the frame's vertices with coordinates into the framed textures (and the
    // pieces of cut triangles), and each command's triangles as drawn.
    std::vector<ScreenVertex> clamped_;
    std::vector<std::uint8_t> moved_;
    IndexBuffer softwareIndices_;
    std::vector<SoftwarePiece> softwarePieces_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> softwareRanges_;  // pieces: first, count
};

}  // namespace engine
