// Records a level's input track by letting the autopilot play it headless:
//   record_level_track CHAPTER LEVEL [--out FILE] [--seconds S] [--seeds N] [--trace FRAMES]
// A run counts when the win screen shows without the hero having died (a death brings back a
// checkpoint, which a replay does not always restore alike) and --checks fresh replays of its
// track (default 5) reach the win screen too; up to N seeds are tried (default 12). The track ends
// one second after the win screen and is written only for a run that counts (by default beside the
// level's scene). It prints what each run reached.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "game/bosses/scorpion_boss.hpp"
#include "game/bosses/village_boss_npc.hpp"
#include "game/enemies/enemy_kit.hpp"
#include "game/player/fsm_character_control.hpp"
#include "tests/game/levels/autopilot.hpp"
#include "tests/game/levels/level_run.hpp"

namespace {

struct Options {
    int chapter = 1;
    int level = 1;
    std::string out;
    float seconds = 300;
    int seeds = 12;
    int trace = 0;   // frames between printed positions; 0: none
    int checks = 5;  // replays that must win before a track is kept
};

// One autopilot run with `seed`; whether it counts. The track is filled in.
bool Run(const Options& o, std::uint32_t seed, game::InputTrack& track, std::string& scene) {
    level_test::LevelRun run(o.chapter, o.level, seed);
    scene = run.scene;
    if (!run.Started()) {
        std::cerr << "record_level_track: " << run.scene << " did not start\n";
        return false;
    }
    track = {};
    track.Scene = run.scene;
    track.Seed = seed;
    track.FrameDelta = run.h.FrameDelta();
    level_test::Autopilot pilot(run);
    const int limit = static_cast<int>(o.seconds / run.h.FrameDelta());
    int wonAt = -1;
    int deaths = 0;
    int lives = run.Hero()->Lives;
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
        if (hero->Lives < lives) ++deaths;
        lives = hero->Lives;
        if (o.trace > 0 && run.Frame() % o.trace == 0) {
            std::cout << "  t=" << run.Frame() * run.h.FrameDelta()
                      << "s x=" << hero->GetTransform()->Position().x
                      << " y=" << hero->GetTransform()->Position().y << " deaths=" << deaths
                      << " enemies=" << run.EnemiesAlive();
            if (const auto* boss = engine::FindObjectOfType<game::Village_Boss_NPC>()) {
                std::cout << " boss x=" << boss->GetTransform()->Position().x
                          << " hp=" << boss->HitPoints()
                          << " state=" << static_cast<int>(boss->fsm.CurrentStateID())
                          << (boss->Vulnarable ? " open" : "");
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
    return wonAt >= 0 && deaths == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: record_level_track CHAPTER LEVEL [--out FILE] [--seconds S] "
                     "[--seeds N] [--checks N] [--trace FRAMES]\n";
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
        if (a == "--trace") o.trace = std::max(0, std::atoi(argv[i + 1]));
        if (a == "--checks") o.checks = std::max(0, std::atoi(argv[i + 1]));
    }
    for (int seed = 1; seed <= o.seeds; ++seed) {
        game::InputTrack track;
        std::string scene;
        if (!Run(o, static_cast<std::uint32_t>(seed), track, scene)) continue;
        // Kept only when fresh replays all reach the win screen too.
        int replayed = 0;
        for (int i = 0; i < o.checks; ++i) {
            level_test::LevelRun replay(o.chapter, o.level, track.Seed, track.FrameDelta);
            replayed += replay.Replay(track);
        }
        std::cout << "  " << replayed << " of " << o.checks << " replays won\n";
        if (replayed < o.checks) continue;
        const std::string out = o.out.empty() ? level_test::LevelRun::TrackPath(scene) : o.out;
        std::ofstream(out) << track.ToJson();
        std::cout << "wrote " << out << "\n";
        return 0;
    }
    return 1;
}
