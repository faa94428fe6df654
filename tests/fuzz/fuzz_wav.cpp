// Feeds arbitrary bytes to the WAV reader; what it accepts must be whole frames.
#include <cstdlib>
#include <span>

#include "engine/audio/wav_reader.hpp"
#include "tests/fuzz/fuzz_common.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::PcmData pcm;
    std::string error, warning;
    std::span<const std::uint8_t> bytes(data, size);
    if (!engine::WavReader::Read(bytes, pcm, error, warning)) return 0;
    if (pcm.channels < 1 || pcm.channels > 2 || pcm.frequency <= 0) std::abort();
    if (pcm.samples.size() % static_cast<std::size_t>(pcm.channels) != 0) std::abort();
    (void)engine::WavReader::Sniff(bytes);
    return 0;
}
