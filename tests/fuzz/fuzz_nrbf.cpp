// Feeds arbitrary bytes to the saved-game reader. Whatever it accepts must be a valid record and
// must come back unchanged through the writer.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/core/log.hpp"
#include "game/foundation/utils.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto record = game::Utils::RawDeserializeEx(std::span<const std::uint8_t>(data, size));
    if (!record) return 0;
    if (record->Difficulty < 0 || record->Difficulty > 2) std::abort();
    if (!std::isfinite(record->MusicValue) || !std::isfinite(record->SoundValue)) std::abort();
    const game::SerializeResult written = game::Utils::RawSerializeEx(record.get());
    if (!written.Ok) std::abort();
    auto again = game::Utils::RawDeserializeEx(written.Bytes);
    if (!again || !(*again == *record)) std::abort();
    return 0;
}
