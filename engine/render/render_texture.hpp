#pragma once

#include <cstdint>
#include <memory>

#include "engine/render/texture.hpp"

namespace engine {

// A texture that something else paints each frame: the video player writes decoded RGBA frames
// into it, and raw images or materials show it. Its size is fixed at creation; frames of
// another size are scaled into it. Owned by whoever created it (shared pointer): it is freed
// with its last owner.
class RenderTexture : public Texture {
  public:
    RenderTexture(int width, int height);

    static std::shared_ptr<RenderTexture> Create(int width, int height) {
        return std::make_shared<RenderTexture>(width, height);
    }

    // Copies one frame of 8-bit RGBA pixels (`stride` bytes per row, 0: packed), scaling it to
    // this texture's size when it differs (nearest pixel).
    void WriteFrame(const std::uint8_t* rgba, int width, int height, int stride = 0);
    // For a writer that painted a frame straight into MutablePixels(): counts it and marks the
    // texture changed.
    void FrameWritten() {
        ++framesWritten_;
        MarkChanged();
    }
    // How many frames were written so far.
    std::uint64_t FramesWritten() const { return framesWritten_; }

  private:
    std::uint64_t framesWritten_ = 0;
};

}  // namespace engine
