#pragma once

#include <cstdint>
#include <string>

namespace game {

// Identifiers of every state of every actor; 0 stands for "no state".
enum class StateID : std::int32_t {
    NullStateID = 0,
    ChasingPlayer = 1,
    FollowingPath = 2,
    Idle = 3,
    Dmg = 4,
    Afk = 5,
    VillageRiding = 6,
    VillageRocket = 7,
    VillageReloading = 8,
    FightState1 = 9,
    FightState2 = 10,
    FightState3 = 11,
    CharacterIdle = 12,
    CharacterDmgd = 13,
    CharacterRun = 14,
    CharacterJump = 15,
    CharacterShoot = 16,
    CharacterFight = 17,
    CharacterClimb = 18,
    CharacterBoxHandle = 19,
    CharacterLadder = 20,
    CharacterLiana = 21,
    CharacterMushroom = 22,
    CharacterSlowingDirt = 23,
    CharacterIce = 24,
    CharacterSpit = 25,
    CharacterJumpIce = 26,
};

// Every transition of every actor; 0 stands for "no transition".
enum class Transition : std::int32_t {
    NullTransition = 0,
    SawPlayer = 1,
    LostPlayer = 2,
    Idle = 3,
    Move = 4,
    TakingDmg = 5,
    Afk = 6,
    VillageRiding = 7,
    VillageRocket = 8,
    VillageReloading = 9,
    FightState1 = 10,
    FightState2 = 11,
    FightState3 = 12,
    CharacterIdle = 13,
    CharacterDmgd = 14,
    CharacterRun = 15,
    CharacterJump = 16,
    CharacterShoot = 17,
    CharacterFight = 18,
    CharacterClimb = 19,
    CharacterBoxHandle = 20,
    CharacterLadder = 21,
    CharacterLiana = 22,
    CharacterMushroom = 23,
    CharacterSlowingDirt = 24,
    CharacterIce = 25,
    CharacterSpit = 26,
    CharacterJumpIce = 27,
};

inline constexpr int kStateIDCount = 27;
inline constexpr int kTransitionCount = 28;

// The member's name as written in the enumeration; a value outside it prints as its number.
std::string ToString(StateID id);
std::string ToString(Transition trans);

}  // namespace game
