// The game: parses a few flags, opens the window (or runs headless) and starts the first scene.
//
//   realms [--headless] [--frames N] [--assets DIR] [--screenshot FILE] [--scene NAME]
//          [--replay TRACK]

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/platform/app_runner.hpp"
#include "engine/prefs/file_preference_store.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/services/local_game_services.hpp"
#include "game/world/levels/input_track_player.hpp"

namespace {

// Returned for a bad command line, and also when a replay track can't be read or parsed, or a
// scene asked for with --scene doesn't exist.
constexpr int kExitUsage = 64;
// Kept distinct from the usage code so that a calling script can tell a display that would not
// open from a wrong argument.
constexpr int kExitNoDisplay = 2;
constexpr const char* kFirstScene = "Boot";

// The caller picks the stream: standard output when help was asked for, standard error after an
// unknown argument.
void Usage(std::ostream& out) {
    out << "usage: realms [--headless] [--frames N] [--assets DIR] [--screenshot FILE] "
           "[--scene NAME]\n"
           "  --headless         run without a window (no display needed)\n"
           "  --frames N         stop after N frames\n"
           "  --assets DIR       read scenes, sprites and resources from DIR\n"
           "  --screenshot FILE  write the last frame as a PNG image\n"
           "  --scene NAME       start in scene NAME instead of the first scene (for\n"
           "                     looking at one level; the persistent managers of the\n"
           "                     first scene are then absent)\n"
           "  --replay TRACK     play a level's input track (assets/scenes/<Level>.track.json)\n"
           "                     in place of the keyboard, mouse and pads, from the first\n"
           "                     frame of the track's level\n";
}

}  // namespace

// Arguments are handled strictly left to right, so the first bad one ends the program, and a flag
// given twice keeps its last value.
int main(int argc, char** argv) {
    engine::AppRunner::Options options;
    std::string assets = PLATFORMER_ASSETS_DIR;
    std::string firstScene = kFirstScene;
    std::string replayPath;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Captures i by reference, so taking a value also moves the loop past it. With "realms
        // --frames 5", i goes from 1 to 2 here and the loop then ends. The next argument is taken
        // whatever it looks like: "--assets --headless" makes "--headless" the directory.
        auto value = [&](std::string_view flag) -> const char* {
            if (i + 1 >= argc) {
                std::cerr << "realms: " << flag << " needs a value\n";
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--headless") {
            options.headless = true;
        } else if (a == "--frames") {
            const char* v = value(a);
            if (v == nullptr) return kExitUsage;
            std::string_view s(v);
            long long n = -1;
            auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
            // All three checks are needed: ec catches empty text, letters and numbers too big for
            // long long, the end pointer catches trailing characters as in "10x", and the last
            // test catches "-3". Zero passes.
            if (ec != std::errc() || end != s.data() + s.size() || n < 0) {
                std::cerr << "realms: --frames needs a whole number of frames, got \"" << s
                          << "\"\n";
                return kExitUsage;
            }
            options.frames = n;
        } else if (a == "--assets") {
            const char* v = value(a);
            if (v == nullptr) return kExitUsage;
            assets = v;
        } else if (a == "--screenshot") {
            const char* v = value(a);
            if (v == nullptr) return kExitUsage;
            options.screenshot = v;
        } else if (a == "--scene") {
            const char* v = value(a);
            if (v == nullptr) return kExitUsage;
            firstScene = v;
        } else if (a == "--replay") {
            const char* v = value(a);
            if (v == nullptr) return kExitUsage;
            replayPath = v;
        } else if (a == "--help" || a == "-h") {
            Usage(std::cout);
            // Stops at once, so arguments after --help are not looked at, while an error before it
            // has already ended the program.
            return 0;
        } else {
            std::cerr << "realms: unknown argument \"" << a << "\"\n";
            Usage(std::cerr);
            return kExitUsage;
        }
    }

    // The arguments are fully parsed by now, so the usage exits above leave no engine or window
    // behind.
    engine::Engine engine(engine::Engine::Options{assets});
    engine::Prefs::SetStore(
        std::make_shared<engine::FilePreferenceStore>(engine::DefaultPreferencesPath()));
    // The cloud slot and achievements are kept on this machine, beside the preferences.
    engine::GameServices::Install(
        std::make_shared<engine::LocalGameServices>(engine::LocalGameServices::DefaultDirectory()));

    engine::AppRunner runner;
    std::string why;
    if (!runner.Open(engine, options, &why)) {
        std::cerr << "realms: no display available (" << why << ").\n"
                  << "Run with --headless to play without a window.\n";
        return kExitNoDisplay;
    }

    // Set up before the first scene is loaded, so the track player already exists when that scene
    // starts.
    if (!replayPath.empty()) {
        std::ifstream in(replayPath, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // The stream is false here if the file could not be opened. An empty file still opens, so
        // it goes on to Parse as empty text.
        std::string error = in ? "" : "cannot be read";
        std::optional<game::InputTrack> track;
        if (in) track = game::InputTrack::Parse(text.str(), &error);
        // Reached with an empty track by both failures, with error holding either the text set
        // above or what Parse reported.
        if (!track) {
            std::cerr << "realms: the track " << replayPath << " " << error << "\n";
            runner.Close();
            return kExitUsage;
        }
        engine::ScriptedInput::Install();
        engine::GameObject* player = engine.CreateObject("Track player");
        // Marked before the scene load below, so the player outlives that load and later ones.
        engine::DontDestroyOnLoad(player);
        player->AddComponent<game::InputTrackPlayer>()->SetTrack(std::move(*track));
    }

    // A missing scene is fatal only if it differs from the default. The comparison is by text, so
    // "--scene Boot" counts as the default and merely warns.
    if (engine.Resources().SceneExists(firstScene)) {
        engine.Scenes().LoadSceneNow(firstScene);
    } else if (firstScene != kFirstScene) {
        std::cerr << "realms: no scene \"" << firstScene << "\" in " << assets << "/scenes\n";
        runner.Close();
        return kExitUsage;
    } else {
        engine::Log::Warning("No scene \"" + firstScene + "\" in " + assets +
                             "/scenes; starting empty");
    }
    runner.Run();
    // Scene name and frame count are read before Shutdown, while the engine is still up.
    engine::Log::Info("Stopped in scene \"" + engine.Scenes().ActiveSceneName() + "\" after " +
                      std::to_string(engine.GetClock().frameCount) + " frames");

    // Application-quit callbacks, then the preferences are written once more.
    engine.Shutdown();
    // Must follow Shutdown, or preferences changed by the quit callbacks would miss this save.
    engine::Prefs::Save();
    runner.Close();
    return 0;
}
