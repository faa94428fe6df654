#pragma once

#include <cstdint>
#include <vector>

#include "engine/input/device_state.hpp"
#include "engine/input/input_source.hpp"

union SDL_Event;
struct _SDL_GameController;

namespace engine {

// Input from the real devices through SDL: keyboard, mouse, touch and game controllers, which
// may be plugged in and out while the game runs. The window's event pump hands it every SDL
// event; the input module polls it once per frame. Needs SDL's video (keyboard, mouse, touch)
// and game-controller subsystems.
class SdlInputSource : public InputSource {
  public:
    SdlInputSource();
    ~SdlInputSource() override;
    SdlInputSource(const SdlInputSource&) = delete;
    SdlInputSource& operator=(const SdlInputSource&) = delete;

    // The window's size in points and its drawable size in pixels, to turn event positions
    // into pixels from the lower-left corner.
    void SetWindowMetrics(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
    // Takes an event; false when it is not input.
    bool HandleEvent(const SDL_Event& e);
    // Lets go of every key and button (the window lost the focus).
    void ReleaseAll();
    void Poll(DeviceState& state) override;

    int GamepadCount() const { return static_cast<int>(pads_.size()); }

  private:
    struct Pad {
        std::int32_t instanceId = -1;
        _SDL_GameController* controller = nullptr;
        DeviceState::Gamepad state;
    };
    struct Finger {
        std::int64_t sdlId = 0;
        int fingerId = 0;
        Vector2 position;
        bool reported = false;
        bool lifted = false;
    };
    void OpenController(int deviceIndex);
    void CloseController(std::int32_t instanceId);
    Pad* FindPad(std::int32_t instanceId);
    Vector2 ToPixels(float x, float y) const;

    DeviceState pending_;
    std::vector<Pad> pads_;
    std::vector<Finger> fingers_;
    int nextFingerId_ = 0;
    int windowWidth_ = 1, windowHeight_ = 1, pixelWidth_ = 1, pixelHeight_ = 1;
};

}  // namespace engine
