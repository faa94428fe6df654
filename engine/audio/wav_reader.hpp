#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/audio/pcm_data.hpp"

namespace engine {

// Reads a RIFF/WAVE file held in memory: integer PCM of 8, 16, 24 or 32 bits and 32- or 64-bit
// float, plain or extensible header, mono or stereo; converted to 16-bit samples.
// Every length in the file is checked against the bytes given. A data chunk that runs past the
// end keeps its whole frames and sets `warning`; anything unreadable returns false with `error`.
class WavReader {
  public:
    static bool Read(std::span<const std::uint8_t> bytes, PcmData& out, std::string& error,
                     std::string& warning);
    // The file starts like a WAVE file ("RIFF" .... "WAVE").
    static bool Sniff(std::span<const std::uint8_t> bytes);
};

}  // namespace engine
