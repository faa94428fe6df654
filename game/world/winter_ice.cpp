/*
 * Moves the hero into the ice state on contact and back to idle when contact ends, going through
 * the hero's own state machine.
 */
#include "game/world/winter_ice.hpp"

#include "engine/physics/collider_2d.hpp"
#include "game/player/fsm_character_control.hpp"

namespace game {

ENGINE_REGISTER(WinterIce, "WinterIce", engine::kScriptComponentClassName);

void WinterIce::Reflect(engine::ClassBuilder<WinterIce>& c) {
    c.Field("Rigidbody", &WinterIce::Rigidbody);
}

void WinterIce::OnTriggerEnter2D(engine::Collider2D* other) {
    TakeHero(other);
}

// Trying again during contact catches a hero who entered in the air and lands while still inside.
void WinterIce::OnTriggerStay2D(engine::Collider2D* other) {
    TakeHero(other);
}

void WinterIce::TakeHero(engine::Collider2D* other) {
    if (!other->CompareTag("GameController")) return;
    FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    if (hero == nullptr || !hero->Fsm || !hero->Controller) return;
    // NullStateID here means the current state offers no way into the ice state, so no transition
    // is requested.
    if (hero->Fsm->CurrentState()->GetOutputState(Transition::CharacterIce) ==
            StateID::NullStateID ||
        !hero->Controller->IsGrounded())
        return;
    hero->SetTransition(Transition::CharacterIce);
}

void WinterIce::OnTriggerExit2D(engine::Collider2D* other) {
    if (!other->CompareTag("GameController")) return;
    FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    if (hero == nullptr || !hero->Fsm) return;
    const engine::Rigidbody2D* body = Rigidbody.Get();
    // While the body still touches this collider the slide goes on. Without a Rigidbody this test
    // is skipped and the exit ends the slide.
    if (body != nullptr && body->IsTouching(other)) return;
    if (hero->CurrentStateID() == StateID::CharacterIce)
        hero->SetTransition(Transition::CharacterIdle);
}

}  // namespace game
