#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "engine/core/math.hpp"

// Numbers, vectors and dates as the game shows and logs them. Independent of the C locale.
namespace engine {

std::string ToText(int value);
std::string ToText(std::int64_t value);
// "True" or "False".
std::string ToText(bool value);
// The shortest text that reads back as the same value: 5 -> "5", 0.1 -> "0.1", 1e21 -> "1e+21".
// Not-a-number and infinities read "nan", "inf" and "-inf".
std::string ToText(double value);
// The shortest text that reads back as the same float: 0.1f -> "0.1".
std::string ToText(float value);
// One decimal per component: "(1.0, -2.5)", "(1.0, -2.5, 0.0)". Each component is rounded to
// the nearest tenth of its exact value (an exact tie such as 0.25 goes to even); one that
// rounds to zero reads "0.0", whatever its sign.
std::string ToText(Vector2 value);
std::string ToText(Vector3 value);

// value rounded to `decimals` decimal places, an exact half going to the even neighbour.
// "Exact" is judged on the shortest decimal text of the value, the way it is written, not on
// its binary expansion: 0.125 -> 0.12, 0.555 -> 0.56, 0.625 -> 0.62, 2.5 at 0 decimals -> 2.
// Negative decimals round to tens, hundreds, ... A result of zero is +0. Non-finite values are
// returned unchanged.
double RoundHalfEven(double value, int decimals);

// "MM/dd/yyyy HH:mm:ss" of the local time now.
std::string LocalDateTimeText();
// The same format for a broken-down time (tm_year from 1900, tm_mon from 0).
std::string DateTimeText(const std::tm& time);

// Seconds as a count of 100-ns ticks, rounded to the nearest tick. Not-a-number gives 0;
// values out of range give the nearest end of the int64 range.
std::int64_t TicksFromSeconds(double seconds);

}  // namespace engine
