// Records a level's input track by letting the autopilot play it headless:
//   record_level_track CHAPTER LEVEL [--out FILE] [--seconds S] [--seeds N] [--from SEED]
//                      [--trace FRAMES] [--checks N] [--stars N] [--deaths N] [--verify 1]
//                      [--launched-for S]
// A run counts when the win screen shows with the hero having died at most --deaths times
// (default 0: a death brings back a checkpoint, which a replay does not always restore alike),
// the run is graded at least --stars (default 1) and --checks fresh replays of its track
// (default 5, all but the first after the game has already run for 10 to 90 minutes) reach the
// win screen too; N seeds from SEED are tried (default 12 from 1). The track ends one second after
// the win screen and is written only for a run that counts (by default beside the level's scene).
// It prints what each run reached. With --verify 1 it only replays the stored track as the checks
// do. With --launched-for S every run, the track and its checks start after the game has run
// for S seconds: for a level whose fight follows the game's clock, the track is made for the time
// the whole game reaches it (it then waits in the menu until then); with --verify 1 it replays the
// stored track after S seconds only.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "game/bosses/dark_wood_boss.hpp"
#include "game/bosses/scorpion_boss.hpp"
#include "game/bosses/village_boss_npc.hpp"
#include "game/bosses/winter_boss.hpp"
#include "game/enemies/enemy_kit.hpp"
#include "game/player/fsm_character_control.hpp"
#include "tests/game/levels/autopilot.hpp"
#include "tests/game/levels/level_run.hpp"

namespace {

// How long the game has run before a checking replay's level is asked for: up to a whole game
// played through.
constexpr float kLaunchedFor[] = {600, 1800, 3600, 5400};

struct Options {
    int chapter = 1;
    int level = 1;
    std::string out;
    float seconds = 300;
    int seeds = 12;
    int fromSeed = 1;       // the first seed tried
    int deaths = 0;         // the most deaths a run that counts may have
    int trace = 0;          // frames between printed positions; 0: none
    int checks = 5;         // replays that must win before a track is kept
    int stars = 1;          // the least grade of a run that counts
    bool verify = false;    // only replay the stored track as the checks do
    float launchedFor = 0;  // the game's clock when the level is asked for; 0: any time
};

// The checking replays of a track: the first as the level is opened alone, the others after the
// game has run for a while, as the whole game reaches it (its timers then round otherwise); a
// track bound to the game's clock only at its time, once (a replay is exact). Whether all won.
bool Check(const Options& o, const game::InputTrack& track) {
    const int checks = track.LaunchedFor > 0 ? std::min(o.checks, 1) : o.checks;
    int replayed = 0;
    for (int i = 0; i < checks; ++i) {
        const float launchedFor = track.LaunchedFor > 0 ? track.LaunchedFor
                                  : i == 0              ? 0.0f
                                           : kLaunchedFor[(i - 1) % std::size(kLaunchedFor)];
        level_test::LevelRun replay(o.chapter, o.level, track.Seed, track.FrameDelta, launchedFor);
        const bool won = replay.Replay(track);
        if (!won) std::cout << "  the replay after " << launchedFor << " s did not win\n";
        replayed += won;
    }
    std::cout << "  " << replayed << " of " << checks << " replays won\n";
    return replayed == checks;
}

// One autopilot run with `seed`; whether it counts. The track is filled in.
bool Run(const Options& o, std::uint32_t seed, game::InputTrack& track, std::string& scene) {
    level_test::LevelRun run(o.chapter, o.level, seed, 1.0f / 30.0f, o.launchedFor);
    scene = run.scene;
    if (!run.Started()) {
        std::cerr << "record_level_track: " << run.scene << " did not start\n";
        return false;
    }
    track = {};
    track.Scene = run.scene;
    track.Seed = seed;
    track.FrameDelta = run.h.FrameDelta();
    track.LaunchedFor = o.launchedFor;
    level_test::Autopilot pilot(run);
    const int limit = static_cast<int>(o.seconds / run.h.FrameDelta());
    int wonAt = -1;
    int deaths = 0;
    int lives = run.Hero()->Lives;
    engine::Vector3 lastAt = run.Hero()->GetTransform()->Position();
    while (run.Frame() < limit && !run.Lost()) {
        if (run.Won()) {
            if (wonAt < 0) wonAt = run.Frame();
            if (run.Frame() >= wonAt + 30) break;
        } else {
            pilot.Decide(track);
        }
        run.Step();
        game::FSMCharacterControl* hero = run.Hero();
        if (hero == nullptr) continue;
        if (hero->Lives < lives) {
            ++deaths;
            std::cout << "  died at t=" << run.Frame() * run.h.FrameDelta()
                      << "s near x=" << lastAt.x << " y=" << lastAt.y << "\n";
        }
        lastAt = hero->GetTransform()->Position();
        lives = hero->Lives;
        if (o.trace > 0 && run.Frame() % o.trace == 0) {
            std::cout << "  t=" << run.Frame() * run.h.FrameDelta()
                      << "s x=" << hero->GetTransform()->Position().x
                      << " y=" << hero->GetTransform()->Position().y << " deaths=" << deaths
                      << " enemies=" << run.EnemiesAlive()
                      << " state=" << static_cast<int>(hero->CurrentStateID())
                      << " facing=" << hero->FacingSign();
            if (const auto* boss = engine::FindObjectOfType<game::Village_Boss_NPC>()) {
                std::cout << " boss x=" << boss->GetTransform()->Position().x
                          << " hp=" << boss->HitPoints()
                          << " state=" << static_cast<int>(boss->fsm.CurrentStateID())
                          << (boss->Vulnarable ? " open" : "");
            }
            float nearest = 1e9f;
            for (engine::GameObject* npc : engine::GameObject::FindGameObjectsWithTag("NPC")) {
                const float dx =
                    npc->GetTransform()->Position().x - hero->GetTransform()->Position().x;
                if (std::fabs(dx) < std::fabs(nearest)) nearest = dx;
            }
            if (nearest < 1e9f) std::cout << " nearest enemy dx=" << nearest;
            if (const auto* boss = engine::FindObjectOfType<game::DarkWoodBoss>()) {
                std::cout << " boss hp=" << boss->HitPoints()
                          << " state=" << static_cast<int>(boss->fsm.CurrentStateID())
                          << " on=" << boss->PlayerCurrentlyOn << (boss->Vulnarable ? " open" : "");
            }
            if (const auto* boss = engine::FindObjectOfType<game::WinterBoss>()) {
                std::cout << " boss x=" << boss->GetTransform()->Position().x
                          << " y=" << boss->GetTransform()->Position().y
                          << " hp=" << boss->HitPoints() << (boss->Vulnarable ? " open" : "")
                          << (boss->IsAttacking ? " attacking" : "");
                for (const auto& l : boss->Lasers) {
                    if (l && l->GetGameObject()->ActiveSelf())
                        std::cout << " beam from " << l->GetTransform()->Position().x << ","
                                  << l->GetTransform()->Position().y << " at "
                                  << l->GetTransform()->EulerAngles().z;
                }
            }
            if (const auto* boss = engine::FindObjectOfType<game::ScorpionBoss>()) {
                std::cout << " scorpion hp=" << boss->HitPoints()
                          << (boss->Vulnarable ? " open" : "");
            }
            // The nearest enemy ahead or behind, with what it is doing.
            const float hx = hero->GetTransform()->Position().x;
            for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag("NPC")) {
                const float ex = o->GetTransform()->Position().x;
                const auto* kit = dynamic_cast<const game::EnemyKit*>(o->GetComponent<game::NPC>());
                if (std::abs(ex - hx) > 8 || kit == nullptr || !kit->AnimationSystem) continue;
                std::cout << " npc x=" << ex << " " << kit->AnimationSystem->AnimationName();
            }
            std::cout << "\n";
        }
    }
    track.Frames = run.Frame();
    std::cout << run.scene << " seed " << seed << ": "
              << (wonAt >= 0   ? "won"
                  : run.Lost() ? "lost"
                               : "ran out")
              << " after " << run.Frame() * run.h.FrameDelta() << " s, " << deaths
              << " deaths; souls left " << run.SoulsLeft() << ", enemies alive "
              << run.EnemiesAlive() << ", stars " << run.StoredStars() << ", "
              << track.Changes.size() << " changes\n";
    for (engine::GameObject* soul : engine::GameObject::FindGameObjectsWithTag("Soul")) {
        std::cout << "  soul left at " << soul->GetTransform()->Position().x << ", "
                  << soul->GetTransform()->Position().y << "\n";
    }
    if (wonAt < 0 && run.Hero() != nullptr) {
        std::cout << "  hero at " << run.Hero()->GetTransform()->Position().x << ", "
                  << run.Hero()->GetTransform()->Position().y << "\n";
    }
    return wonAt >= 0 && deaths <= o.deaths && run.StoredStars() >= o.stars;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: record_level_track CHAPTER LEVEL [--out FILE] [--seconds S] "
                     "[--seeds N] [--from SEED] [--checks N] [--trace FRAMES] [--stars N] "
                     "[--deaths N] [--verify 1] [--launched-for S]\n";
        return 2;
    }
    Options o;
    o.chapter = std::atoi(argv[1]);
    o.level = std::atoi(argv[2]);
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--out") o.out = argv[i + 1];
        if (a == "--seconds") o.seconds = std::strtof(argv[i + 1], nullptr);
        if (a == "--seeds") o.seeds = std::max(1, std::atoi(argv[i + 1]));
        if (a == "--from") o.fromSeed = std::max(1, std::atoi(argv[i + 1]));
        if (a == "--deaths") o.deaths = std::max(0, std::atoi(argv[i + 1]));
        if (a == "--trace") o.trace = std::max(0, std::atoi(argv[i + 1]));
        if (a == "--checks") o.checks = std::max(0, std::atoi(argv[i + 1]));
        if (a == "--stars") o.stars = std::clamp(std::atoi(argv[i + 1]), 1, 3);
        if (a == "--verify") o.verify = std::atoi(argv[i + 1]) != 0;
        if (a == "--launched-for")
            o.launchedFor = std::max(0.0f, std::strtof(argv[i + 1], nullptr));
    }
    if (o.verify) {
        game::InputTrack track =
            level_test::LevelRun::LoadTrack(level_test::LevelRun::SceneName(o.chapter, o.level));
        // With --launched-for: only after that long.
        if (o.launchedFor > 0) track.LaunchedFor = o.launchedFor;
        return track.Frames > 0 && Check(o, track) ? 0 : 1;
    }
    for (int seed = o.fromSeed; seed < o.fromSeed + o.seeds; ++seed) {
        game::InputTrack track;
        std::string scene;
        if (!Run(o, static_cast<std::uint32_t>(seed), track, scene)) continue;
        if (!Check(o, track)) continue;
        const std::string out = o.out.empty() ? level_test::LevelRun::TrackPath(scene) : o.out;
        std::ofstream(out) << track.ToJson();
        std::cout << "wrote " << out << "\n";
        return 0;
    }
    return 1;
}
