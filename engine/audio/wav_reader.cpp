/*
 * Turns a RIFF/WAVE image in memory into interleaved 16-bit samples. Read walks the chunk list,
 * noting the format fields and the place of the sample data, and judges the format only after the
 * walk. Each sample then goes through Sample, which picks a conversion by tag and bit width and
 * relies on those checks having passed. Numbers are assembled byte by byte, so neither the
 * alignment of the input nor the byte order of the machine matters.
 */
#include "engine/audio/wav_reader.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace engine {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t U32(const std::uint8_t* p) {
    // The casts come before the shifts: a byte of 0x80 or more, shifted left by 24 as an int,
    // would not fit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
bool Tag(const std::uint8_t* p, const char* tag) {
    return std::memcmp(p, tag, 4) == 0;
}

// The format fields that later steps need. For an extensible header `tag` holds the sub-format's
// tag instead, so the checks and Sample need not know about that header.
struct Format {
    std::uint16_t tag = 0;
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bits = 0;
};

std::int16_t FromFloat(double v) {
    // NaN would pass through the clamp and give lround no defined result, so non-finite values
    // become silence.
    if (!std::isfinite(v)) return 0;
    v = std::clamp(v, -1.0, 1.0);
    // Scaling by 32767 keeps both ends in range: 1.0 gives 32767, -1.0 gives -32767, and 0.5 gives
    // 16384 because lround rounds halves away from zero.
    return static_cast<std::int16_t>(std::lround(v * 32767.0));
}

// One sample of `bytes` bytes at p, as 16-bit.
std::int16_t Sample(const std::uint8_t* p, const Format& f) {
    if (f.tag == kFormatFloat) {
        if (f.bits == 32) {
            std::uint32_t u = U32(p);
            float x;
            std::memcpy(&x, &u, 4);
            return FromFloat(x);
        }
        // 64 bits is the only other float width that Read lets through.
        std::uint64_t u =
            static_cast<std::uint64_t>(U32(p)) | (static_cast<std::uint64_t>(U32(p + 4)) << 32);
        double x;
        std::memcpy(&x, &u, 8);
        return FromFloat(x);
    }
    switch (f.bits) {
        case 8:
            // 8-bit samples are unsigned around 128: 128 becomes 0, 255 becomes 32512 and 0
            // becomes -32768.
            return static_cast<std::int16_t>((static_cast<int>(p[0]) - 128) << 8);
        case 16:
            return static_cast<std::int16_t>(U16(p));
        case 24:
            // The upper two of three little-endian bytes; the lowest is dropped without rounding.
            // Bytes 0x56 0x34 0x12 give 0x1234.
            return static_cast<std::int16_t>(U16(p + 1));
        default:  // 32
            return static_cast<std::int16_t>(U16(p + 2));
    }
}

}  // namespace

bool WavReader::Sniff(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 12 && Tag(bytes.data(), "RIFF") && Tag(bytes.data() + 8, "WAVE");
}

bool WavReader::Read(std::span<const std::uint8_t> bytes, PcmData& out, std::string& error,
                     std::string& warning) {
    out = PcmData{};
    if (!Sniff(bytes)) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    const std::uint8_t* base = bytes.data();
    const std::size_t size = bytes.size();
    // The RIFF size may disagree with the file; the file's own length bounds every read.
    std::size_t pos = 12;
    std::optional<Format> format;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;
    // Requiring room for the 8-byte chunk header keeps `bodyStart` within `size`, so `available`
    // cannot wrap around.
    while (pos + 8 <= size) {
        const std::uint8_t* chunk = base + pos;
        const std::uint64_t chunkSize = U32(chunk + 4);
        const std::size_t bodyStart = pos + 8;
        const std::size_t available = size - bodyStart;
        if (Tag(chunk, "fmt ")) {
            if (chunkSize < 16 || chunkSize > available) {
                error = "damaged format chunk";
                return false;
            }
            const std::uint8_t* b = base + bodyStart;
            Format f;
            f.tag = U16(b);
            f.channels = U16(b + 2);
            f.rate = U32(b + 4);
            f.blockAlign = U16(b + 12);
            f.bits = U16(b + 14);
            if (f.tag == kFormatExtensible) {
                // The sub-format GUID starts at byte 24 and is 16 bytes long, hence 40.
                if (chunkSize < 40) {
                    error = "damaged extensible format chunk";
                    return false;
                }
                f.tag = U16(b + 24);  // the first two bytes of the sub-format GUID
            }
            format = f;
        } else if (Tag(chunk, "data")) {
            data = base + bodyStart;
            if (chunkSize > available) {
                warning = "data chunk is truncated";
                dataSize = available;
            } else {
                dataSize = static_cast<std::size_t>(chunkSize);
            }
            // With the format known, the walk ends at the sample data. Data that comes first is
            // remembered while the walk goes on to look for the format.
            if (format) break;
        }
        // Nothing can follow a chunk that runs past the end, and stopping here keeps the sum below
        // from overflowing. A body at 20 with size 5 puts the next header at 26.
        if (chunkSize > available) break;
        // Chunks are padded to an even length.
        pos = bodyStart + static_cast<std::size_t>(chunkSize) + (chunkSize & 1);
    }
    if (!format) {
        error = "no format chunk";
        return false;
    }
    if (data == nullptr) {
        error = "no data chunk";
        return false;
    }
    const Format& f = *format;
    const bool intFormat =
        f.tag == kFormatPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    const bool floatFormat = f.tag == kFormatFloat && (f.bits == 32 || f.bits == 64);
    if (!intFormat && !floatFormat) {
        error = "unsupported sample format (tag " + std::to_string(f.tag) + ", " +
                std::to_string(f.bits) + " bits)";
        return false;
    }
    if (!IsSupportedPcmLayout(f.channels, f.rate)) {
        error = "unsupported layout (" + std::to_string(f.channels) + " channels at " +
                std::to_string(f.rate) + " Hz)";
        return false;
    }
    const std::size_t sampleBytes = f.bits / 8;
    // Samples are read back to back, so a frame may hold no padding: 16-bit stereo needs 2 × 2 =
    // 4. The earlier checks make this product at least 1, so a match also rules out a division by
    // zero below.
    if (f.blockAlign != sampleBytes * f.channels) {
        error = "block size does not match the sample format";
        return false;
    }
    const std::size_t frames = dataSize / f.blockAlign;
    // With 10 bytes of data and blocks of 4, 2 frames are kept and the last 2 bytes are ignored.
    // An earlier truncation warning is not overwritten.
    if (frames * f.blockAlign != dataSize && warning.empty())
        warning = "data chunk ends inside a frame";
    out.channels = f.channels;
    out.frequency = static_cast<int>(f.rate);
    out.samples.resize(frames * f.channels);
    const std::uint8_t* p = data;
    for (std::size_t i = 0; i < out.samples.size(); ++i, p += sampleBytes)
        out.samples[i] = Sample(p, f);
    return true;
}

}  // namespace engine
