#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// Decoded sound: 16-bit signed samples, interleaved by channel (1 or 2 channels).
struct PcmData {
    int channels = 0;
    int frequency = 0;  // frames per second
    std::vector<std::int16_t> samples;

    std::int64_t Frames() const {
        return channels > 0 ? static_cast<std::int64_t>(samples.size()) / channels : 0;
    }
    double Seconds() const {
        return frequency > 0 ? static_cast<double>(Frames()) / frequency : 0.0;
    }
};

// The formats the output takes: mono or stereo at a sane rate.
inline bool IsSupportedPcmLayout(int channels, std::int64_t frequency) {
    return (channels == 1 || channels == 2) && frequency >= 1000 && frequency <= 384000;
}

}  // namespace engine
