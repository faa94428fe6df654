/*
 * Converts between key codes and their text names through one table indexed by the code's numeric
 * value, so both directions agree as long as the table follows the enum's order.
 */
#include "engine/input/key_code.hpp"

#include <array>

namespace engine {
namespace {
// Entry i names the KeyCode whose value is i, so a new key must be inserted at the same position
// here as in the enum.
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "None",        "A",
    "B",           "C",
    "D",           "E",
    "F",           "G",
    "H",           "I",
    "J",           "K",
    "L",           "M",
    "N",           "O",
    "P",           "Q",
    "R",           "S",
    "T",           "U",
    "V",           "W",
    "X",           "Y",
    "Z",           "Alpha0",
    "Alpha1",      "Alpha2",
    "Alpha3",      "Alpha4",
    "Alpha5",      "Alpha6",
    "Alpha7",      "Alpha8",
    "Alpha9",      "Space",
    "Return",      "Escape",
    "Backspace",   "Tab",
    "LeftShift",   "RightShift",
    "LeftControl", "RightControl",
    "LeftAlt",     "RightAlt",
    "UpArrow",     "DownArrow",
    "LeftArrow",   "RightArrow",
    "F1",          "F2",
    "F3",          "F4",
    "F5",          "F6",
    "F7",          "F8",
    "F9",          "F10",
    "F11",         "F12",
    "Keypad0",     "Keypad1",
    "Keypad2",     "Keypad3",
    "Keypad4",     "Keypad5",
    "Keypad6",     "Keypad7",
    "Keypad8",     "Keypad9",
    "KeypadEnter", "Insert",
    "Delete",      "Home",
    "End",         "PageUp",
    "PageDown",    "Minus",
    "Equals",      "Comma",
    "Period",      "Slash",
    "Semicolon",   "Quote",
    "LeftBracket", "RightBracket",
    "Backslash",   "BackQuote",
    "Pause",
};
// Too few names would leave empty views at the end of the array, and this check turns that into a
// build error.
static_assert(kNames.back() == "Pause");
}  // namespace

std::string_view KeyName(KeyCode key) {
    auto i = static_cast<std::size_t>(key);
    // A negative code wraps to a huge index and so also reads "None".
    return i < kNames.size() ? kNames[i] : std::string_view("None");
}

bool KeyFromName(std::string_view name, KeyCode& out) {
    // Starting at 1 means "None" is not accepted as a key name; on failure `out` is left
    // untouched.
    for (std::size_t i = 1; i < kNames.size(); ++i) {
        if (kNames[i] == name) {
            out = static_cast<KeyCode>(i);
            return true;
        }
    }
    return false;
}

}  // namespace engine
