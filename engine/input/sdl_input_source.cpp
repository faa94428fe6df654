/*
 * Gathers SDL events between frames and hands them over as one state per Poll. HandleEvent writes
 * keyboard and mouse input into a pending state, while controllers and fingers live in their own
 * lists because they come and go; Poll joins the three. Held keys, buttons, axes and positions
 * carry over from frame to frame, whereas press and release counts, motion and scrolling are
 * cleared once handed out. Window metrics should be set before events arrive, since positions are
 * converted to pixels on arrival.
 */
#include "engine/input/sdl_input_source.hpp"

#include <SDL.h>

#include <algorithm>

#include "engine/core/log.hpp"

namespace engine {
namespace {

// The range checks rely on both enums listing these keys in the same consecutive order:
// SDL_SCANCODE_4 is 3 past SDL_SCANCODE_1 and becomes Alpha1 + 3, which is Alpha4.
KeyCode FromScancode(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (s - SDL_SCANCODE_A));
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (s - SDL_SCANCODE_1));
    }
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (s - SDL_SCANCODE_F1));
    if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (s - SDL_SCANCODE_KP_1));
    }
    switch (s) {
        // SDL places 0 after 9, on the main row and the keypad alike, so the zeros can't join the
        // ranges above.
        case SDL_SCANCODE_0:
            return KeyCode::Alpha0;
        case SDL_SCANCODE_KP_0:
            return KeyCode::Keypad0;
        case SDL_SCANCODE_KP_ENTER:
            return KeyCode::KeypadEnter;
        case SDL_SCANCODE_SPACE:
            return KeyCode::Space;
        case SDL_SCANCODE_RETURN:
            return KeyCode::Return;
        case SDL_SCANCODE_ESCAPE:
            return KeyCode::Escape;
        case SDL_SCANCODE_BACKSPACE:
            return KeyCode::Backspace;
        case SDL_SCANCODE_TAB:
            return KeyCode::Tab;
        case SDL_SCANCODE_LSHIFT:
            return KeyCode::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return KeyCode::RightShift;
        case SDL_SCANCODE_LCTRL:
            return KeyCode::LeftControl;
        case SDL_SCANCODE_RCTRL:
            return KeyCode::RightControl;
        case SDL_SCANCODE_LALT:
            return KeyCode::LeftAlt;
        case SDL_SCANCODE_RALT:
            return KeyCode::RightAlt;
        case SDL_SCANCODE_UP:
            return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN:
            return KeyCode::DownArrow;
        case SDL_SCANCODE_LEFT:
            return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT:
            return KeyCode::RightArrow;
        case SDL_SCANCODE_INSERT:
            return KeyCode::Insert;
        case SDL_SCANCODE_DELETE:
            return KeyCode::Delete;
        case SDL_SCANCODE_HOME:
            return KeyCode::Home;
        case SDL_SCANCODE_END:
            return KeyCode::End;
        case SDL_SCANCODE_PAGEUP:
            return KeyCode::PageUp;
        case SDL_SCANCODE_PAGEDOWN:
            return KeyCode::PageDown;
        case SDL_SCANCODE_MINUS:
            return KeyCode::Minus;
        case SDL_SCANCODE_EQUALS:
            return KeyCode::Equals;
        case SDL_SCANCODE_COMMA:
            return KeyCode::Comma;
        case SDL_SCANCODE_PERIOD:
            return KeyCode::Period;
        case SDL_SCANCODE_SLASH:
            return KeyCode::Slash;
        case SDL_SCANCODE_SEMICOLON:
            return KeyCode::Semicolon;
        case SDL_SCANCODE_APOSTROPHE:
            return KeyCode::Quote;
        case SDL_SCANCODE_LEFTBRACKET:
            return KeyCode::LeftBracket;
        case SDL_SCANCODE_RIGHTBRACKET:
            return KeyCode::RightBracket;
        case SDL_SCANCODE_BACKSLASH:
            return KeyCode::Backslash;
        case SDL_SCANCODE_GRAVE:
            return KeyCode::BackQuote;
        case SDL_SCANCODE_PAUSE:
            return KeyCode::Pause;
        default:
            return KeyCode::None;
    }
}

// Gives -1 for a button with no counterpart; callers must test for it before using the result as
// an index.
int FromControllerButton(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            return static_cast<int>(GamepadButton::A);
        case SDL_CONTROLLER_BUTTON_B:
            return static_cast<int>(GamepadButton::B);
        case SDL_CONTROLLER_BUTTON_X:
            return static_cast<int>(GamepadButton::X);
        case SDL_CONTROLLER_BUTTON_Y:
            return static_cast<int>(GamepadButton::Y);
        case SDL_CONTROLLER_BUTTON_BACK:
            return static_cast<int>(GamepadButton::Back);
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return static_cast<int>(GamepadButton::Guide);
        case SDL_CONTROLLER_BUTTON_START:
            return static_cast<int>(GamepadButton::Start);
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return static_cast<int>(GamepadButton::LeftStick);
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return static_cast<int>(GamepadButton::RightStick);
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return static_cast<int>(GamepadButton::LeftShoulder);
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return static_cast<int>(GamepadButton::RightShoulder);
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return static_cast<int>(GamepadButton::DpadUp);
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return static_cast<int>(GamepadButton::DpadDown);
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return static_cast<int>(GamepadButton::DpadLeft);
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return static_cast<int>(GamepadButton::DpadRight);
        default:
            return -1;
    }
}

}  // namespace

SdlInputSource::SdlInputSource() {
    // Without the controller subsystem there is nothing to enumerate, and the list of pads starts
    // empty.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
    // Controllers already plugged in also arrive as "added" events; opening them twice is
    // guarded by the instance id.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        // Joysticks for which SDL has no controller mapping are passed over.
        if (SDL_IsGameController(i)) OpenController(i);
    }
}

SdlInputSource::~SdlInputSource() {
    // A Pad holds a bare handle and has no destructor of its own, so open handles are closed here.
    for (Pad& p : pads_) {
        if (p.controller != nullptr) SDL_GameControllerClose(p.controller);
    }
}

void SdlInputSource::SetWindowMetrics(int windowWidth, int windowHeight, int pixelWidth,
                                      int pixelHeight) {
    // The window sizes are divisors in the conversions below, so a size of 0 is raised to 1.
    windowWidth_ = std::max(1, windowWidth);
    windowHeight_ = std::max(1, windowHeight);
    pixelWidth_ = std::max(1, pixelWidth);
    pixelHeight_ = std::max(1, pixelHeight);
}

// Scales from points to pixels and flips y, since SDL measures from the top. With an 800x600
// window and a 1600x1200 drawable, (100, 50) becomes (200, 1200 - 100) = (200, 1100).
Vector2 SdlInputSource::ToPixels(float x, float y) const {
    float sx = static_cast<float>(pixelWidth_) / windowWidth_,
          sy = static_cast<float>(pixelHeight_) / windowHeight_;
    return {x * sx, static_cast<float>(pixelHeight_) - y * sy};
}

// The pointer leads into `pads_`, so it must not be kept across a controller being opened or
// closed.
SdlInputSource::Pad* SdlInputSource::FindPad(std::int32_t instanceId) {
    for (Pad& p : pads_) {
        if (p.instanceId == instanceId) return &p;
    }
    return nullptr;
}

void SdlInputSource::OpenController(int deviceIndex) {
    SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
    if (gc == nullptr) {
        Log::Warning(std::string("Cannot open a game controller: ") + SDL_GetError());
        return;
    }
    // A device index can shift as devices come and go, while the instance id stays with this
    // connection; button, axis and removal events carry the id.
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
    if (FindPad(id) != nullptr) {
        SDL_GameControllerClose(gc);  // already open; SDL counts opens
        return;
    }
    Pad p;
    p.instanceId = id;
    p.controller = gc;
    const char* name = SDL_GameControllerName(gc);
    // SDL may return null for the name, which a std::string can't be assigned from.
    p.state.name = name != nullptr ? name : "Game controller";
    Log::Info("Game controller connected: " + p.state.name);
    pads_.push_back(std::move(p));
}

void SdlInputSource::CloseController(std::int32_t instanceId) {
    auto it = std::find_if(pads_.begin(), pads_.end(),
                           [instanceId](const Pad& p) { return p.instanceId == instanceId; });
    // A device that was never opened here has no entry, and its removal is ignored.
    if (it == pads_.end()) return;
    Log::Info("Game controller disconnected: " + it->state.name);
    // The handle is closed before the erase, because the entry is what holds it.
    if (it->controller != nullptr) SDL_GameControllerClose(it->controller);
    pads_.erase(it);
}

// True means the event was of an input kind, even where its content is dropped, such as an
// unmapped key or an unknown pad.
bool SdlInputSource::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            KeyCode k = FromScancode(e.key.keysym.scancode);
            if (k == KeyCode::None) return true;
            auto i = static_cast<std::size_t>(k);
            if (e.type == SDL_KEYDOWN) {
                // Auto-repeat while a key is held is not a new press.
                if (e.key.repeat != 0) return true;
                pending_.keys.set(i);
                // Presses are counted apart from the held bit, so a key pressed and released
                // between two polls ends up not held but still shows one press and one release.
                ++pending_.keyPresses[i];
            } else {
                pending_.keys.reset(i);
                ++pending_.keyReleases[i];
            }
            return true;
        }
        case SDL_MOUSEMOTION:
            // SDL also makes mouse events out of touches; the finger events below already record
            // those, so taking both would count them twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            pending_.mousePosition =
                ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            // Motion adds up until the next poll, scaled like positions and with y negated so that
            // up is positive. At two pixels per point, a relative move of (5, 3) adds (10, -6).
            pending_.mouseDelta +=
                Vector2(e.motion.xrel * static_cast<float>(pixelWidth_) / windowWidth_,
                        -e.motion.yrel * static_cast<float>(pixelHeight_) / windowHeight_);
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            // SDL's order is left, middle, right, while the state uses left 0, right 1, middle 2.
            // Other buttons give -1.
            int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                    : e.button.button == SDL_BUTTON_RIGHT  ? 1
                    : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                           : -1;
            // The position is taken before the button is judged, so an extra mouse button still
            // updates the pointer.
            pending_.mousePosition =
                ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            if (b < 0) return true;
            auto i = static_cast<std::size_t>(b);
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                pending_.mouseButtons[i] = true;
                ++pending_.mousePresses[i];
            } else {
                pending_.mouseButtons[i] = false;
                ++pending_.mouseReleases[i];
            }
            return true;
        }
        case SDL_MOUSEWHEEL:
            pending_.scrollDelta += Vector2(e.wheel.preciseX, e.wheel.preciseY);
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger coordinates run from 0 to 1 across the window, so only the pixel size is
            // needed: (0.25, 0.25) on 1600x1200 becomes (400, 900).
            Vector2 p(e.tfinger.x * pixelWidth_, (1.0f - e.tfinger.y) * pixelHeight_);
            auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) {
                // Lifted fingers are skipped, so if SDL reuses an id before the next poll, the new
                // touch gets its own entry and number.
                return f.sdlId == e.tfinger.fingerId && !f.lifted;
            });
            if (e.type == SDL_FINGERDOWN) {
                if (it == fingers_.end()) {
                    Finger f;
                    f.sdlId = e.tfinger.fingerId;
                    f.fingerId = nextFingerId_++;
                    fingers_.push_back(f);
                    // The push_back may move the vector's storage, so the iterator is taken
                    // afresh.
                    it = fingers_.end() - 1;
                }
                it->position = p;
            } else if (it != fingers_.end()) {
                it->position = p;
                // The finger is only marked here; Poll removes it, after checking whether it was
                // ever reported.
                if (e.type == SDL_FINGERUP) it->lifted = true;
            }
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device `which` is a device index, but for a removed one it is an
            // instance id, hence the different parameters of the two calls.
            OpenController(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            CloseController(e.cdevice.which);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            Pad* pad = FindPad(e.cbutton.which);
            int b = FromControllerButton(e.cbutton.button);
            if (pad == nullptr || b < 0) return true;
            auto i = static_cast<std::size_t>(b);
            pad->state.held[i] = e.type == SDL_CONTROLLERBUTTONDOWN;
            // The press count keeps a button visible that went down and up again between two
            // polls.
            if (e.type == SDL_CONTROLLERBUTTONDOWN) ++pad->state.presses[i];
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            Pad* pad = FindPad(e.caxis.which);
            if (pad == nullptr) return true;
            // The raw range is -32768 to 32767, so the lowest value would come out slightly below
            // -1 without the clamp.
            float v = std::clamp(e.caxis.value / 32767.0f, -1.0f, 1.0f);
            GamepadAxis a;
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX:
                    a = GamepadAxis::LeftX;
                    break;
                case SDL_CONTROLLER_AXIS_LEFTY:
                    // SDL reports a stick pushed down as positive.
                    a = GamepadAxis::LeftY, v = -v;
                    break;  // up is positive
                case SDL_CONTROLLER_AXIS_RIGHTX:
                    a = GamepadAxis::RightX;
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTY:
                    a = GamepadAxis::RightY, v = -v;
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                    a = GamepadAxis::LeftTrigger;
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                    a = GamepadAxis::RightTrigger;
                    break;
                default:
                    return true;
            }
            pad->state.axes[static_cast<std::size_t>(a)] = v;
            return true;
        }
        case SDL_WINDOWEVENT:
            // A key let go while another window has the focus may send no event here and would
            // otherwise stay held. The event is still reported as not being input.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll();
            return false;
        default:
            return false;
    }
}

// Counts a release just for what is held at the moment, so readers see the same transition as for
// a real key-up. The keys are reset after the loop that reads them. Controllers and fingers are
// not touched.
void SdlInputSource::ReleaseAll() {
    for (int i = 0; i < kKeyCount; ++i) {
        auto k = static_cast<std::size_t>(i);
        if (pending_.keys.test(k)) ++pending_.keyReleases[k];
    }
    pending_.keys.reset();
    for (std::size_t b = 0; b < 3; ++b) {
        if (pending_.mouseButtons[b]) ++pending_.mouseReleases[b];
        pending_.mouseButtons[b] = false;
    }
}

void SdlInputSource::Poll(DeviceState& state) {
    // This assignment replaces the whole state, so it must come before pads and touches are
    // appended from their own lists.
    state = pending_;
    for (Pad& p : pads_) {
        state.gamepads.push_back(p.state);
        // Held buttons and axes stay in the pad for the next frame; only the press counts start
        // over.
        p.state.presses.fill(0);
    }
    std::vector<Finger> keep;
    for (Finger& f : fingers_) {
        // A finger still down is reported and kept. A lifted one is dropped, and if it was
        // reported earlier, its absence from this frame's touches is the sign that it ended.
        if (!f.lifted) {
            state.touches.push_back({f.fingerId, f.position});
            f.reported = true;
            keep.push_back(f);
        } else if (!f.reported) {
            state.touches.push_back(
                {f.fingerId, f.position});  // a tap within one frame still shows once
        }
    }
    fingers_ = std::move(keep);
    // Numbers restart once no finger is left. Until then they only grow: with 0 and 1 down,
    // lifting 0 and touching again gives 2.
    if (fingers_.empty()) nextFingerId_ = 0;
    pending_.keyPresses.fill(0);
    pending_.keyReleases.fill(0);
    pending_.mousePresses.fill(0);
    pending_.mouseReleases.fill(0);
    pending_.mouseDelta = {};
    pending_.scrollDelta = {};
}

}  // namespace engine
