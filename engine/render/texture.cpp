/*
 * Keeps an image as packed RGBA bytes and moves it in and out of files through SDL and SDL_image.
 * Load decodes a file, converts it to that one layout and passes the rows to SetPixels, which
 * changes size and buffer together. SetPixel, Fill and SetPixels end in MarkChanged, so that
 * holders of a copy can see from the version that it is stale.
 */
#include "engine/render/texture.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/core/log.hpp"

namespace engine {
namespace {
// Clamped first, because a value outside 0 to 255 would wrap in the cast; 0.5 gives 127.5 and
// rounds to 128.
std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

// The buffer is sized from the clamped members, which are declared before it; a negative side
// gives an empty image.
Texture::Texture(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0) {}

Texture::~Texture() = default;

std::shared_ptr<Texture> Texture::Load(const std::string& file, std::string* error) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (loaded == nullptr) {
        if (error != nullptr) *error = IMG_GetError();
        return nullptr;
    }
    // RGBA32 means the bytes R, G, B, A in memory order on any endianness, as pixels_ stores them.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) {
        if (error != nullptr) *error = SDL_GetError();
        return nullptr;
    }
    auto tex = std::make_shared<Texture>(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    // SDL may pad its rows, so the pitch has to go along.
    tex->SetPixels(static_cast<const std::uint8_t*>(rgba->pixels), rgba->w, rgba->h, rgba->pitch);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    tex->SetSourcePath(file);
    return tex;
}

// The 24 bytes are the signature (8), the chunk length (4), "IHDR" (4), width (4) and height (4).
// On failure the outputs keep the caller's values.
bool Texture::ReadPngSize(const std::string& file, int& width, int& height) {
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24];
    if (!in.read(reinterpret_cast<char*>(h), sizeof(h))) return false;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(h, kSignature, 8) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0) return false;
    // PNG integers are big-endian: bytes 0, 0, 1, 0 make 256.
    auto be = [&](int at) {
        return (std::uint32_t(h[at]) << 24) | (std::uint32_t(h[at + 1]) << 16) |
               (std::uint32_t(h[at + 2]) << 8) | std::uint32_t(h[at + 3]);
    };
    std::uint32_t w = be(16), hh = be(20);
    // Beyond this a header is more likely garbage than a sprite.
    constexpr std::uint32_t kMaxSide = 16384;
    if (w == 0 || hh == 0 || w > kMaxSide || hh > kMaxSide) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(hh);
    return true;
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
    // In an image 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return ColorFromBytes(p[0], p[1], p[2], p[3]);
}

void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
    MarkChanged();
}

void Texture::Fill(Color c) {
    const std::uint8_t b[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    for (std::size_t i = 0; i < pixels_.size(); i += 4) std::memcpy(&pixels_[i], b, 4);
    MarkChanged();
}

// `rgba` must not point into this texture's own buffer, which the resize may move. When it is null
// only the size changes and any added bytes are zero.
void Texture::SetPixels(const std::uint8_t* rgba, int width, int height, int stride) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    if (stride <= 0) stride = static_cast<int>(row);
    width_ = width;
    height_ = height;
    pixels_.resize(row * static_cast<std::size_t>(height));
    if (rgba != nullptr) {
        for (int y = 0; y < height; ++y) {
            std::memcpy(&pixels_[row * static_cast<std::size_t>(y)],
                        rgba + static_cast<std::size_t>(stride) * y, row);
        }
    }
    MarkChanged();
}

bool Texture::SavePng(const std::string& file) const {
    if (width_ == 0 || height_ == 0) {
        Log::Error("Cannot write an empty image to " + file);
        return false;
    }
    // The surface borrows pixels_ without copying; freeing it leaves the buffer alone.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixels_.data()), width_,
                                           height_, 32, width_ * 4, SDL_PIXELFORMAT_RGBA32);
    if (s == nullptr) {
        Log::Error("Cannot write " + file + ": " + SDL_GetError());
        return false;
    }
    int rc = IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        Log::Error("Cannot write " + file + ": " + IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
