/*
 * Answers type questions from the descriptor's flags and element link; GetElementType builds on
 * FindIEnumerable and falls back to the type itself.
 */
#include "game/foundation/type_system.hpp"

namespace game {

bool TypeSystem::IsEnumerableType(const engine::TypeDescriptor* type) {
    return type != nullptr && type->enumerable;
}

bool TypeSystem::IsCollectionType(const engine::TypeDescriptor* type) {
    return type != nullptr && type->collection;
}

const engine::TypeDescriptor* TypeSystem::GetElementType(const engine::TypeDescriptor* type) {
    const engine::TypeDescriptor* found = FindIEnumerable(type);
    return found != nullptr ? found : type;
}

const engine::TypeDescriptor* TypeSystem::FindIEnumerable(const engine::TypeDescriptor* type) {
    // The string test precedes the flag test, so GetElementType hands a string type back
    // unchanged.
    if (type == nullptr || type->kind == engine::FieldKind::String) return nullptr;
    return type->enumerable ? type->element : nullptr;
}

}  // namespace game
