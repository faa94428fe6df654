/*
 * Runs a flier that knows one state, the chase. Start builds the state machine and then fires the
 * transition into it; from there each physics step lets the state steer. Dying is no state but a
 * chain of timed sequences: ApplyDmg waits out the delay, clears IS_ALIVE and starts
 * DeactivationInTime, which fades the material and destroys the object. IS_ALIVE links the two
 * sides, as FixedUpdate stops steering once it is false.
 */
#include "game/enemies/bee/bee.hpp"

#include <algorithm>
#include <span>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/player/fsm_character_control.hpp"

namespace game {

ENGINE_REGISTER(Bee, "Assets.Scripts.NPC.Bee", "Assets.Scripts.NPC.NPC");

void Bee::Reflect(engine::ClassBuilder<Bee>& c) {
    ReflectFlight(c);
    c.Field("_canBounce", &Bee::_canBounce, engine::Private)
        .Field("AnimationSystem", &Bee::AnimationSystem)
        .Field("Collider", &Bee::Collider)
        .Field("_hitPoints", &Bee::_hitPoints, engine::Private)
        .Field("_damage", &Bee::_damage, engine::Private)
        .Field("_type", &Bee::_type, engine::Private)
        .Field("IS_ALIVE", &Bee::IS_ALIVE)
        .Field("LastDamageTime", &Bee::lastSwordHitTime);
    c.Method("DestroyInTime", &Bee::DestroyInTime);
    c.SequenceMethod("DeactivationInTime", &Bee::DeactivationInTime);
}

// The GridFlier base is built before the members, so at this point IS_ALIVE has an address but no
// value yet; the base may keep the pointer but not read through it in its constructor.
Bee::Bee() : GridFlier(*this, FlightOptions{0.0f, &IS_ALIVE}) {}

void Bee::Start() {
    FindMap();
    MakeFSM();
    StartSequence("sound", sound());
    // Must follow MakeFSM: SetTransition silently does nothing while fsm is null.
    SetTransition(Transition::SawPlayer);
}

void Bee::MakeFSM() {
    auto chase = std::make_shared<BeeChasePlayerState>(*this);
    // The edge leads back to the same state, which gives the SawPlayer fired by Start something to
    // follow.
    chase->AddTransition(Transition::SawPlayer, StateID::ChasingPlayer);
    fsm = std::make_unique<FSMSystem>();
    fsm->AddState(chase);
}

void Bee::SetTransition(Transition t) {
    if (fsm) fsm->PerformTransition(t);
}

void Bee::FixedUpdate() {
    if (!IS_ALIVE || !fsm || fsm->CurrentState() == nullptr) return;
    fsm->CurrentState()->Reason();
    // Fetched again because a Reason that performs a transition would change the current state.
    if (FSMState* current = fsm->CurrentState()) current->Act();
}

SoundAdditionalEvent& Bee::SoundEvent() {
    _soundEvent.Initialize(GetGameObject());
    return _soundEvent;
}

SoundLoopAdditionalEvent& Bee::SoundLoopEvent() {
    _soundLoopEvent.Initialize(GetGameObject());
    return _soundLoopEvent;
}

engine::Sequence Bee::sound() {
    co_await engine::EndOfFrame();
    SoundLoopEvent().Invoke("Fly", true);
}

void Bee::ApplyDamageWithDelay(int, float delay) {
    // No cooldown: every hit runs its own death steps; the object goes once.
    StartSequence(ApplyDmg(delay));
}

engine::Sequence Bee::ApplyDmg(float delay) {
    co_await engine::WaitSeconds(delay);
    // Until the delay is over the bee still chases with its collider on, so further hits can start
    // this sequence again.
    if (engine::Collider2D* collider = Collider.Get()) collider->SetEnabled(false);
    IS_ALIVE = false;
    SoundLoopEvent().Invoke("Fly", false);
    SoundEvent().Invoke("Death", false, 0, 0);
    StartSequence("DeactivationInTime", DeactivationInTime(DeathFade));
}

// Removal without the death steps: collider and IS_ALIVE stay as they are and no death sound is
// played.
void Bee::DestroyInTime(float time) {
    StartSequence("DeactivationInTime", DeactivationInTime(time));
}

engine::Sequence Bee::DeactivationInTime(float time) {
    engine::SkeletonAnimation* skeleton = AnimationSystem.Get();
    // A missing skeleton, renderer or material costs only the fade; the countdown and the removal
    // still run.
    engine::MeshRenderer* renderer =
        skeleton != nullptr ? skeleton->GetComponent<engine::MeshRenderer>() : nullptr;
    std::shared_ptr<engine::Material> material =
        renderer != nullptr ? renderer->GetMaterial() : nullptr;
    float c = 0;
    // With time = 1 the fast part starts at once: at 0.02 s a frame c grows by 0.08, passing 1 on
    // the 13th step, about 0.26 s. With time = 3 it takes two seconds at normal pace and then a
    // quarter. The colour is written before the exit test, so the last alpha is zero or just
    // below.
    for (bool first = true;; first = false) {
        // The last second runs four times as fast, fading as it goes.
        const bool lastSecond = time - c <= 1;
        if (!first && lastSecond && material) material->SetColor("_Color", {1, 1, 1, time - c});
        if (c >= time) break;
        c += engine::Time::DeltaTime() * (lastSecond ? 4.0f : 1.0f);
        co_await engine::EndOfFrame();
    }
    // Death passes through no transition, so DoBeforeLeaving cannot be relied on to take the bee
    // off the hero's list.
    LeaveChasers();
    engine::Destroy(GetGameObject());
}

BeeChasePlayerState::BeeChasePlayerState(Bee& owner) : npc(owner) {
    stateID = StateID::ChasingPlayer;
}

void BeeChasePlayerState::DoBeforeEntering() {
    npc.JoinChasers();
    npc.CurrentFollow = nullptr;
}

void BeeChasePlayerState::DoBeforeLeaving() {
    npc.LeaveChasers();
}

void BeeChasePlayerState::Act() {
    FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    if (hero == nullptr) return;
    const engine::Vector3 heroPosition = hero->GetTransform()->Position();
    const engine::Vector3 position = npc.GetTransform()->Position();
    const float d =
        engine::Vector2::Distance(engine::Vector2(heroPosition), engine::Vector2(position));
    const auto& chasers = hero->ChasingPlayerNpcs.Items();
    // ChaseSteps handles the step itself unless it reports InSight; only then does the bee fly
    // straight at the hero. An offset of (3, 4, 0) gives the direction (0.6, 0.8).
    if (npc.ChaseSteps(heroPosition, std::span(chasers.data(), chasers.size()), d,
                       _cachedPlayerPosition) != FlierChaseStep::InSight)
        return;
    npc.FaceTowards(heroPosition);
    const engine::Vector3 direction = (heroPosition - position).Normalized();
    npc.Fly({direction.x, direction.y});
}

}  // namespace game
