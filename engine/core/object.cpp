/*
 * Gives each object its instance number and life token, and marks that token dead on destruction.
 */
#include "engine/core/object.hpp"

#include "engine/core/event.hpp"

namespace engine {
namespace {
std::uint64_t nextInstanceId = 1;
}

namespace event_detail {
std::uint64_t handlersStamp = 0;
}

Object::Object() : life_(std::make_shared<LifeToken>()), instanceId_(nextInstanceId++) {}

Object::~Object() {
    life_->alive = false;
}

}  // namespace engine
