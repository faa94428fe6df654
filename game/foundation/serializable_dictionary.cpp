/*
 * Registers the four concrete dictionary kinds and the names of the BranchType values from
 * namespace scope, so this runs during static initialization. The strings identify types and
 * values, so renaming a C++ class must leave them unchanged.
 */
#include "game/foundation/serializable_dictionary.hpp"

namespace game {

ENGINE_REGISTER_RECORD(StringToAudioClipDictionary, "Assets.Scripts.StringToAudioClipDictionary");
ENGINE_REGISTER_RECORD(BranchTypeToObjectDictionary, "Assets.Scripts.BranchTypeToObjectDictionary");
ENGINE_REGISTER_RECORD(ObjectFloatDictionary, "Assets.Scripts.ObjectFloatDictionary");
ENGINE_REGISTER_RECORD(StringIntDictionary, "Assets.Scripts.StringIntDictionary");

static const bool kBranchTypeNames = engine::RegisterEnum<BranchType>(
    "BranchType",
    {{BranchType::First, "First"}, {BranchType::Fecond, "Fecond"}, {BranchType::Third, "Third"}});

}  // namespace game
