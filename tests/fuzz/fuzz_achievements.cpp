// Feeds arbitrary bytes to the local achievements file reader, then stores a report over it.
#include <cstdlib>

#include "engine/services/local_game_services.hpp"
#include "engine/testing/harness.hpp"
#include "tests/fuzz/fuzz_common.hpp"

// Checks that whatever the achievements file holds, the progress read from it stays within 0 to
// 100, and that a later report of 50 leaves at least 50.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::testing::Harness h;
    std::filesystem::path dir = fuzz::ScratchDirectory() / "achievements";
    std::filesystem::remove_all(dir);
    fuzz::WriteFile(dir / "achievements.json", fuzz::Text(data, size));
    engine::LocalGameServices services(dir);
    services.Activate();
    services.Authenticate(nullptr);
    double before = services.AchievementProgress("village");
    // Written as a negated range so that NaN, which fails both comparisons, aborts too.
    if (!(before >= 0 && before <= 100)) std::abort();
    services.ReportProgress("village", 50, nullptr);
    h.Step(1);
    if (services.AchievementProgress("village") < 50) std::abort();
    return 0;
}
