#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/pcm_data.hpp"

namespace engine {

// An Ogg Vorbis decoder over bytes in memory (libvorbisfile). Reads never go past the bytes
// given; a damaged stream ends early instead of failing later reads.
class VorbisStream {
  public:
    using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

    // Null with `error` when the bytes are not a readable mono or stereo Vorbis stream.
    static std::unique_ptr<VorbisStream> Open(Bytes bytes, std::string& error);
    ~VorbisStream();
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;

    int Channels() const { return channels_; }
    int Frequency() const { return frequency_; }
    // Frames the stream declares (from its last page).
    std::int64_t DeclaredFrames() const { return declaredFrames_; }

    // Decodes up to `frames` frames into `out` (interleaved). Returns the frames written:
    // 0 at the end of the stream or once the stream turned out damaged (Damaged() tells).
    std::int64_t Read(std::int16_t* out, std::int64_t frames);
    bool Damaged() const { return damaged_; }
    // Back to the first frame.
    bool Rewind();

    // Decodes a whole stream of at most `maxFrames` frames (more is an error). A stream that
    // breaks off keeps what decoded and sets `warning`.
    static bool DecodeAll(Bytes bytes, std::int64_t maxFrames, PcmData& out, std::string& error,
                          std::string& warning);
    static bool Sniff(std::span<const std::uint8_t> bytes);

  private:
    struct Impl;
    VorbisStream() = default;
    // Without seeking the length stays unknown (0) and Rewind fails.
    static std::unique_ptr<VorbisStream> Open(Bytes bytes, std::string& error, bool seekable);
    std::unique_ptr<Impl> impl_;
    int channels_ = 0;
    int frequency_ = 0;
    std::int64_t declaredFrames_ = 0;
    bool damaged_ = false;
};

}  // namespace engine
