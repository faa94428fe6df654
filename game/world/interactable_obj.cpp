/*
 * Registers the common base and reflects no fields, as it holds no state.
 */
#include "game/world/interactable_obj.hpp"

namespace game {

ENGINE_REGISTER(InteractableObj, "Assets.Scripts.AdditionalObjects.InteractableObj",
                engine::kScriptComponentClassName);

void InteractableObj::Reflect(engine::ClassBuilder<InteractableObj>&) {}

}  // namespace game
