/*
 * Copies frames of RGBA pixels into a texture of fixed size, row by row when the sizes match and
 * by nearest pixel otherwise.
 */
#include "engine/render/render_texture.hpp"

#include <cstring>

namespace engine {

RenderTexture::RenderTexture(int width, int height) : Texture(width, height) {}

void RenderTexture::WriteFrame(const std::uint8_t* rgba, int width, int height, int stride) {
    if (rgba == nullptr || width <= 0 || height <= 0) return;
    if (stride <= 0) stride = width * 4;
    const int w = Width(), h = Height();
    auto& px = MutablePixels();
    if (width == w && height == h) {
        for (int y = 0; y < h; ++y) {
            std::memcpy(&px[static_cast<std::size_t>(y) * w * 4],
                        rgba + static_cast<std::size_t>(y) * stride,
                        static_cast<std::size_t>(w) * 4);
        }
    } else {
        for (int y = 0; y < h; ++y) {
            // Integer division picks the source row and stays below height because y < h: a 4-row
            // frame shown in 2 rows takes source rows 0 and 2. Columns work the same way.
            const std::uint8_t* src = rgba + static_cast<std::size_t>(y * height / h) * stride;
            std::uint8_t* dst = &px[static_cast<std::size_t>(y) * w * 4];
            for (int x = 0; x < w; ++x)
                std::memcpy(dst + x * 4, src + static_cast<std::size_t>(x * width / w) * 4, 4);
        }
    }
    FrameWritten();
}

}  // namespace engine
