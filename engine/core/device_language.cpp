/*
 * Finds the user's language name from the locale variables of the environment. The first variable
 * with a value is cut into lower-case subtags, and the leading one is looked up in a table.
 * Chinese is handled apart because its later subtags choose the variant.
 */
#include "engine/core/device_language.hpp"

#include <cstdlib>
#include <string>
#include <vector>

namespace engine {
namespace {

struct LanguageCode {
    std::string_view code;  // ISO 639-1, and a few older codes still seen in locales
    std::string_view name;
};

// Codes must be lower case, as they are compared with lowered input. Several codes may share a
// name, such as "nb" and "no".
constexpr LanguageCode kLanguages[] = {
    {"af", "Afrikaans"},     {"ar", "Arabic"},        {"eu", "Basque"},
    {"be", "Belarusian"},    {"bg", "Bulgarian"},     {"ca", "Catalan"},
    {"cs", "Czech"},         {"da", "Danish"},        {"nl", "Dutch"},
    {"en", "English"},       {"et", "Estonian"},      {"fo", "Faroese"},
    {"fi", "Finnish"},       {"fr", "French"},        {"de", "German"},
    {"el", "Greek"},         {"he", "Hebrew"},        {"iw", "Hebrew"},
    {"hu", "Hungarian"},     {"is", "Icelandic"},     {"id", "Indonesian"},
    {"in", "Indonesian"},    {"it", "Italian"},       {"ja", "Japanese"},
    {"ko", "Korean"},        {"lv", "Latvian"},       {"lt", "Lithuanian"},
    {"nb", "Norwegian"},     {"nn", "Norwegian"},     {"no", "Norwegian"},
    {"pl", "Polish"},        {"pt", "Portuguese"},    {"ro", "Romanian"},
    {"ru", "Russian"},       {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"},
    {"bs", "SerboCroatian"}, {"sh", "SerboCroatian"}, {"sk", "Slovak"},
    {"sl", "Slovenian"},     {"es", "Spanish"},       {"sv", "Swedish"},
    {"th", "Thai"},          {"tr", "Turkish"},       {"uk", "Ukrainian"},
    {"vi", "Vietnamese"},
};

// Changes ASCII letters only, so the result does not depend on the process locale.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The first subtag that matches decides, so in "zh-Hant-CN" the script wins over the region and
// gives ChineseTraditional.
std::string ChineseVariant(const std::vector<std::string>& subtags) {
    for (const auto& tag : subtags) {
        if (tag == "hans" || tag == "cn" || tag == "sg") return "ChineseSimplified";
        if (tag == "hant" || tag == "tw" || tag == "hk" || tag == "mo") return "ChineseTraditional";
    }
    return "Chinese";
}

}  // namespace

std::string LanguageFromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier], or a tag with hyphens: language-Script-REGION.
    locale = locale.substr(0, locale.find_first_of(".@"));
    // Text that starts with a dot, such as ".UTF-8", is empty by now and also counts as English.
    if (locale.empty() || locale == "C" || locale == "POSIX") return "English";

    std::vector<std::string> parts;
    size_t start = 0;
    // For "pt_BR" this adds "pt", then "br" with end at 5, and start 6 ends the loop. The locale
    // is not empty here, so parts has a first element.
    while (start <= locale.size()) {
        size_t end = locale.find_first_of("_-", start);
        if (end == std::string_view::npos) end = locale.size();
        parts.push_back(Lower(locale.substr(start, end - start)));
        start = end + 1;
    }

    const std::string& language = parts.front();
    if (language == "zh") return ChineseVariant({parts.begin() + 1, parts.end()});
    for (const auto& entry : kLanguages) {
        if (entry.code == language) return std::string(entry.name);
    }
    return "Unknown";
}

std::string DeviceLanguage() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // An empty variable counts as unset. The first one with text settles the result, even if
        // that is "Unknown".
        if (value != nullptr && value[0] != '\0') return LanguageFromLocale(value);
    }
    return "English";
}

}  // namespace engine
