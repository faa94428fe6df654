#pragma once

#include "engine/core/registry.hpp"

namespace game {

// The type questions of the snapshot's field rule, asked of registered field types
// (engine::DescribeType<T>(), FieldInfo::declaredType). A null type answers false or null.
class TypeSystem {
  public:
    // The type can be walked item by item (containers and strings).
    static bool IsEnumerableType(const engine::TypeDescriptor* type);
    // The type is a counted container (lists, arrays, dictionaries).
    static bool IsCollectionType(const engine::TypeDescriptor* type);
    // The item type that FindIEnumerable finds; the type itself when there is none.
    static const engine::TypeDescriptor* GetElementType(const engine::TypeDescriptor* type);
    // The item type of the type's enumerable form: none for a null type and for a string (a
    // string counts as one value), the element type for arrays, lists and dictionaries (whose
    // items are key-value pairs), none for everything else.
    static const engine::TypeDescriptor* FindIEnumerable(const engine::TypeDescriptor* type);
};

}  // namespace game
