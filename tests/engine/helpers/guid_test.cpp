/*
 * Checks the shape and uniqueness of generated identifiers, and that they are independent of the
 * seeded game random.
 */
#include "engine/core/guid.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "engine/core/random.hpp"

namespace engine {
namespace {

TEST(GuidTest, TextIsLowercaseHexInGroupsAndUnique) {
    // The fixed 4 and the [89ab] are the version and variant marks of a random UUID.
    const std::regex shape("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        std::string id = NewGuidText();
        ASSERT_EQ(id.size(), 36u);
        ASSERT_TRUE(std::regex_match(id, shape)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 1000u);
}

TEST(GuidTest, SeedingTheGameRandomDoesNotRepeatIdentifiers) {
    Random::Seed(7);
    std::string first = NewGuidText();
    // Identifiers drawn from Random would come out equal after this second, identical seed.
    Random::Seed(7);
    EXPECT_NE(NewGuidText(), first);
}

}  // namespace
}  // namespace engine
