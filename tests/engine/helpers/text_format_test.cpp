/*
 * Fixes the exact text of numbers, vectors and dates, and the rounding and tick conversion that go
 * with them. Expected strings are compared character by character, so any change in precision,
 * sign or separators shows up here.
 */
#include "engine/core/text_format.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>

namespace engine {
namespace {

TEST(TextFormatTest, NumbersAndVectors) {
    EXPECT_EQ(ToText(-42), "-42");
    EXPECT_EQ(ToText(std::numeric_limits<int>::min()), "-2147483648");
    EXPECT_EQ(ToText(std::int64_t{123456789012345}), "123456789012345");
    EXPECT_EQ(ToText(true), "True");
    EXPECT_EQ(ToText(false), "False");
    EXPECT_EQ("Reward: " + ToText(5.0) + " coins", "Reward: 5 coins");
    EXPECT_EQ(ToText(0.1), "0.1");
    EXPECT_EQ(ToText(-2.5), "-2.5");
    EXPECT_EQ(ToText(1.0 / 3.0), "0.3333333333333333");
    EXPECT_EQ(ToText(1e21), "1e+21");
    // Floats are written with float precision; widened to double first, this one would show digits
    // such as 0.10000000149.
    EXPECT_EQ(ToText(0.1f), "0.1");
    EXPECT_EQ(ToText(1.0f / 3.0f), "0.33333334");
    EXPECT_EQ(ToText(Vector2(1, -2.5f)), "(1.0, -2.5)");
    // Components get one decimal, and -0.04 rounds to 0.0 without a minus sign.
    EXPECT_EQ(ToText(Vector3(0.06f, -0.04f, 1234.56f)), "(0.1, 0.0, 1234.6)");
}

TEST(TextFormatTest, RoundHalfEvenDecidesOnTheWrittenDecimals) {
    // Ties are judged on the decimal text, not the stored binary value. 9.995 is stored slightly
    // below that, yet counts as a tie and goes to the even 10.00; 0.45 is stored slightly above,
    // yet goes to 0.4. Negative decimals round left of the point: 1250 to -2 gives 1200.
    const struct {
        double value;
        int decimals;
        double expected;
    } cases[] = {
        {0.125, 2, 0.12},   {0.555, 2, 0.56}, {0.625, 2, 0.62},     {0.135, 2, 0.14},
        {-0.125, 2, -0.12}, {2.5, 0, 2.0},    {3.5, 0, 4.0},        {0.5, 0, 0.0},
        {0.51, 0, 1.0},     {1.005, 2, 1.0},  {9.995, 2, 10.0},     {0.004, 2, 0.0},
        {0.0004, 2, 0.0},   {1.5, 5, 1.5},    {1250.0, -2, 1200.0}, {1350.0, -2, 1400.0},
        {0.45, 1, 0.4},     {0.4501, 1, 0.5}, {123.456, 1, 123.5},  {0.0, 2, 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundHalfEven(c.value, c.decimals), c.expected)
            << c.value << " to " << c.decimals;
    }
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign needs its own check.
    EXPECT_FALSE(std::signbit(RoundHalfEven(-0.001, 2)));
    EXPECT_TRUE(std::isnan(RoundHalfEven(std::nan(""), 2)));
    EXPECT_EQ(RoundHalfEven(INFINITY, 2), INFINITY);
}

TEST(TextFormatTest, DatesAndTicks) {
    std::tm time{};
    time.tm_year = 2024 - 1900;
    time.tm_mon = 0;
    time.tm_mday = 2;
    time.tm_hour = 3;
    time.tm_min = 4;
    time.tm_sec = 5;
    // The month comes first and is counted from 0 in std::tm, so tm_mon 0 prints as 01.
    EXPECT_EQ(DateTimeText(time), "01/02/2024 03:04:05");
    time.tm_mon = 11;
    time.tm_mday = 31;
    time.tm_hour = 23;
    EXPECT_EQ(DateTimeText(time), "12/31/2024 23:04:05");
    EXPECT_TRUE(std::regex_match(LocalDateTimeText(),
                                 std::regex(R"(\d{2}/\d{2}/\d{4} \d{2}:\d{2}:\d{2})")));

    // A tick is 100 nanoseconds, so a second has ten million of them.
    EXPECT_EQ(TicksFromSeconds(1.5), 15'000'000);
    EXPECT_EQ(TicksFromSeconds(-2.0), -20'000'000);
    EXPECT_EQ(TicksFromSeconds(1e-7), 1);
    EXPECT_EQ(TicksFromSeconds(3600.0 * 24 * 365), 315'360'000'000'000);
    // Converting NaN or an out-of-range double to an integer is undefined in C++, so NaN becomes 0
    // and huge values stop at the ends of the range.
    EXPECT_EQ(TicksFromSeconds(std::nan("")), 0);
    EXPECT_EQ(TicksFromSeconds(1e300), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(TicksFromSeconds(-1e300), std::numeric_limits<std::int64_t>::min());
}

}  // namespace
}  // namespace engine
