#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "game/foundation/saved_game.hpp"

namespace engine {
class Transform;
}

namespace game {

// The outcome of writing a record: Ok with the bytes (none for a null record), or the error.
struct SerializeResult {
    bool Ok = true;
    std::vector<std::uint8_t> Bytes;
    std::string Error;
};

// Shared helpers of the game code.
//
// The progress record's cloud form is the MS-NRBF stream of its class graph: member types always
// written, short library name, no headers. Only the SavedGame graph is written and read.
class Utils {
  public:
    Utils() = delete;

    // The library name that the stream's class records refer to.
    static constexpr std::string_view LibraryName = "GameFoundation";

    // Null gives Ok with no bytes. Never throws.
    static SerializeResult RawSerializeEx(const SavedGame* record);

    // Reads bytes from outside (the cloud slot), so every length is checked against the input and
    // only the record graph's own record kinds, classes and member types are accepted. The record
    // must then have 5 chapters of 10 stars and points, Difficulty 0..2 and volumes in [0, 1].
    // Empty input gives null; a rejected stream gives null, logs why and, when error is given,
    // stores the reason there. Never throws.
    static std::shared_ptr<SavedGame> RawDeserializeEx(std::span<const std::uint8_t> bytes,
                                                       std::string* error = nullptr);

    // Gives the transform the local scale with which its world scale equals `scale` (the hero
    // faces left with a negative x). When a parent's world scale has a zero component no local
    // scale can give it: the local scale is kept and the call logged.
    static void SetGlobalScale(engine::Transform* transform, engine::Vector3 scale);
};

}  // namespace game
