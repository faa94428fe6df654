/*
 * Turns state and transition identifiers into readable names for log messages. Each ToString
 * overload passes its own table to NameOf, which uses the enumerator's number as the index and
 * falls back to printing the number.
 */
#include "game/foundation/fsm_types.hpp"

#include <array>
#include <string_view>

namespace game {
namespace {

// Position is the only link to StateID, so the order must match the enumeration. Too many names
// fail to compile, but too few leave empty names at the end.
constexpr std::array<std::string_view, kStateIDCount> kStateNames = {
    "NullStateID",
    "ChasingPlayer",
    "FollowingPath",
    "Idle",
    "Dmg",
    "Afk",
    "VillageRiding",
    "VillageRocket",
    "VillageReloading",
    "FightState1",
    "FightState2",
    "FightState3",
    "CharacterIdle",
    "CharacterDmgd",
    "CharacterRun",
    "CharacterJump",
    "CharacterShoot",
    "CharacterFight",
    "CharacterClimb",
    "CharacterBoxHandle",
    "CharacterLadder",
    "CharacterLiana",
    "CharacterMushroom",
    "CharacterSlowingDirt",
    "CharacterIce",
    "CharacterSpit",
    "CharacterJumpIce",
};

// Needs its own table because the numbering differs from StateID: CharacterIdle is 12 as a state
// but 13 as a transition.
constexpr std::array<std::string_view, kTransitionCount> kTransitionNames = {
    "NullTransition",
    "SawPlayer",
    "LostPlayer",
    "Idle",
    "Move",
    "TakingDmg",
    "Afk",
    "VillageRiding",
    "VillageRocket",
    "VillageReloading",
    "FightState1",
    "FightState2",
    "FightState3",
    "CharacterIdle",
    "CharacterDmgd",
    "CharacterRun",
    "CharacterJump",
    "CharacterShoot",
    "CharacterFight",
    "CharacterClimb",
    "CharacterBoxHandle",
    "CharacterLadder",
    "CharacterLiana",
    "CharacterMushroom",
    "CharacterSlowingDirt",
    "CharacterIce",
    "CharacterSpit",
    "CharacterJumpIce",
};

template <std::size_t N>
std::string NameOf(const std::array<std::string_view, N>& names, std::int32_t value) {
    // The sign is tested before the cast to an unsigned type. The value 27 is past the state table
    // and prints as "27", but as a transition it gives "CharacterJumpIce".
    if (value >= 0 && static_cast<std::size_t>(value) < N) {
        return std::string(names[static_cast<std::size_t>(value)]);
    }
    return std::to_string(value);
}

}  // namespace

std::string ToString(StateID id) {
    return NameOf(kStateNames, static_cast<std::int32_t>(id));
}

std::string ToString(Transition trans) {
    return NameOf(kTransitionNames, static_cast<std::int32_t>(trans));
}

}  // namespace game
