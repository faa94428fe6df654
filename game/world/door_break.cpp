/*
 * Breaks a door apart and can make it whole again. Start records the pose of each piece; Destruct
 * plays the break, throws the pieces, switches the box colliders off and starts Destruction, which
 * fades the skeleton and finally destroys the object. The flag _broken ties these together:
 * Destruct sets it, and Destruction checks it every frame, so clearing it during the fade makes
 * the sequence call Mend and stop.
 */
#include "game/world/door_break.hpp"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/render/renderer.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/player/sword_controller.hpp"
#include "game/world/hazard_helpers.hpp"

namespace game {

ENGINE_REGISTER(DoorBreak, "Assets.Scripts.AdditionalObjects.DoorBreak",
                engine::kScriptComponentClassName);

void DoorBreak::Reflect(engine::ClassBuilder<DoorBreak>& c) {
    c.Field("Bodies", &DoorBreak::Bodies)
        .Field("Animation", &DoorBreak::Animation)
        .Field("_soundEvent", &DoorBreak::_soundEvent, engine::Private)
        .Field("_broken", &DoorBreak::_broken, engine::Private);
    c.Method("Destruct", &DoorBreak::Destruct);
    c.SequenceMethod("Destruction", &DoorBreak::Destruction);
}

// Returns null when the component is absent, so callers must test the result; `quiet` suppresses
// the log entry, and `caller` names who asked.
DoorBreak* DoorBreak::Of(engine::GameObject* breakable, const char* caller, bool quiet) {
    DoorBreak* door = breakable->GetComponent<DoorBreak>();
    if (door == nullptr && !quiet)
        engine::Log::Error(std::string(caller) + ": " + breakable->Name() +
                           " is tagged \"Breakable\" but has no DoorBreak; it does not break");
    return door;
}

SoundAdditionalEvent& DoorBreak::SoundEvent() {
    _soundEvent.Initialize(GetGameObject());
    return _soundEvent;
}

void DoorBreak::Start() {
    // A door restored from a snapshot taken while it was breaking is re-made whole from its
    // template; it was broken then, so it goes again.
    if (_broken) {
        engine::Destroy(GetGameObject());
        return;
    }
    for (const engine::Handle<engine::Rigidbody2D>& h : Bodies) {
        engine::Rigidbody2D* body = h.Get();
        PiecePose pose;
        if (body != nullptr) {
            pose = {body->GetTransform()->LocalPosition(), body->GetTransform()->LocalRotation(),
                    body->GravityScale()};
        }
        // An empty handle still adds a default pose, which keeps _poses in step with Bodies; Mend
        // pairs the two by index.
        _poses.push_back(pose);
    }
}

void DoorBreak::Mend() {
    SetSkeletonAlpha(Animation.Get(), 1);
    if (engine::SkeletonAnimation* skeleton = Animation.Get();
        skeleton != nullptr && skeleton->State() != nullptr) {
        // The tracks are cleared before the pose is reset, since a break animation still playing
        // would pose the skeleton again.
        skeleton->State()->ClearTracks();
        skeleton->GetSkeleton()->SetToSetupPose();
    }
    for (int i = 0; i < Bodies.Length() && i < static_cast<int>(_poses.size()); ++i) {
        engine::Rigidbody2D* body = Bodies[i].Get();
        if (body == nullptr) continue;
        const PiecePose& pose = _poses[static_cast<std::size_t>(i)];
        body->GetTransform()->SetLocalPosition(pose.localPosition);
        body->GetTransform()->SetLocalRotation(pose.localRotation);
        // Both velocities are cleared, or a piece put back in place would carry on with the motion
        // of its throw.
        body->SetVelocity({0, 0});
        body->SetAngularVelocity(0);
        body->SetGravityScale(pose.gravityScale);
    }
    for (engine::BoxCollider2D* box : GetGameObject()->GetComponents<engine::BoxCollider2D>())
        box->SetEnabled(true);
}

void DoorBreak::Destruct() {
    // Further hits on a broken door do nothing, so the pieces are thrown once and a single fade
    // runs.
    if (_broken) return;
    // Set before the sequence starts, because Destruction takes a cleared flag as the signal to
    // mend.
    _broken = true;
    SoundEvent().Invoke("Break", false, 0, 0);
    engine::SkeletonAnimation* skeleton = Animation.Get();
    if (skeleton != nullptr && skeleton->State() != nullptr) {
        skeleton->State()->SetAnimation(0, BreakAnimation, false);
    } else {
        engine::Log::Error("DoorBreak: " + Name() + " has no skeleton; it breaks unanimated");
    }
    ThrowPieces();
    for (engine::BoxCollider2D* box : GetGameObject()->GetComponents<engine::BoxCollider2D>())
        box->SetEnabled(false);
    StartSequence("Destruction", Destruction());
}

void DoorBreak::ThrowPieces() {
    // Struck at the hero's sword, the way the hero faces, whatever broke the door.
    FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    SwordController* sword = hero != nullptr ? hero->Sword.Get() : nullptr;
    if (sword == nullptr && Bodies.Length() > 0)
        engine::Log::Error("DoorBreak: there is no hero with a sword; the pieces of " + Name() +
                           " fall without a throw");
    for (const engine::Handle<engine::Rigidbody2D>& h : Bodies) {
        engine::Rigidbody2D* body = h.Get();
        if (body == nullptr) continue;
        // Gravity comes before the sword test, so the pieces still get their falling weight when
        // there is nobody to throw them. Mend puts the recorded value back.
        body->SetGravityScale(engine::Random::Range(PieceMinGravity, PieceMaxGravity));
        if (sword == nullptr) continue;
        const engine::Vector3 facing = hero->GetTransform()->LocalScale();
        const engine::Vector3 at = sword->GetTransform()->Position();
        const float strength = engine::Random::Range(PieceMinImpulse, PieceMaxImpulse);
        // The hero's local scale serves as the direction, so its size also scales the throw: a
        // scale of (-1, 1) and a strength of 3 give the impulse (-3, 3). Applied at the sword and
        // not at the piece's centre, it can also set the piece spinning.
        body->AddForceAtPosition(engine::Vector2(facing.x, facing.y) * strength, {at.x, at.y},
                                 engine::ForceMode2D::Impulse);
    }
}

engine::Sequence DoorBreak::Destruction() {
    float t = 0;
    for (;;) {
        co_await engine::EndOfFrame();
        // Tested after the wait and before the fade step, so a mended door is not dimmed once
        // more.
        if (!_broken) {
            Mend();
            co_return;
        }
        t += engine::Time::DeltaTime();
        // Opacity falls by 1 per second whatever RemoveAfter is: at t = 0.25 it is 0.75, and from
        // one second on it stays 0.
        SetSkeletonAlpha(Animation.Get(), std::max(0.0f, std::min(1 - t, 1.0f)));
        if (t >= RemoveAfter) break;
    }
    engine::Destroy(GetGameObject());
}

}  // namespace game
