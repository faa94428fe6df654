#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

class Texture;

// A corner in target pixels (top-left origin, y down), 8-bit colour and texture coordinates.
struct ScreenVertex {
    float x, y;
    std::uint8_t r, g, b, a;
    float u, v;
};

// An allocator that leaves plain values uninitialised on resize: vertex and index buffers are
// filled right after they grow.
template <class T>
struct UninitializedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitializedAllocator<U>;
    };
    UninitializedAllocator() = default;
    template <class U>
    UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
    }
};

using VertexBuffer = std::vector<ScreenVertex, UninitializedAllocator<ScreenVertex>>;
using IndexBuffer = std::vector<int, UninitializedAllocator<int>>;

enum class BlendMode : std::uint8_t { Blend, Add };
// The inverted texture (1 − colour, same alpha) feeds the dark pass of the two-colour tint.
enum class TextureVariant : std::uint8_t { Normal, Inverted };

// Pixel rectangle, top-left origin.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct RenderCommand {
    enum class Type : std::uint8_t {
        Clear,      // fill `clip` with `color`
        Draw,       // triangles `firstIndex` .. + `indexCount` with `texture`
        BeginBlur,  // draws until EndBlur go to the blur target `key`
        EndBlur     // blend the blur target into its history by `amount` and show it in `clip`
    };
    Type type = Type::Draw;
    PixelRect clip;
    Color color;
    const Texture* texture = nullptr;
    TextureVariant variant = TextureVariant::Normal;
    BlendMode blend = BlendMode::Blend;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    float amount = 0;
    std::uint64_t key = 0;
};

// Everything a backend needs to draw one frame.
struct FrameCommands {
    int width = 0;
    int height = 0;
    VertexBuffer vertices;
    IndexBuffer indices;
    std::vector<RenderCommand> commands;

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
};

}  // namespace engine
