#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// The picture a video player draws into: RGBA, 8 bits a channel, rows top to bottom without
// padding. It lives on the CPU; whatever shows it (a render texture, a raw image) uploads it
// again whenever FrameCount() has moved on. Starts opaque black.
class VideoFrame {
  public:
    static constexpr int kDefaultWidth = 1920;
    static constexpr int kDefaultHeight = 1080;
    static constexpr int kMaxSide = 8192;

    // Sides are clamped to 1..kMaxSide.
    explicit VideoFrame(int width = kDefaultWidth, int height = kDefaultHeight);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Stride() const { return width_ * 4; }
    std::span<const std::uint8_t> Pixels() const { return pixels_; }
    std::uint8_t* Data() { return pixels_.data(); }
    // R, G, B, A at a pixel (0, 0 is the top left); black for points outside.
    std::array<std::uint8_t, 4> Pixel(int x, int y) const;

    // Frames written so far.
    std::uint64_t FrameCount() const { return frameCount_; }
    void MarkWritten() { ++frameCount_; }

  private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t frameCount_ = 0;
};

}  // namespace engine
