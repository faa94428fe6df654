#pragma once

#include <cstdint>

namespace game {

// Kinds of adversary: decides bullet damage, activation by distance and the souls count.
enum class NPCtype : std::int32_t {
    Small = 0,
    Large = 1,
    Boss = 2,
    Damage = 3,  // a harmful part of a larger enemy or boss
};

}  // namespace game
