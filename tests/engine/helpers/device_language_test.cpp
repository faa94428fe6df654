/*
 * Checks how a locale name becomes a language name, and which environment variable supplies that
 * locale. The first test hands names straight to LanguageFromLocale. The second changes LC_ALL,
 * LC_MESSAGES and LANG step by step and reads the outcome through DeviceLanguage, so it depends on
 * process-wide state that has to be put back afterwards.
 */
#include "engine/core/device_language.hpp"

#include <gtest/gtest.h>

#include "tests/engine/helpers/test_environment.hpp"

namespace engine {
namespace {

TEST(DeviceLanguageTest, LocaleNamesMapToLanguages) {
    // In a Chinese name the script tag outranks the region: zh-Hant-CN is traditional, although
    // zh_CN is simplified.
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "German"},
        {"en_US", "English"},
        {"ru_RU.KOI8-R", "Russian"},
        {"pt_BR.utf8", "Portuguese"},
        {"zh_CN", "ChineseSimplified"},
        {"zh_SG.GB2312", "ChineseSimplified"},
        {"zh-Hans", "ChineseSimplified"},
        {"zh_TW.UTF-8", "ChineseTraditional"},
        {"zh_HK", "ChineseTraditional"},
        {"zh-Hant-CN", "ChineseTraditional"},
        {"zh", "Chinese"},
        {"sr_RS@latin", "SerboCroatian"},
        {"hr_HR", "SerboCroatian"},
        {"bs_BA", "SerboCroatian"},
        {"nb_NO", "Norwegian"},
        {"nn_NO", "Norwegian"},
        {"no", "Norwegian"},
        {"he_IL", "Hebrew"},
        {"hu_HU", "Hungarian"},
        {"uk_UA", "Ukrainian"},
        {"FR_fr", "French"},
        {"C", "English"},
        {"C.UTF-8", "English"},
        {"POSIX", "English"},
        {"", "English"},
        {"xx_YY", "Unknown"},
        {"fil_PH", "Unknown"},
    };
    for (const auto& [locale, language] : cases) {
        EXPECT_EQ(LanguageFromLocale(locale), language) << locale;
    }
}

TEST(DeviceLanguageTest, ProcessLocaleComesFromLcAllThenLcMessagesThenLang) {
    // The guards clear the locale of the machine running the test and restore it at the end, which
    // also undoes the plain setenv calls below.
    test_env::ScopedEnv all("LC_ALL", std::nullopt);
    test_env::ScopedEnv messages("LC_MESSAGES", std::nullopt);
    test_env::ScopedEnv lang("LANG", std::nullopt);
    EXPECT_EQ(DeviceLanguage(), "English");
    setenv("LANG", "fi_FI.UTF-8", 1);
    EXPECT_EQ(DeviceLanguage(), "Finnish");
    // LANG still says Finnish here, so Japanese shows that LC_MESSAGES wins.
    setenv("LC_MESSAGES", "ja_JP.UTF-8", 1);
    EXPECT_EQ(DeviceLanguage(), "Japanese");
    setenv("LC_ALL", "", 1);  // set but empty: passed over
    EXPECT_EQ(DeviceLanguage(), "Japanese");
    setenv("LC_ALL", "pl_PL", 1);
    EXPECT_EQ(DeviceLanguage(), "Polish");
}

}  // namespace
}  // namespace engine
