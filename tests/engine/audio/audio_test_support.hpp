#pragma once

#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/pcm_data.hpp"

namespace engine::audio_test {

// OpenAL Soft's output-less driver: the device path runs everywhere, and no test makes noise.
// Set before any OpenAL call of the process.
inline const bool kNullDriver = [] {
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    return true;
}();

// A mono tone of `seconds` at 8 kHz.
inline AudioClipPtr Tone(const std::string& name, double seconds, int frequency = 8000) {
    PcmData pcm;
    pcm.channels = 1;
    pcm.frequency = frequency;
    pcm.samples.resize(static_cast<std::size_t>(std::lround(seconds * frequency)));
    for (std::size_t i = 0; i < pcm.samples.size(); ++i) {
        pcm.samples[i] = static_cast<std::int16_t>(8000 * std::sin(static_cast<double>(i) * 0.2));
    }
    return AudioClip::Create(name, std::move(pcm));
}

inline void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
inline void PutTag(std::vector<std::uint8_t>& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}

struct WavSpec {
    std::uint16_t tag = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 8000;
    std::uint16_t bits = 16;
    std::uint16_t blockAlign = 0;  // 0: derived
    std::vector<std::uint8_t> data;
    std::uint32_t dataSizeField = 0xFFFFFFFF;  // as written in the header; default: the real size
    bool extensible = false;
};

// A WAVE file with one format and one data chunk.
inline std::vector<std::uint8_t> MakeWav(const WavSpec& s) {
    std::vector<std::uint8_t> b;
    PutTag(b, "RIFF");
    Put32(b, 0);  // patched below
    PutTag(b, "WAVE");
    PutTag(b, "LIST");  // a chunk to skip, of odd length
    Put32(b, 3);
    b.insert(b.end(), {'a', 'b', 'c', 0});
    PutTag(b, "fmt ");
    Put32(b, s.extensible ? 40 : 16);
    Put16(b, s.extensible ? 0xFFFE : s.tag);
    Put16(b, s.channels);
    Put32(b, s.rate);
    const std::uint16_t align =
        s.blockAlign != 0 ? s.blockAlign : static_cast<std::uint16_t>(s.channels * s.bits / 8);
    Put32(b, s.rate * align);
    Put16(b, align);
    Put16(b, s.bits);
    if (s.extensible) {
        Put16(b, 22);
        Put16(b, s.bits);
        Put32(b, 0);
        Put16(b, s.tag);
        for (int i = 0; i < 14; ++i) b.push_back(0);
    }
    PutTag(b, "data");
    Put32(b, s.dataSizeField != 0xFFFFFFFF ? s.dataSizeField
                                           : static_cast<std::uint32_t>(s.data.size()));
    b.insert(b.end(), s.data.begin(), s.data.end());
    const auto riff = static_cast<std::uint32_t>(b.size() - 8);
    std::memcpy(b.data() + 4, &riff, 4);
    return b;
}

}  // namespace engine::audio_test
