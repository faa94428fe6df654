#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/video/video_frame.hpp"

namespace engine {

// Decodes the video stream of a local clip file, frame by frame, on the calling thread
// (libavformat, libavcodec, libswscale). Only plain files and the usual containers (MP4/MOV,
// Matroska/WebM, AVI, Ogg) are opened. Sound in the file is ignored.
//
// Frames come in presentation order with their times in seconds from the clip's start. A
// damaged stream ends at its last good frame: DecodeNext returns false and Damaged() is set.
class VideoDecoder {
  public:
    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // `threads` 0 lets the codec choose; 1 decodes on the calling thread only.
    bool Open(const std::string& path, std::string& error, int threads = 0);
    void Close();
    bool IsOpen() const;

    int Width() const;
    int Height() const;
    double FrameRate() const;  // frames per second
    double Duration() const;   // seconds, as the file declares it (0 when unknown)

    // Decodes the next frame into the pending slot; false at the end of the stream.
    bool DecodeNext();
    double PendingTime() const { return pendingTime_; }
    double PendingDuration() const { return pendingDuration_; }
    // The pending frame becomes the current one.
    void TakePending();
    // Scales the current frame into `target` (stretched to its size) and counts it written.
    void ConvertCurrent(VideoFrame& target);
    // The same into 8-bit RGBA pixels of that size (`stride` bytes a row); false when there was
    // nothing to convert.
    bool ConvertCurrent(std::uint8_t* rgba, int width, int height, int stride);

    // Decoders with a clip open, in the whole program (they hold the clip's frames).
    static int OpenCount();

    bool Damaged() const { return damaged_; }
    const std::string& Problem() const { return problem_; }
    std::int64_t FramesDecoded() const { return framesDecoded_; }

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    double pendingTime_ = 0;
    double pendingDuration_ = 0;
    bool damaged_ = false;
    std::string problem_;
    std::int64_t framesDecoded_ = 0;
};

}  // namespace engine
