/*
 * Loads through the module's cache; the path is kept only on success, so a failed load equals a
 * default-constructed reference.
 */
#include "engine/anim/animator_controller_ref.hpp"

#include "engine/anim/animator_module.hpp"

namespace engine {

AnimatorControllerRef AnimatorControllerRef::Load(std::string_view path) {
    auto c = AnimatorModule::Get().LoadController(path);
    return c ? AnimatorControllerRef(std::move(c), std::string(path)) : AnimatorControllerRef();
}

}  // namespace engine
