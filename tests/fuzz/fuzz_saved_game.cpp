// Feeds arbitrary bytes to the local saved-game slot reader: open, read, commit, read again.
#include <cstdlib>

#include "engine/services/local_game_services.hpp"
#include "engine/testing/harness.hpp"
#include "tests/fuzz/fuzz_common.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::testing::Harness h;
    std::filesystem::path dir = fuzz::ScratchDirectory() / "services";
    // Files left by the previous input would make the result depend on the order of the runs.
    std::filesystem::remove_all(dir);
    fuzz::WriteFile(dir / "saves" / "slot.json", fuzz::Text(data, size));
    engine::LocalGameServices services(dir);
    services.InitializeInstance({.savedGamesEnabled = true, .clientId = {}});
    services.Activate();
    services.Authenticate(nullptr);
    engine::SavedGameMetadataHandle opened;
    services.OpenWithAutomaticConflictResolution(
        "slot", engine::DataSource::ReadCacheOrNetwork,
        engine::ConflictResolutionStrategy::UseLongestPlaytime,
        [&](engine::SavedGameRequestStatus, engine::SavedGameMetadataHandle m) { opened = m; });
    // The callback is given one frame to run. It ignores the status, but must have delivered a
    // handle whatever the slot file holds.
    h.Step(1);
    if (opened == nullptr) std::abort();
    std::vector<std::uint8_t> read;
    services.ReadBinaryData(opened, [&](engine::SavedGameRequestStatus,
                                        std::vector<std::uint8_t> bytes) { read = bytes; });
    h.Step(1);
    // Commits back exactly what was read, even if that is nothing, so the second read has a known
    // answer.
    services.CommitUpdate(opened, {}, read, nullptr);
    h.Step(1);
    std::vector<std::uint8_t> again;
    services.ReadBinaryData(opened, [&](engine::SavedGameRequestStatus,
                                        std::vector<std::uint8_t> bytes) { again = bytes; });
    h.Step(1);
    // If both reads deliver nothing, the vectors are equal and the input passes.
    if (again != read) std::abort();
    return 0;
}
