#pragma once

#include <cstdint>

namespace engine {

// Four floats worked on at once, for the per-quad and per-renderer arithmetic of a frame. Each
// lane is plain float arithmetic in the same order as the scalar code it stands for, so the
// results are the same.
using Float4 = float __attribute__((vector_size(16)));
using Int4 = std::int32_t __attribute__((vector_size(16)));

inline Float4 Abs(Float4 v) {
    return reinterpret_cast<Float4>(reinterpret_cast<Int4>(v) & 0x7fffffff);
}

// True when every lane is set (a comparison's result).
inline bool All(Int4 mask) {
    return (mask[0] & mask[1] & mask[2] & mask[3]) == -1;
}

}  // namespace engine
