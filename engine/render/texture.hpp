#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace engine {

// An image in memory: 8-bit RGBA, straight alpha, rows from the top (as image files store them).
// Shared by sprites, materials and the renderer's GPU copies, which follow Version().
class Texture : public Object, public std::enable_shared_from_this<Texture> {
  public:
    // Transparent black.
    Texture(int width, int height);
    ~Texture() override;

    static std::shared_ptr<Texture> Create(int width, int height) {
        return std::make_shared<Texture>(width, height);
    }
    // Reads a PNG (or any format SDL_image knows). Null on failure, with the reason in `error`.
    static std::shared_ptr<Texture> Load(const std::string& file, std::string* error = nullptr);
    // The pixel size a PNG file's header declares, even when its image data is damaged.
    static bool ReadPngSize(const std::string& file, int& width, int& height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    // Write access; call MarkChanged() afterwards so that GPU copies update.
    std::vector<std::uint8_t>& MutablePixels() { return pixels_; }

    // (x, y) from the top-left corner; outside the image reads as transparent.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    void Fill(Color c);
    // Replaces the size and contents; `stride` is the byte distance between rows (0: packed).
    void SetPixels(const std::uint8_t* rgba, int width, int height, int stride = 0);

    void MarkChanged() { ++version_; }
    std::uint64_t Version() const { return version_; }

    // Writes the image as PNG; false (and a log line) on failure.
    bool SavePng(const std::string& file) const;

    // Where the image came from ("" when made in memory).
    const std::string& SourcePath() const { return sourcePath_; }
    void SetSourcePath(std::string path) { sourcePath_ = std::move(path); }

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 1;
    std::string sourcePath_;
};

// Colour from 8-bit channels.
inline Color ColorFromBytes(int r, int g, int b, int a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

}  // namespace engine
