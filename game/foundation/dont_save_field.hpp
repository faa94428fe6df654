#pragma once

#include "engine/core/registry.hpp"

namespace game {

// Marks a registered field that a checkpoint snapshot never copies and a restore never writes
// back. It is the registry's own field option, combined with the access option:
//   c.Field("IsActive", &WinterBear::IsActive, engine::Public | game::DontSaveField);
inline constexpr unsigned DontSaveField = engine::DontSave;

}  // namespace game
