// Records a level's input track by letting the autopilot play it headless:
//   record_level_track CHAPTER LEVEL [--out FILE] [--seconds S]
// The track ends one second after the win screen shows and is written only when it does
// (by default beside the level's scene). It prints what the run reached.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/core/game_object.hpp"
#include "game/player/fsm_character_control.hpp"
#include "tests/game/levels/autopilot.hpp"
#include "tests/game/levels/level_run.hpp"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: record_level_track CHAPTER LEVEL [--out FILE] [--seconds S]\n";
        return 2;
    }
    const int chapter = std::atoi(argv[1]);
    const int level = std::atoi(argv[2]);
    std::string out;
    float seconds = 300;
    int trace = 300;  // frames between printed positions
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--out") out = argv[i + 1];
        if (a == "--seconds") seconds = std::strtof(argv[i + 1], nullptr);
        if (a == "--trace") trace = std::max(1, std::atoi(argv[i + 1]));
    }
    level_test::LevelRun run(chapter, level);
    if (!run.Started()) {
        std::cerr << "record_level_track: " << run.scene << " did not start\n";
        return 1;
    }
    if (out.empty()) out = level_test::LevelRun::TrackPath(run.scene);
    game::InputTrack track;
    track.Scene = run.scene;
    track.FrameDelta = run.h.FrameDelta();
    level_test::Autopilot pilot(run);
    const int limit = static_cast<int>(seconds / run.h.FrameDelta());
    int wonAt = -1;
    while (run.Frame() < limit && !run.Lost()) {
        if (run.Won()) {
            if (wonAt < 0) wonAt = run.Frame();
            if (run.Frame() >= wonAt + 30) break;
        } else {
            pilot.Decide(track);
        }
        run.Step();
        if (run.Frame() % trace == 0 && run.Hero() != nullptr) {
            std::cout << "  t=" << run.Frame() * run.h.FrameDelta()
                      << "s x=" << run.Hero()->GetTransform()->Position().x
                      << " y=" << run.Hero()->GetTransform()->Position().y
                      << " hp=" << run.Hero()->HitPoints << "\n";
        }
    }
    track.Frames = run.Frame();
    std::cout << run.scene << ": "
              << (wonAt >= 0   ? "won"
                  : run.Lost() ? "lost"
                               : "ran out")
              << " after " << run.Frame() * run.h.FrameDelta() << " s; souls left "
              << run.SoulsLeft() << ", enemies alive " << run.EnemiesAlive() << ", stars "
              << run.StoredStars() << ", " << track.Changes.size() << " changes\n";
    for (engine::GameObject* soul : engine::GameObject::FindGameObjectsWithTag("Soul")) {
        std::cout << "  soul left at " << soul->GetTransform()->Position().x << ", "
                  << soul->GetTransform()->Position().y << "\n";
    }
    if (wonAt < 0) {
        if (run.Hero() != nullptr) {
            std::cout << "  hero at " << run.Hero()->GetTransform()->Position().x << ", "
                      << run.Hero()->GetTransform()->Position().y << "\n";
        }
        return 1;
    }
    std::ofstream(out) << track.ToJson();
    std::cout << "wrote " << out << "\n";
    return 0;
}
