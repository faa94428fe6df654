/*
 * Reads a stored value as a number: both conversions accept integers, doubles and bools, and for
 * anything else, numeric strings included, return false and leave out untouched.
 */
#include "engine/core/value.hpp"

#include <cmath>

namespace engine {

bool Value::ToDouble(double& out) const {
    if (auto* i = std::get_if<std::int64_t>(&data_)) {
        out = static_cast<double>(*i);
        return true;
    }
    if (auto* d = std::get_if<double>(&data_)) {
        out = *d;
        return true;
    }
    if (auto* b = std::get_if<bool>(&data_)) {
        out = *b ? 1.0 : 0.0;
        return true;
    }
    return false;
}

bool Value::ToInt(std::int64_t& out) const {
    if (auto* i = std::get_if<std::int64_t>(&data_)) {
        out = *i;
        return true;
    }
    if (auto* d = std::get_if<double>(&data_)) {
        // The bound lies below 2^63 (about 9.22e18), so the cast can't overflow. 3.0 gives 3,
        // while 2.5, NaN and infinities are refused.
        if (!std::isfinite(*d) || std::floor(*d) != *d || std::fabs(*d) > 9.0e18) return false;
        out = static_cast<std::int64_t>(*d);
        return true;
    }
    if (auto* b = std::get_if<bool>(&data_)) {
        out = *b ? 1 : 0;
        return true;
    }
    return false;
}

}  // namespace engine
