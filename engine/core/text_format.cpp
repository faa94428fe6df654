/*
 * Turns numbers, vectors and times into text, and rounds doubles on their decimal digits. The
 * numeric ToText overloads and the rounding share one helper over std::to_chars, so their results
 * don't depend on the locale. The vector overloads ask that helper for one fixed decimal instead
 * of the shortest form. The date text is built from a broken-down std::tm, and the tick conversion
 * stands alone.
 */
#include "engine/core/text_format.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

namespace engine {
namespace {

template <typename T, typename... Format>
std::string CharsText(T value, Format... format) {
    // 64 characters hold the longest text asked for here: the lowest float in fixed form with one
    // decimal takes a sign, 39 digits and ".0", 42 in all.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format...);
    return std::string(buffer, result.ptr);
}

std::string OneDecimal(float value) {
    std::string text = CharsText(value, std::chars_format::fixed, 1);
    return text == "-0.0" ? "0.0" : text;
}

}  // namespace

std::string ToText(int value) {
    return CharsText(value);
}
std::string ToText(std::int64_t value) {
    return CharsText(value);
}
std::string ToText(bool value) {
    return value ? "True" : "False";
}
std::string ToText(double value) {
    return CharsText(value);
}
std::string ToText(float value) {
    return CharsText(value);
}

std::string ToText(Vector2 value) {
    return "(" + OneDecimal(value.x) + ", " + OneDecimal(value.y) + ")";
}

std::string ToText(Vector3 value) {
    return "(" + OneDecimal(value.x) + ", " + OneDecimal(value.y) + ", " + OneDecimal(value.z) +
           ")";
}

double RoundHalfEven(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    if (value == 0.0) return 0.0;
    // The shortest round-trip digits: d.ddd e exponent.
    std::string text = CharsText(std::fabs(value), std::chars_format::scientific);
    size_t e = text.find('e');
    int exponent = std::stoi(text.substr(e + 1));
    std::string digits;
    for (size_t i = 0; i < e; ++i) {
        if (text[i] != '.') digits.push_back(text[i]);
    }

    // The digits at or before the rounding point; the first digit sits at 10^exponent.
    long long keep = static_cast<long long>(exponent) + 1 + decimals;
    // 0.125 at 2 decimals has digits "125" and exponent -1, so keep is 2: "12" stays and "5" is
    // left over. When keep covers all the digits there is nothing to round off.
    if (keep >= static_cast<long long>(digits.size())) return value;
    // Below zero the value is under a tenth of the rounding unit and can't reach half. A keep of 0
    // goes on: 0.07 at 1 decimal keeps no digit yet rounds up to 0.1.
    if (keep < 0) return 0.0;

    std::string kept = digits.substr(0, static_cast<size_t>(keep));
    std::string_view rest = std::string_view(digits).substr(static_cast<size_t>(keep));
    bool up;
    if (rest[0] != '5') {
        up = rest[0] > '5';
    } else if (rest.size() > 1) {
        up = true;  // shortest digits have no trailing zeros, so anything after a 5 is above half
    } else {
        // With no kept digit the neighbour below is 0, which is even, so 0.5 at 0 decimals gives
        // 0.
        int last = kept.empty() ? 0 : kept.back() - '0';
        up = last % 2 == 1;
    }

    if (up) {
        // Carries through trailing nines: 9.96 at 1 decimal keeps "99", which turns into "00" and
        // then "100", read back as 100e-1 = 10.
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[static_cast<size_t>(i)] == '9') kept[static_cast<size_t>(i--)] = '0';
        if (i >= 0) {
            ++kept[static_cast<size_t>(i)];
        } else {
            kept.insert(kept.begin(), '1');
        }
    }
    if (kept.empty() || kept.find_first_not_of('0') == std::string::npos) return 0.0;

    // kept is an integer mantissa; its last digit sits at 10^-decimals.
    std::string rounded = kept + "e" + std::to_string(-decimals);
    double result = 0.0;
    auto parsed = std::from_chars(rounded.data(), rounded.data() + rounded.size(), result);
    if (parsed.ec != std::errc()) return value;  // rounded past the largest double
    return value < 0 ? -result : result;
}

std::string LocalDateTimeText() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return DateTimeText(local);
}

std::string DateTimeText(const std::tm& time) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d %02d:%02d:%02d", time.tm_mon + 1,
                  time.tm_mday, time.tm_year + 1900, time.tm_hour, time.tm_min, time.tm_sec);
    return buffer;
}

std::int64_t TicksFromSeconds(double seconds) {
    if (std::isnan(seconds)) return 0;
    double ticks = std::round(seconds * 1e7);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double kLimit = 9223372036854775808.0;
    // Both limits are tested before the cast, which is undefined for a value out of range. The low
    // test is strict because -2^63 itself fits.
    if (ticks >= kLimit) return std::numeric_limits<std::int64_t>::max();
    if (ticks < -kLimit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(ticks);
}

}  // namespace engine
