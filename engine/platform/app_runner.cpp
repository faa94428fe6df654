/*
 * Opens an SDL window with a renderer and an input source, hands them to the render and input
 * modules, and then drives the engine frame by frame. Open() comes first, since it stores the
 * engine and options that Run() works from. In a window, each pass of Run() pumps events, measures
 * the time since the last frame, runs one engine frame and waits for its deadline. Headless passes
 * run the frame alone with a fixed delta. Close() undoes whatever Open() reached, so failed
 * openings and the destructor share it.
 */
#include "engine/platform/app_runner.hpp"

#include <SDL.h>

#include <chrono>
#include <thread>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input_module.hpp"
#include "engine/input/sdl_input_source.hpp"
#include "engine/render/render_backend.hpp"
#include "engine/render/render_module.hpp"

namespace engine {
namespace {
constexpr int kDefaultFrameRate = 60;

// A target of 0 or below counts as unset, so the result is positive and Run() can divide by it.
int FrameRate(const Engine& e) {
    return e.TargetFrameRate() > 0 ? e.TargetFrameRate() : kDefaultFrameRate;
}
}  // namespace

AppRunner::AppRunner() = default;
AppRunner::~AppRunner() {
    Close();
}

bool AppRunner::Open(Engine& engine, const Options& options, std::string* error) {
    engine_ = &engine;
    options_ = options;
    // SDL is not touched headless: the window, renderer and input pointers stay null, which the
    // other methods test for.
    if (options.headless) return true;

    // Touches arrive as touches only; the input module lets the first one stand in for the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        // The message is copied before SDL_Quit(). Close() would not quit SDL here, because
        // sdlStarted_ is not set yet.
        if (error != nullptr) *error = SDL_GetError();
        SDL_Quit();
        return false;
    }
    sdlStarted_ = true;
    // SDL falls back to drivers that show nothing when there is no display; only someone who
    // asks for them by name gets them.
    const std::string driver =
        SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") &&
        (asked == nullptr || driver != asked)) {
        if (error != nullptr) *error = "no X11, Wayland or KMS display found";
        Close();
        return false;
    }
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, options.width, options.height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) {
        if (error != nullptr) *error = SDL_GetError();
        Close();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 160, 90);
    // Hardware where there is a GPU; vertical sync stays off (the game paces itself).
    renderer_ =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    // The software attempt also drops the render-target requirement.
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) {
        if (error != nullptr) *error = SDL_GetError();
        Close();
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0)
        Log::Info(std::string("Renderer: ") + info.name);

    RenderModule::Get().SetBackend(RenderBackend::ForWindow(window_, renderer_));
    auto input = std::make_unique<SdlInputSource>();
    // The plain pointer is taken before the move gives the source to the input module.
    input_ = input.get();
    InputModule::Get().SetSource(std::move(input));
    // Sets the first sizes without waiting for a resize event; input_ must be set by now to
    // receive them.
    UpdateMetrics();
    return true;
}

// The window is measured in points and the output in pixels, which differ on high-DPI displays:
// 1280x720 points may be 2560x1440 pixels. The engine gets pixels, the input source both.
void AppRunner::UpdateMetrics() {
    if (window_ == nullptr || renderer_ == nullptr) return;
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    // A minimised window reports nothing useful; the screen keeps its last size.
    if (pw > 0 && ph > 0) engine_->SetScreenSize(pw, ph);
    if (input_ != nullptr && ww > 0 && wh > 0 && pw > 0 && ph > 0)
        input_->SetWindowMetrics(ww, wh, pw, ph);
}

// A quit event only leaves a request, which Run() checks once the queue is empty. New metrics are
// set before the input source sees the resize event.
void AppRunner::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        if (e.type == SDL_QUIT) engine_->RequestQuit();
        if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                          e.window.event == SDL_WINDOWEVENT_RESIZED)) {
            UpdateMetrics();
        }
        if (input_ != nullptr) input_->HandleEvent(e);
    }
}

long long AppRunner::Run() {
    if (engine_ == nullptr) return 0;
    Engine& e = *engine_;
    long long frame = 0;
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    bool first = true;
    while (options_.frames < 0 || frame < options_.frames) {
        // Read anew each pass, so a target changed by the game holds from the next frame.
        const double period = 1.0 / FrameRate(e);
        if (options_.headless) {
            e.Frame(period);
        } else {
            PumpEvents();
            // A quit found here ends the run before the frame, which is not counted; one made
            // during the frame is counted.
            if (e.QuitRequested()) break;
            if (e.SleepTimeout() == -1)
                SDL_DisableScreenSaver();
            else
                SDL_EnableScreenSaver();
            auto start = Clock::now();
            // The first frame has no earlier start to measure from and gets the nominal period,
            // 1/60 s at the default rate.
            double delta = first ? period : std::chrono::duration<double>(start - last).count();
            last = start;
            first = false;
            e.Frame(delta);
            // Pacing: sleep most of the rest of the frame, then yield to the deadline.
            auto deadline = start + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(period));
            // With a 16.7 ms period and 5 ms of work, 11.7 ms remain: it sleeps about 10.7 and
            // yields through the last one, as a sleep may overrun. A late frame waits for nothing,
            // and the next deadline counts from its own start.
            auto remaining = deadline - Clock::now();
            if (remaining > std::chrono::milliseconds(2))
                std::this_thread::sleep_for(remaining - std::chrono::milliseconds(1));
            while (Clock::now() < deadline) std::this_thread::yield();
        }
        ++frame;
        if (e.QuitRequested()) break;
    }
    if (!options_.screenshot.empty()) WriteScreenshot();
    return frame;
}

void AppRunner::WriteScreenshot() {
    if (RenderModule::Get().RenderToPng(options_.screenshot, engine_->ScreenWidth(),
                                        engine_->ScreenHeight())) {
        Log::Info("Wrote " + options_.screenshot);
    }
}

// The modules let go of the backend and source first, while the window and renderer still exist;
// then the renderer goes before its window, and SDL last. The modules are left alone unless this
// engine is the current one. Clearing the pointers and the flag makes a second call harmless.
void AppRunner::Close() {
    if (engine_ != nullptr && Engine::CurrentOrNull() == engine_) {
        if (RenderModule* r = RenderModule::Find(); r != nullptr && window_ != nullptr)
            r->SetBackend(nullptr);
        if (InputModule* i = InputModule::Find(); i != nullptr && input_ != nullptr)
            i->SetSource(nullptr);
    }
    input_ = nullptr;
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
    if (sdlStarted_) SDL_Quit();
    sdlStarted_ = false;
}

}  // namespace engine
