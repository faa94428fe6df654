#pragma once

#include <string>
#include <string_view>

namespace engine {

// The device's language by name: "English", "German", "ChineseSimplified", "SerboCroatian",
// ... or "Unknown". Taken from the first set of LC_ALL, LC_MESSAGES and LANG; "C", "POSIX" or
// none of them set reads as "English", the desktop's default.
std::string DeviceLanguage();

// The language of a locale name such as "de_DE.UTF-8", "sr_RS@latin", "zh-Hant-TW" or "C".
// Chinese is told apart by script (Hans, Hant) or region (CN, SG simplified; TW, HK, MO
// traditional); a bare "zh" reads "Chinese". Unrecognised codes read "Unknown".
std::string LanguageFromLocale(std::string_view locale);

}  // namespace engine
