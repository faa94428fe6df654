#pragma once

#include <memory>
#include <string_view>

#include "engine/skeleton/skeleton_data.hpp"

namespace engine {

// Reads skeleton data in our JSON format (docs/skeleton-format.md). Every problem is logged as
// "<source>: <where>: <problem>" and only the faulty part is left out (a bone with an unknown
// parent, a timeline of a missing slot, ...). Null when nothing usable is left: malformed JSON,
// no object, no bones.
class SkeletonJson {
  public:
    static std::shared_ptr<SkeletonData> Read(std::string_view text, std::string_view source);
};

}  // namespace engine
