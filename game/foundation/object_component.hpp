#pragma once

#include <string>

#include "engine/core/containers.hpp"
#include "engine/core/value.hpp"

namespace game {

// One packed script component of a checkpoint snapshot.
struct ObjectComponent {
    static constexpr bool kSerializable = true;

    // Full class name of the component ("Assets.Scripts.AdditionalObjects.CoinSoul").
    std::string componentName;
    // Never set or read.
    bool active = false;
    // Field name -> the field's value at the snapshot; containers, records, events and delegates
    // are held as shared references to the live component's storage.
    engine::Dictionary<std::string, engine::Value> fields;
};

}  // namespace game
