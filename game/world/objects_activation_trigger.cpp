/*
 * Sizes its own trigger box in Start and passes a fixed on or off value to another level object
 * whenever Active is called.
 */
#include "game/world/objects_activation_trigger.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/box_collider_2d.hpp"

namespace game {

ENGINE_REGISTER(ObjectsActivationTrigger,
                "Assets.Scripts.AdditionalObjects.ObjectsActivationTrigger",
                "Assets.Scripts.AdditionalObjects.InteractableObj");

void ObjectsActivationTrigger::Reflect(engine::ClassBuilder<ObjectsActivationTrigger>& c) {
    using S = ObjectsActivationTrigger;
    c.Field("ObjectToSwitch", &S::ObjectToSwitch)
        .Field("Activate", &S::Activate)
        .Field("TriggerSize", &S::TriggerSize);
}

void ObjectsActivationTrigger::Start() {
    if (auto* box = GetComponent<engine::BoxCollider2D>()) {
        box->SetSize(engine::Vector2(TriggerSize, TriggerSize));
    } else {
        engine::Log::Error("ObjectsActivationTrigger: " + Name() + " has no box collider to size");
    }
}

void ObjectsActivationTrigger::Active() {
    if (InteractableObj* target = ObjectToSwitch.Get()) {
        // Active repeats while the hero stays inside, so the target gets the same value many times
        // over; since Inactive does nothing, leaving the zone does not switch it back.
        target->Switch(Activate);
    } else {
        engine::Log::Error("Attach Object to trigger!");
    }
}

}  // namespace game
