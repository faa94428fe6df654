#pragma once

#include <bitset>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/input/device_state.hpp"
#include "engine/input/input_mapping.hpp"
#include "engine/input/input_source.hpp"
#include "engine/input/touch.hpp"

namespace engine {

// The input of one engine. At the input step of every frame it takes the frame's device state
// from its source and works out what was held, pressed and released, for keys, named buttons
// and axes, the pointer and touches. Everything read during the frame sees that snapshot, so a
// press reads true for exactly one rendered frame, whatever the time scale.
//
// Without a source (headless) nothing is ever pressed. The virtual axes and buttons of the
// touch-controls layer live here too; a virtual button written during a frame shows from the
// next input step on.
class InputModule : public EngineModule {
  public:
    InputModule();
    ~InputModule() override;

    static InputModule& Get();
    static InputModule* Find();

    void SetSource(std::unique_ptr<InputSource> source);
    InputSource* Source() { return source_.get(); }
    // The mapping, read from the settings on first use.
    const InputMapping& Mapping();
    void SetMapping(InputMapping mapping);

    void Input() override;

    bool GetKey(KeyCode k) const { return keys_.test(Index(k)); }
    bool GetKeyDown(KeyCode k) const { return keysDown_.test(Index(k)); }
    bool GetKeyUp(KeyCode k) const { return keysUp_.test(Index(k)); }
    bool AnyKey() const { return keys_.any() || mouse_[0] || mouse_[1] || mouse_[2]; }
    bool AnyKeyDown() const {
        return keysDown_.any() || mouseDown_[0] || mouseDown_[1] || mouseDown_[2];
    }

    // Named buttons and axes; an unknown name logs once and reads as not pressed / 0.
    bool GetButton(std::string_view name);
    bool GetButtonDown(std::string_view name);
    bool GetButtonUp(std::string_view name);
    float GetAxis(std::string_view name);

    // The mouse, with the first touch standing in for the left button and the position.
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    Vector2 MousePosition() const;
    Vector2 MouseDelta() const { return state_.mouseDelta; }
    Vector2 MouseScrollDelta() const { return state_.scrollDelta; }
    const std::vector<Touch>& Touches() const { return touches_; }

    // Names of the connected gamepads, in connection order (empty: none).
    std::vector<std::string> JoystickNames() const;
    bool GyroEnabled() const { return gyroEnabled_; }
    void SetGyroEnabled(bool on) { gyroEnabled_ = on; }
    Vector3 GyroRotationRate() const { return state_.gyroRotationRate; }

    // The touch-controls layer.
    void SetVirtualAxis(std::string_view name, float value);
    void ReleaseVirtualAxis(std::string_view name);
    bool VirtualAxisHeld(std::string_view name) const;
    float VirtualAxisValue(std::string_view name) const;
    void SetVirtualButtonDown(std::string_view name);
    void SetVirtualButtonUp(std::string_view name);
    bool VirtualButton(std::string_view name) const;
    bool VirtualButtonDown(std::string_view name) const;
    bool VirtualButtonUp(std::string_view name) const;

  private:
    struct ButtonState {
        bool held = false, down = false, up = false;
    };
    struct VirtualButtonState {
        bool held = false, down = false, up = false;
        int presses = 0, releases = 0;
    };
    struct VirtualAxisState {
        float value = 0;
        bool held = false;
    };
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    template <class V>
    using NameMap = std::unordered_map<std::string, V, NameHash, std::equal_to<>>;
    static std::size_t Index(KeyCode k) { return static_cast<std::size_t>(k); }
    const ButtonState* FindButton(std::string_view name);
    void Unknown(std::string_view kind, std::string_view name);
    void ComputeNamed();

    std::unique_ptr<InputSource> source_;
    std::unique_ptr<InputMapping> mapping_;
    DeviceState state_;
    DeviceState previous_;
    std::bitset<kKeyCount> keys_, keysDown_, keysUp_;
    std::array<bool, 3> mouse_{}, mouseDown_{}, mouseUp_{};
    std::vector<Touch> touches_;
    NameMap<ButtonState> buttons_;
    NameMap<float> axes_;
    NameMap<VirtualButtonState> virtualButtons_;
    NameMap<VirtualAxisState> virtualAxes_;
    std::unordered_set<std::string, NameHash, std::equal_to<>> reported_;
    bool gyroEnabled_ = false;
};

}  // namespace engine
