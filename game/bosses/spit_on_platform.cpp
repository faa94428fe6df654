/*
 * Takes hold of the hero on contact and gives him back after enough sword contacts or a change in
 * his lives. Start records his lives, trigger contacts take him or cost hit points, and Update
 * compares his lives with the record. Both ways out meet in Release, which clears _alive; the
 * object is destroyed when "disappear" completes, or at once if it cannot be played.
 */
#include "game/bosses/spit_on_platform.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "game/player/fsm_character_control.hpp"

namespace game {

ENGINE_REGISTER(spit_on_platform, "Assets.Scripts.NPC.Bosses.spit_on_platform",
                engine::kScriptComponentClassName);

void spit_on_platform::Reflect(engine::ClassBuilder<spit_on_platform>& c) {
    using S = spit_on_platform;
    c.Field("_playerTaken", &S::_playerTaken, engine::Private);
    c.Field("_hitPoints", &S::_hitPoints, engine::Private);
    c.Field("AnimationSystem", &S::AnimationSystem);
    c.Field("_alive", &S::_alive, engine::Private);
    c.Field("_playerhp", &S::_playerhp, engine::Private);
    c.Method("TakePlayer", &S::TakePlayer);
}

namespace {

// Transitions from outside go only where the hero's current state maps them.
void Send(FSMCharacterControl& hero, Transition t) {
    FSMState* state = hero.Fsm ? hero.Fsm->CurrentState() : nullptr;
    if (state != nullptr && state->GetOutputState(t) != StateID::NullStateID) hero.SetTransition(t);
}

}  // namespace

void spit_on_platform::Start() {
    engine::SkeletonAnimation* skeleton = AnimationSystem.Get();
    if (engine::AnimationState* state = skeleton != nullptr ? skeleton->State() : nullptr) {
        state->Complete.Add(this, &spit_on_platform::OnSkeletonComplete);
    } else {
        engine::Log::Error("spit_on_platform: " + Name() +
                           " has no skeleton; it is removed without its animation");
    }
    if (const FSMCharacterControl* hero = FSMCharacterControl::Instance.Get()) {
        // Update tests for equality with this number: with 3 recorded, a hero at 2 is let go on
        // the next Update.
        _playerhp = hero->Lives;
    } else {
        engine::Log::Error("spit_on_platform: there is no hero; the blob holds nothing");
    }
}

void spit_on_platform::OnTriggerEnter2D(engine::Collider2D* other) {
    if (other == nullptr) return;
    engine::GameObject* go = other->GetGameObject();
    if (go->CompareTag("Player")) {
        TakePlayer();
        return;
    }
    // The _alive test keeps sword contacts during "disappear" from releasing a second time.
    // Starting from 3 hit points, two contacts leave 2 and 1 and play "hit"; the third reaches 0
    // and releases.
    if (!_alive || go->Name() != "SwordColliders") return;
    --_hitPoints;
    if (_hitPoints > 0) {
        Play(HitAnimation);
        return;
    }
    Release(false);
}

void spit_on_platform::TakePlayer() {
    if (!_playerTaken) {
        if (FSMCharacterControl* hero = FSMCharacterControl::Instance.Get()) {
            // Set before the transition is sent, so whatever the transition runs already finds the
            // blob on the hero.
            hero->Spit = GetGameObject();
            Send(*hero, Transition::CharacterSpit);
        }
    }
    _playerTaken = true;
}

void spit_on_platform::Update() {
    const FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    if (hero == nullptr || !_alive || hero->Lives == _playerhp) return;
    Release(true);
}

void spit_on_platform::Release(bool keepDamaged) {
    GetTransform()->SetParent(nullptr, true);
    _alive = false;
    if (FSMCharacterControl* hero = FSMCharacterControl::Instance.Get()) {
        // After a lost life the hero may be in his damaged state, and sending him to idle would
        // cut that short. A release by the sword passes false and asks for idle whatever his
        // state.
        if (!keepDamaged || hero->CurrentStateID() != StateID::CharacterDmgd)
            Send(*hero, Transition::CharacterIdle);
    }
    // Without a skeleton there is no end of "disappear" to wait for.
    if (!Play(DisappearAnimation)) engine::Destroy(GetGameObject());
}

bool spit_on_platform::Play(const char* animation) {
    engine::SkeletonAnimation* skeleton = AnimationSystem.Get();
    engine::AnimationState* state = skeleton != nullptr ? skeleton->State() : nullptr;
    if (state == nullptr) return false;
    // Not looped: the removal waits for "disappear" to complete. Track 0 is shared, so "disappear"
    // replaces a "hit" still playing.
    state->SetAnimation(0, animation, false);
    return true;
}

void spit_on_platform::OnSkeletonComplete(engine::TrackEntry* entry) {
    // "hit" completes here too and must leave the blob in place.
    if (entry != nullptr && entry->AnimationName() == DisappearAnimation)
        engine::Destroy(GetGameObject());
}

}  // namespace game
