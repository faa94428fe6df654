#pragma once

#include <string>

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

class Engine;
class SdlInputSource;

// Runs an engine's frames: in a resizable window with the devices' input, at the game's target
// frame rate (60 while the game sets none), until the window's close button, a quit from the
// game or the frame limit; or headless, with no display and no devices, advancing a fixed
// frame delta as fast as it can (the same inputs give the same frames).
class AppRunner {
  public:
    struct Options {
        bool headless = false;
        long long frames = -1;  // stop after this many frames; below 0: no limit
        std::string title = "Realms";
        int width = 1280;  // the window's first size in points
        int height = 720;
        std::string screenshot;  // when set, the last frame is written there as PNG
    };

    AppRunner();
    ~AppRunner();
    AppRunner(const AppRunner&) = delete;
    AppRunner& operator=(const AppRunner&) = delete;

    // Opens the window (nothing to open headless). False, with the reason, when no display
    // can be opened. SDL's offscreen and dummy video drivers count as no display unless
    // SDL_VIDEODRIVER names them.
    bool Open(Engine& engine, const Options& options, std::string* error);
    // Runs frames; returns the number run.
    long long Run();
    // Closes the window and lets go of SDL (also done by the destructor).
    void Close();

  private:
    void PumpEvents();
    void UpdateMetrics();
    void WriteScreenshot();

    Engine* engine_ = nullptr;
    Options options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SdlInputSource* input_ = nullptr;  // owned by the input module
    bool sdlStarted_ = false;
};

}  // namespace engine
