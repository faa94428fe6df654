/*
 * Checks that the game's random numbers repeat with a seed, are the same on each platform and stay
 * within their ranges. Random keeps its state globally, so each test seeds it before drawing.
 * Cosmetic draws are checked as a second stream that the same seed restarts.
 */
#include "engine/core/random.hpp"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace engine {
namespace {

TEST(RandomTest, ASeedRepeatsTheSameValues) {
    // Mixing the kinds of draw also catches one that takes its values from outside the seeded
    // state.
    auto draw = [] {
        std::vector<float> values;
        for (int i = 0; i < 20; ++i) {
            values.push_back(Random::Value());
            values.push_back(Random::Range(-3.0f, 8.0f));
            values.push_back(static_cast<float>(Random::Range(0, 100)));
            values.push_back(Random::InsideUnitSphere().z);
        }
        return values;
    };
    Random::Seed(1234);
    auto first = draw();
    Random::Seed(1234);
    EXPECT_EQ(draw(), first);
    Random::Seed(1235);
    EXPECT_NE(draw(), first);
}

// What is only heard draws from its own stream: however many such draws come between, the
// game's values after a seed are the same, and the heard ones repeat with the seed too.
TEST(RandomTest, CosmeticDrawsLeaveTheGameSequenceAlone) {
    Random::Seed(77);
    std::vector<float> plain;
    for (int i = 0; i < 10; ++i) plain.push_back(Random::Range(0.0f, 1.0f));

    Random::Seed(77);
    std::vector<float> game, heard;
    for (int i = 0; i < 10; ++i) {
        // The number of extra draws grows from 0 to 9 between game draws, so a shared stream would
        // shift the game values.
        for (int k = 0; k < i; ++k) heard.push_back(Random::CosmeticRange(0.95f, 1.05f));
        heard.push_back(static_cast<float>(Random::CosmeticRange(1, 5)));
        game.push_back(Random::Range(0.0f, 1.0f));
    }
    EXPECT_EQ(game, plain);
    // The bounds span both kinds of draw: floats from 0.95 to 1.05 and whole numbers from 1 to 4,
    // as 5 is excluded.
    for (float h : heard) {
        EXPECT_GE(h, 0.95f);
        EXPECT_LE(h, 4.0f);
    }

    Random::Seed(77);
    std::vector<float> again;
    for (int i = 0; i < 10; ++i) {
        // The same cosmetic draws, now without game draws in between, so independence is checked
        // in the other direction too.
        for (int k = 0; k < i; ++k) again.push_back(Random::CosmeticRange(0.95f, 1.05f));
        again.push_back(static_cast<float>(Random::CosmeticRange(1, 5)));
    }
    EXPECT_EQ(again, heard);
}

TEST(RandomTest, MappingDoesNotDependOnTheStandardLibrary) {
    // mt19937 with its default seed 5489 is pinned by the standard: 3499211612, 581869302, ...
    Random::Seed(5489);
    // The divisor is the largest 32-bit output, so Value can reach exactly 1.
    EXPECT_EQ(Random::Value(), static_cast<float>(3499211612.0 / 4294967295.0));
    // The second output is reduced by remainder, giving 2.
    EXPECT_EQ(Random::Range(0, 10), 581869302 % 10);
}

TEST(RandomTest, RangesKeepToTheirEnds) {
    Random::Seed(99);
    std::set<int> ints;
    for (int i = 0; i < 2000; ++i) {
        ints.insert(Random::Range(1, 3));
        float f = Random::Range(2.0f, 2.5f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 2.5f);
        float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        ASSERT_LE(Random::InsideUnitSphere().SqrMagnitude(), 1.0f);
        ASSERT_LE(Random::InsideUnitCircle().SqrMagnitude(), 1.0f);
        // The width of this range does not fit in an int, so computing it in int would overflow.
        int wide = Random::Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        ASSERT_LT(wide, std::numeric_limits<int>::max());
    }
    EXPECT_EQ(ints, (std::set<int>{1, 2}));  // the upper end is excluded
    EXPECT_EQ(Random::Range(5, 5), 5);
    // An empty or reversed range returns its first argument instead of dividing by zero or
    // failing.
    EXPECT_EQ(Random::Range(5, 2), 5);
    EXPECT_EQ(Random::Range(4.0f, 4.0f), 4.0f);
}

}  // namespace
}  // namespace engine
