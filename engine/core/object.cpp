#include "engine/core/object.hpp"

namespace engine {
namespace {
std::uint64_t nextInstanceId = 1;
}

Object::Object() : life_(std::make_shared<LifeToken>()), instanceId_(nextInstanceId++) {}

Object::~Object() {
    life_->alive = false;
}

}  // namespace engine
