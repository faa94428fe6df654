/*
 * Checks where user data goes under changing XDG_DATA_HOME and HOME values, and that asking for
 * the path leaves the disk untouched.
 */
#include "engine/core/paths.hpp"

#include <gtest/gtest.h>

#include "tests/engine/helpers/test_environment.hpp"

namespace engine {
namespace {

TEST(PathsTest, UserDataDirectoryFollowsXdgThenHomeAndIsNotCreated) {
    test_env::TempDirectory dir;
    test_env::ScopedEnv home("HOME", (dir.Path() / "home").string());
    {
        test_env::ScopedEnv xdg("XDG_DATA_HOME", (dir.Path() / "data").string());
        EXPECT_EQ(UserDataDirectory(), dir.Path() / "data" / "platformer");
    }
    const auto fallback = dir.Path() / "home" / ".local" / "share" / "platformer";
    // Unset, empty and relative values all count as not given, so each falls back to the directory
    // under HOME.
    for (std::optional<std::string> value :
         {std::optional<std::string>{}, std::optional<std::string>{""},
          std::optional<std::string>{"relative/dir"}}) {
        SCOPED_TRACE(value.value_or("(unset)"));
        test_env::ScopedEnv xdg("XDG_DATA_HOME", value);
        EXPECT_EQ(UserDataDirectory(), fallback);
    }
    // Both parents were only ever named, so their absence shows that the lookups created nothing.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "home"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "data"));
}

}  // namespace
}  // namespace engine
