/*
 * Builds the table that says which keys, pad controls and mouse inputs feed each named axis and
 * button. Load starts from Defaults, then lays the JSON settings over them with Apply, which
 * collects problems as text rather than stopping, so one bad entry does not lose the others.
 * InputModule walks the finished lists at each input step and uses the Find methods to tell a
 * configured name from an unknown one.
 */
#include "engine/input/input_mapping.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/resources.hpp"

namespace engine {

// The initialisers are positional and follow the member order of Axis and Button, so reordering
// those members changes the meaning here. Negative sources come before positive ones. The last
// four axis values are invert, mouseAxis, sensitivity and deadZone; -1 means no mouse axis and the
// mapping's own dead zone respectively.
InputMapping InputMapping::Defaults() {
    using K = KeyCode;
    using G = GamepadButton;
    InputMapping m;
    m.axes.push_back({"Horizontal",
                      {K::LeftArrow, K::A},
                      {K::RightArrow, K::D},
                      {G::DpadLeft},
                      {G::DpadRight},
                      {GamepadAxis::LeftX},
                      false,
                      -1,
                      1,
                      -1});
    m.axes.push_back({"Vertical",
                      {K::DownArrow, K::S},
                      {K::UpArrow, K::W},
                      {G::DpadDown},
                      {G::DpadUp},
                      {GamepadAxis::LeftY},
                      false,
                      -1,
                      1,
                      -1});
    // Mouse axes have no keys or pad controls. With sensitivity 0.1, a motion of 30 pixels in a
    // frame reads as 3, since mouse axes are not limited to ±1.
    m.axes.push_back({"Mouse X", {}, {}, {}, {}, {}, false, 0, 0.1f, -1});
    m.axes.push_back({"Mouse Y", {}, {}, {}, {}, {}, false, 1, 0.1f, -1});
    m.axes.push_back({"Mouse ScrollWheel", {}, {}, {}, {}, {}, false, 2, 0.1f, -1});
    m.buttons.push_back({"Jump", {K::Space}, {G::A}, {}});
    m.buttons.push_back({"Sword", {K::J, K::Z}, {G::X}, {}});
    m.buttons.push_back({"Shoot", {K::K, K::X}, {G::Y}, {}});
    m.buttons.push_back({"Use", {K::E, K::L}, {G::B, G::RightShoulder}, {}});
    m.buttons.push_back({"Submit", {K::Return, K::KeypadEnter}, {G::A}, {}});
    m.buttons.push_back({"Cancel", {K::Escape, K::Backspace}, {G::B}, {}});
    m.buttons.push_back({"Settings", {K::P}, {G::Start}, {}});
    return m;
}

namespace {
// Reads the list under `key` into `out` through `parse`. A missing key is no error and leaves
// `out` as it was. A bad element is reported and skipped while the rest are kept: a "gamepad" list
// of "A" and "Foo" yields A and one error.
template <class E, class F>
bool ReadNames(const nlohmann::json& j, const char* key, std::vector<E>& out, F parse,
               const std::string& where, std::vector<std::string>& errors) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_array()) {
        errors.push_back(where + ": \"" + key + "\" must be a list");
        return false;
    }
    out.clear();
    for (auto& e : *it) {
        E v{};
        if (!e.is_string() || !parse(e.get<std::string>(), v)) {
            errors.push_back(where + ": unknown name " + JsonExcerpt(e) + " in \"" + key + "\"");
            continue;
        }
        out.push_back(v);
    }
    return true;
}
}  // namespace

// Every problem adds a message to `errors` and parsing goes on with the next item, so valid parts
// take effect even when others are rejected. Only a document that is not an object ends it early.
void InputMapping::Apply(const nlohmann::json& j, std::vector<std::string>& errors) {
    if (!j.is_object()) {
        errors.push_back("expected an object");
        return;
    }
    if (auto it = j.find("deadZone"); it != j.end()) {
        // 1 is excluded because stick values are later divided by 1 minus the dead zone. A
        // rejected value keeps the current one.
        if (it->is_number() && it->get<float>() >= 0 && it->get<float>() < 1)
            deadZone = it->get<float>();
        else
            errors.push_back("\"deadZone\" must be a number in [0, 1)");
    }
    if (auto it = j.find("axes"); it != j.end()) {
        if (!it->is_object()) {
            errors.push_back("\"axes\" must be an object");
        } else {
            for (auto& [name, a] : it->items()) {
                std::string where = "axis \"" + name + "\"";
                if (!a.is_object()) {
                    errors.push_back(where + " must be an object");
                    continue;
                }
                // Starts from an empty Axis, not from the existing entry, so replacing is total:
                // an entry for "Horizontal" that gives only "positive" loses the default negative
                // keys, pad buttons and stick.
                Axis axis;
                axis.name = name;
                ReadNames(a, "negative", axis.negative, KeyFromName, where, errors);
                ReadNames(a, "positive", axis.positive, KeyFromName, where, errors);
                ReadNames(a, "gamepadNegative", axis.gamepadNegative, GamepadButtonFromName, where,
                          errors);
                ReadNames(a, "gamepadPositive", axis.gamepadPositive, GamepadButtonFromName, where,
                          errors);
                if (auto g = a.find("gamepadAxis"); g != a.end()) {
                    GamepadAxis ga;
                    if (g->is_string() && GamepadAxisFromName(g->get<std::string>(), ga))
                        axis.gamepadAxes.push_back(ga);
                    else
                        errors.push_back(where + ": unknown gamepad axis " + JsonExcerpt(*g));
                }
                if (auto v = a.find("invert"); v != a.end() && v->is_boolean())
                    axis.invert = v->get<bool>();
                if (auto v = a.find("mouse"); v != a.end()) {
                    std::string s = v->is_string() ? v->get<std::string>() : "";
                    if (s == "X")
                        axis.mouseAxis = 0;
                    else if (s == "Y")
                        axis.mouseAxis = 1;
                    else if (s == "ScrollWheel")
                        axis.mouseAxis = 2;
                    else
                        errors.push_back(where +
                                         ": \"mouse\" must be \"X\", \"Y\" or \"ScrollWheel\"");
                }
                if (auto v = a.find("sensitivity"); v != a.end()) {
                    if (v->is_number())
                        axis.sensitivity = v->get<float>();
                    else
                        errors.push_back(where + ": \"sensitivity\" must be a number");
                }
                if (auto v = a.find("deadZone"); v != a.end()) {
                    if (v->is_number() && v->get<float>() >= 0 && v->get<float>() < 1)
                        axis.deadZone = v->get<float>();
                    else
                        errors.push_back(where + ": \"deadZone\" must be a number in [0, 1)");
                }
                // A known name is overwritten in its place and a new one is appended. The copy in
                // the loop is needed because `axis` may be moved only once no entry took it.
                bool replaced = false;
                for (auto& existing : axes) {
                    if (existing.name == name) {
                        existing = axis;
                        replaced = true;
                    }
                }
                if (!replaced) axes.push_back(std::move(axis));
            }
        }
    }
    if (auto it = j.find("buttons"); it != j.end()) {
        if (!it->is_object()) {
            errors.push_back("\"buttons\" must be an object");
        } else {
            for (auto& [name, b] : it->items()) {
                std::string where = "button \"" + name + "\"";
                if (!b.is_object()) {
                    errors.push_back(where + " must be an object");
                    continue;
                }
                // As with axes, a button entry replaces the old one whole, so sources it leaves
                // out are gone.
                Button button;
                button.name = name;
                ReadNames(b, "keys", button.keys, KeyFromName, where, errors);
                ReadNames(b, "gamepad", button.gamepad, GamepadButtonFromName, where, errors);
                if (auto m = b.find("mouse"); m != b.end()) {
                    if (!m->is_array())
                        errors.push_back(where + ": \"mouse\" must be a list");
                    else
                        for (auto& e : *m) {
                            // The range check matters beyond this point: ComputeNamed uses these
                            // numbers as indexes into three-element arrays without testing them
                            // again.
                            if (e.is_number_integer() && e.get<int>() >= 0 && e.get<int>() < 3)
                                button.mouse.push_back(e.get<int>());
                            else
                                errors.push_back(where + ": mouse buttons are 0, 1 or 2");
                        }
                }
                bool replaced = false;
                for (auto& existing : buttons) {
                    if (existing.name == name) {
                        existing = button;
                        replaced = true;
                    }
                }
                if (!replaced) buttons.push_back(std::move(button));
            }
        }
    }
}

// Falls back in steps: with no current engine or no settings text the defaults are returned
// silently, and malformed JSON logs one error and also gives the defaults. Otherwise each problem
// found by Apply is logged and the valid entries stay.
InputMapping InputMapping::Load() {
    InputMapping m = Defaults();
    Engine* e = Engine::CurrentOrNull();
    if (e == nullptr) return m;
    auto text = e->Resources().LoadText("Settings/Input");
    if (!text) return m;
    // The false argument turns exceptions off, so a syntax error comes back as a discarded value,
    // tested next.
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded()) {
        Log::Error("Settings/Input: malformed JSON; using the built-in input mapping");
        return m;
    }
    std::vector<std::string> errors;
    m.Apply(j, errors);
    for (auto& err : errors) Log::Error("Settings/Input: " + err);
    return m;
}

// Returns null for an unknown name. The pointer goes into the `axes` vector, so it must not be
// kept across an Apply that may append to it.
const InputMapping::Axis* InputMapping::FindAxis(std::string_view name) const {
    for (auto& a : axes) {
        if (a.name == name) return &a;
    }
    return nullptr;
}

const InputMapping::Button* InputMapping::FindButton(std::string_view name) const {
    for (auto& b : buttons) {
        if (b.name == name) return &b;
    }
    return nullptr;
}

}  // namespace engine
