/*
 * Turns the raw device state of each frame into the answers game code reads. Input runs once per
 * frame: it keeps the last state as previous_, polls the source into a fresh one, derives key,
 * mouse and touch changes from the two, then calls ComputeNamed to combine them through the
 * mapping. The getters only read these results, so they agree with each other until the next step.
 * Virtual axes and buttons are kept apart and do not feed the named ones.
 */
#include "engine/input/input_module.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"

namespace engine {

InputModule::InputModule() = default;
InputModule::~InputModule() = default;

InputModule& InputModule::Get() {
    return Engine::Current().GetOrAddModule<InputModule>();
}

// Unlike Get, this never creates the module, and gives null without an engine.
InputModule* InputModule::Find() {
    Engine* e = Engine::CurrentOrNull();
    return e != nullptr ? e->GetModule<InputModule>() : nullptr;
}

// Null is allowed and means no input. Keys held under the old source read as released at the next
// step unless the new one also holds them.
void InputModule::SetSource(std::unique_ptr<InputSource> source) {
    source_ = std::move(source);
}

const InputMapping& InputModule::Mapping() {
    if (!mapping_) mapping_ = std::make_unique<InputMapping>(InputMapping::Load());
    return *mapping_;
}

// Named buttons and axes are recomputed only at the next input step, so until then they show the
// old mapping's results.
void InputModule::SetMapping(InputMapping mapping) {
    mapping_ = std::make_unique<InputMapping>(std::move(mapping));
}

void InputModule::Input() {
    previous_ = std::move(state_);
    // The source gets a blank state each frame, so whatever it does not report counts as released.
    state_ = DeviceState{};
    if (source_) source_->Poll(state_);

    for (int i = 0; i < kKeyCount; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        const bool held = state_.keys.test(k), was = previous_.keys.test(k);
        keys_.set(k, held);
        // The counters catch taps shorter than a frame: one press and one release leave held false
        // but set both down and up. Comparing with the previous frame covers a source that reports
        // only what is held.
        keysDown_.set(k, state_.keyPresses[k] > 0 || (held && !was));
        keysUp_.set(k, state_.keyReleases[k] > 0 || (!held && was));
    }
    for (std::size_t b = 0; b < 3; ++b) {
        const bool held = state_.mouseButtons[b], was = previous_.mouseButtons[b];
        mouse_[b] = held;
        mouseDown_[b] = state_.mousePresses[b] > 0 || (held && !was);
        mouseUp_[b] = state_.mouseReleases[b] > 0 || (!held && was);
    }

    // Touches: phases from what the previous frame had.
    std::vector<Touch> previousTouches = std::move(touches_);
    touches_.clear();
    for (const auto& t : state_.touches) {
        Touch out;
        out.fingerId = t.fingerId;
        out.position = t.position;
        // Ended touches stay listed for one frame, so they are skipped here; a finger id reused
        // right after lifting starts as Began instead of continuing the old touch.
        auto it = std::find_if(previousTouches.begin(), previousTouches.end(), [&](const Touch& p) {
            return p.fingerId == t.fingerId && p.phase != TouchPhase::Ended &&
                   p.phase != TouchPhase::Canceled;
        });
        if (it == previousTouches.end()) {
            out.phase = TouchPhase::Began;
        } else {
            out.deltaPosition = t.position - it->position;
            out.phase = (out.deltaPosition.x != 0 || out.deltaPosition.y != 0)
                            ? TouchPhase::Moved
                            : TouchPhase::Stationary;
        }
        touches_.push_back(out);
    }
    // A finger that vanished is reported once more as Ended, at its last position and with no
    // motion. Those already ended are dropped, which limits that phase to a single frame.
    for (const Touch& p : previousTouches) {
        if (p.phase == TouchPhase::Ended || p.phase == TouchPhase::Canceled) continue;
        bool still =
            std::any_of(state_.touches.begin(), state_.touches.end(),
                        [&](const DeviceState::TouchPoint& t) { return t.fingerId == p.fingerId; });
        if (!still) touches_.push_back({p.fingerId, p.position, {}, TouchPhase::Ended});
    }

    // Presses and releases counted since the last step become this frame's flags, and the counters
    // restart, so each is reported for one frame.
    for (auto& [name, v] : virtualButtons_) {
        v.down = v.presses > 0;
        v.up = v.releases > 0;
        v.presses = v.releases = 0;
    }
    ComputeNamed();
}

// Must run after the key and mouse arrays are updated, since it reads them as well as both device
// states.
void InputModule::ComputeNamed() {
    const InputMapping& m = Mapping();
    auto keyHeld = [&](const std::vector<KeyCode>& ks) {
        return std::any_of(ks.begin(), ks.end(), [&](KeyCode k) { return keys_.test(Index(k)); });
    };
    auto padHeld = [](const DeviceState& s, GamepadButton b) {
        return std::any_of(
            s.gamepads.begin(), s.gamepads.end(),
            [b](const DeviceState::Gamepad& g) { return g.held[static_cast<std::size_t>(b)]; });
    };
    // Compares each pad with the same slot of the previous frame, so a press on a second pad
    // counts even while the first holds the button.
    auto padPressed = [&](GamepadButton b) {
        const auto i = static_cast<std::size_t>(b);
        for (std::size_t p = 0; p < state_.gamepads.size(); ++p) {
            const auto& g = state_.gamepads[p];
            bool was = p < previous_.gamepads.size() && previous_.gamepads[p].held[i];
            if (g.presses[i] > 0 || (g.held[i] && !was)) return true;
        }
        return false;
    };

    // Entries are reset, not erased, so a name once used by a script stays known and does not get
    // reported as missing.
    for (auto& [name, b] : buttons_) b = ButtonState{};
    for (const auto& b : m.buttons) {
        // Flags are combined over all sources: with J and Z both on "Sword", releasing J while Z
        // stays down gives held and up in the same frame.
        ButtonState s;
        for (KeyCode k : b.keys) {
            s.held |= keys_.test(Index(k));
            s.down |= keysDown_.test(Index(k));
            s.up |= keysUp_.test(Index(k));
        }
        for (GamepadButton g : b.gamepad) {
            bool h = padHeld(state_, g), was = padHeld(previous_, g);
            s.held |= h;
            s.down |= padPressed(g);
            s.up |= !h && was;
        }
        for (int mb : b.mouse) {
            const auto i = static_cast<std::size_t>(mb);
            s.held |= mouse_[i];
            s.down |= mouseDown_[i];
            s.up |= mouseUp_[i];
        }
        buttons_[b.name] = s;
    }
    // Buttons named directly by a script.
    for (const std::string& name : state_.buttons) {
        ButtonState& s = buttons_[name];
        bool was = std::find(previous_.buttons.begin(), previous_.buttons.end(), name) !=
                   previous_.buttons.end();
        s.held = true;
        s.down |= !was;
    }
    for (const std::string& name : previous_.buttons) {
        if (std::find(state_.buttons.begin(), state_.buttons.end(), name) == state_.buttons.end())
            buttons_[name].up = true;
    }

    axes_.clear();
    for (const auto& a : m.axes) {
        float best = 0;
        // Keeps the value farthest from 0. On a tie the earlier source stays, in the order keys,
        // pads, mouse.
        auto take = [&best](float v) {
            if (std::fabs(v) > std::fabs(best)) best = v;
        };
        // Opposite keys held together cancel to 0.
        take((keyHeld(a.positive) ? 1.0f : 0.0f) - (keyHeld(a.negative) ? 1.0f : 0.0f));
        const float dz = a.deadZone >= 0 ? a.deadZone : m.deadZone;
        for (const auto& pad : state_.gamepads) {
            float dpad = 0;
            for (GamepadButton g : a.gamepadPositive)
                dpad = pad.held[static_cast<std::size_t>(g)] ? 1.0f : dpad;
            float neg = 0;
            for (GamepadButton g : a.gamepadNegative)
                neg = pad.held[static_cast<std::size_t>(g)] ? 1.0f : neg;
            take(dpad - neg);
            for (GamepadAxis ga : a.gamepadAxes) {
                float v = std::clamp(pad.axes[static_cast<std::size_t>(ga)], -1.0f, 1.0f);
                if (a.invert) v = -v;
                float mag = std::fabs(v);
                // Rescales so the output starts at 0 at the edge of the dead zone and still
                // reaches 1. With 0.19, a stick at 0.595 gives 0.405 / 0.81 = 0.5.
                take(mag <= dz ? 0.0f : std::copysign((mag - dz) / (1 - dz), v));
            }
        }
        if (a.mouseAxis == 0) take(state_.mouseDelta.x * a.sensitivity);
        if (a.mouseAxis == 1) take(state_.mouseDelta.y * a.sensitivity);
        if (a.mouseAxis == 2) take(state_.scrollDelta.y * a.sensitivity);
        axes_[a.name] = best;
    }
    // Scripted axes need no mapping entry. They compete with the devices by the same
    // farthest-from-0 rule, and a non-finite value counts as 0.
    for (const auto& [name, v] : state_.axes) {
        float& cur = axes_[name];
        float c = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
        if (std::fabs(c) > std::fabs(cur)) cur = c;
    }
}

void InputModule::Unknown(std::string_view kind, std::string_view name) {
    std::string key = std::string(kind) + ":" + std::string(name);
    // insert reports whether the key is new, so a name queried every frame logs only once per
    // kind.
    if (reported_.insert(key).second) {
        Log::Error("Input " + std::string(kind) + " \"" + std::string(name) + "\" is not set up");
    }
}

const InputModule::ButtonState* InputModule::FindButton(std::string_view name) {
    auto it = buttons_.find(name);
    if (it != buttons_.end()) return &it->second;
    // A mapped name can be absent from buttons_ before the first input step; it then reads as not
    // pressed without an error.
    if (Mapping().FindButton(name) == nullptr) Unknown("button", name);
    return nullptr;
}

bool InputModule::GetButton(std::string_view name) {
    const ButtonState* b = FindButton(name);
    return b != nullptr && b->held;
}
bool InputModule::GetButtonDown(std::string_view name) {
    const ButtonState* b = FindButton(name);
    return b != nullptr && b->down;
}
bool InputModule::GetButtonUp(std::string_view name) {
    const ButtonState* b = FindButton(name);
    return b != nullptr && b->up;
}

float InputModule::GetAxis(std::string_view name) {
    auto it = axes_.find(name);
    if (it != axes_.end()) return it->second;
    if (Mapping().FindAxis(name) == nullptr) Unknown("axis", name);
    return 0;
}

bool InputModule::GetMouseButton(int button) const {
    if (button < 0 || button > 2) return false;
    // A touch adds to the mouse rather than hiding it: when this test fails, the real left button
    // still decides.
    if (button == 0 && !touches_.empty() && touches_[0].phase != TouchPhase::Ended) return true;
    return mouse_[static_cast<std::size_t>(button)];
}

bool InputModule::GetMouseButtonDown(int button) const {
    if (button < 0 || button > 2) return false;
    if (button == 0 && !touches_.empty() && touches_[0].phase == TouchPhase::Began) return true;
    return mouseDown_[static_cast<std::size_t>(button)];
}

bool InputModule::GetMouseButtonUp(int button) const {
    if (button < 0 || button > 2) return false;
    if (button == 0 && !touches_.empty() && touches_[0].phase == TouchPhase::Ended) return true;
    return mouseUp_[static_cast<std::size_t>(button)];
}

Vector2 InputModule::MousePosition() const {
    // In the frame a lone finger lifts, its Ended entry still supplies the position, so a release
    // is read where the finger was; the mouse position returns afterwards.
    return touches_.empty() ? state_.mousePosition : touches_[0].position;
}

std::vector<std::string> InputModule::JoystickNames() const {
    std::vector<std::string> names;
    for (const auto& g : state_.gamepads) names.push_back(g.name);
    return names;
}

void InputModule::SetVirtualAxis(std::string_view name, float value) {
    auto& a = virtualAxes_[std::string(name)];
    // Takes effect at once, without waiting for an input step. An axis set to 0 still counts as
    // held, which tells a centred control from a released one.
    a.value = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
    a.held = true;
}

void InputModule::ReleaseVirtualAxis(std::string_view name) {
    auto it = virtualAxes_.find(name);
    if (it == virtualAxes_.end()) return;
    it->second.value = 0;
    it->second.held = false;
}

bool InputModule::VirtualAxisHeld(std::string_view name) const {
    auto it = virtualAxes_.find(name);
    return it != virtualAxes_.end() && it->second.held;
}

float InputModule::VirtualAxisValue(std::string_view name) const {
    auto it = virtualAxes_.find(name);
    return it != virtualAxes_.end() ? it->second.value : 0.0f;
}

void InputModule::SetVirtualButtonDown(std::string_view name) {
    auto& b = virtualButtons_[std::string(name)];
    // Repeated calls while held count as one press, so calling this every frame does not retrigger
    // down.
    if (!b.held) ++b.presses;
    b.held = true;
}

void InputModule::SetVirtualButtonUp(std::string_view name) {
    auto& b = virtualButtons_[std::string(name)];
    if (b.held) ++b.releases;
    b.held = false;
}

bool InputModule::VirtualButton(std::string_view name) const {
    auto it = virtualButtons_.find(name);
    // Including down makes a tap that was pressed and released between two steps read as pressed
    // for one frame.
    return it != virtualButtons_.end() && (it->second.held || it->second.down);
}

bool InputModule::VirtualButtonDown(std::string_view name) const {
    auto it = virtualButtons_.find(name);
    return it != virtualButtons_.end() && it->second.down;
}

bool InputModule::VirtualButtonUp(std::string_view name) const {
    auto it = virtualButtons_.find(name);
    return it != virtualButtons_.end() && it->second.up;
}

}  // namespace engine
