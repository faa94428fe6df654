/*
 * Detaches the object's children once, in Start, and keeps no state of its own, so there is
 * nothing to reflect.
 */
#include "game/world/sould_helper_script.hpp"

#include "engine/core/transform.hpp"

namespace game {

ENGINE_REGISTER(SouldHelperScript, "Assets.Scripts.AdditionalObjects.SouldHelperScript",
                engine::kScriptComponentClassName);

void SouldHelperScript::Reflect(engine::ClassBuilder<SouldHelperScript>&) {}

void SouldHelperScript::Start() {
    GetTransform()->DetachChildren();
}

}  // namespace game
