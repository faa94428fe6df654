// The progress record's cloud form and the state machine's transition.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/log.hpp"
#include "game/foundation/fsm_state.hpp"
#include "game/foundation/fsm_system.hpp"
#include "game/foundation/utils.hpp"

namespace {

void EncodeDecodeSavedGame(benchmark::State& state) {
    game::SavedGame record;
    for (int c = 0; c < game::SavedGame::ChapterCount; ++c) {
        for (int l = 0; l < game::Chapter::LevelCount; ++l) {
            // Varied values keep the record from being uniform: c = 1, l = 2 gives (1 + 2) % 4 = 3
            // stars and 1 * 10 + 2 = 12 points.
            record.Chapters[c].Stars[l] = (c + l) % 4;
            record.Chapters[c].Points[l] = c * 10 + l;
        }
    }
    for (auto _ : state) {
        auto written = game::Utils::RawSerializeEx(&record);
        // Decodes the bytes written just above, so one iteration times a full round trip, not
        // either half alone.
        auto read = game::Utils::RawDeserializeEx(written.Bytes);
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(EncodeDecodeSavedGame)->Unit(benchmark::kMicrosecond);

class PingState : public game::FSMState {
  public:
    PingState(game::StateID id, game::Transition out, game::StateID to) {
        stateID = id;
        AddTransition(out, to);
    }
    void Reason() override {}
    void Act() override {}
};

void PerformTransition(benchmark::State& state) {
    // Set before the loop so that echoed log lines do not enter the timing.
    engine::Log::SetEcho(false);
    game::FSMSystem fsm;
    // The two states point at each other, a cycle that can be walked without end.
    fsm.AddState(std::make_shared<PingState>(
        game::StateID::CharacterIdle, game::Transition::CharacterRun, game::StateID::CharacterRun));
    fsm.AddState(std::make_shared<PingState>(game::StateID::CharacterRun,
                                             game::Transition::CharacterIdle,
                                             game::StateID::CharacterIdle));
    bool toRun = true;
    for (auto _ : state) {
        // The transition asked for must be one the current state has. The flag flips after each
        // call, giving run, idle, run, in step with the cycle.
        fsm.PerformTransition(toRun ? game::Transition::CharacterRun
                                    : game::Transition::CharacterIdle);
        toRun = !toRun;
    }
}
BENCHMARK(PerformTransition);

}  // namespace
