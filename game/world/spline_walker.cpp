/*
 * Carries an object along a spline by advancing Progress, a fraction from 0 to 1, and keeps its
 * animation speed and ride volume in step with the path's velocity. Active and Inactive switch the
 * ride on and off together with its looping sound, while Update moves only when IsActive is set
 * and CanWalk agrees. _rideLoopOn is shared by the start sequence and Active so that the loop is
 * requested once per ride.
 */
#include "game/world/spline_walker.hpp"

#include <algorithm>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/text_format.hpp"
#include "game/foundation/audio_manager.hpp"

namespace game {

using engine::Vector3;
using WalkerMode = SplineWalkerMode;

ENGINE_REGISTER_ENUM(SplineWalkerMode, {WalkerMode::Once, "Once"}, {WalkerMode::Loop, "Loop"},
                     {WalkerMode::PingPong, "PingPong"});
ENGINE_REGISTER(SplineWalker, "Assets.Scripts.BezierLines.SplineWalker",
                "Assets.Scripts.AdditionalObjects.InteractableObj");

void SplineWalker::Reflect(engine::ClassBuilder<SplineWalker>& c) {
    using S = SplineWalker;
    c.Field("Collider", &S::Collider)
        .Field("spline", &S::spline)
        .Field("duration", &S::duration)
        .Field("lookForward", &S::lookForward)
        .Field("Transform", &S::Transform)
        .Field("mode", &S::mode)
        .Field("Progress", &S::Progress)
        .Field("GoingForward", &S::GoingForward)
        .Field("IsActive", &S::IsActive)
        .Field("AnimationSystem", &S::AnimationSystem)
        .Field("_soundLoopEvent", &S::_soundLoopEvent, engine::Private)
        .Field("_source", &S::_source, engine::Private);
}

SoundLoopAdditionalEvent& SplineWalker::SoundLoopEvent() {
    // Initialize runs on each access, so the event has its object before a caller invokes it.
    _soundLoopEvent.Initialize(GetGameObject());
    return _soundLoopEvent;
}

void SplineWalker::Start() {
    SetAnimationSpeed(IsActive ? 1 : 0);
    StartSequence("RideSoundOnStart", RideSoundOnStart());
    Transform = GetTransform();
    Collider = GetComponent<engine::Collider2D>();
}

engine::Sequence SplineWalker::RideSoundOnStart() {
    // If Active is called before this wait ends, _rideLoopOn is already set and the request below
    // does nothing.
    co_await engine::EndOfFrame();
    _source = GetComponent<engine::AudioSource>();
    if (IsActive) RequestRideLoop();
}

void SplineWalker::RequestRideLoop() {
    // Active may be called on every physics step of contact, so repeats must be dropped here.
    if (_rideLoopOn) return;
    _rideLoopOn = true;
    SoundLoopEvent().Invoke(RideSound, true);
}

void SplineWalker::SetAnimationSpeed(float scale) {
    if (engine::SkeletonAnimation* animation = AnimationSystem.Get())
        animation->SetTimeScale(scale);
}

bool SplineWalker::CanWalk() {
    const BezierSpline* path = spline.Get();
    std::string problem;
    if (path == nullptr) {
        problem = "has no spline";
    } else if (path->ControlPointCount() < 4) {
        problem = "has a spline of " + std::to_string(path->ControlPointCount()) +
                  " points, fewer than four";
    } else if (!(duration > 0)) {
        // The negated test also catches a NaN duration, and Update relies on this check to divide
        // by it.
        problem = "has the duration " + engine::ToText(duration) + ", which is not positive";
    } else {
        return true;
    }
    if (!_walkFaultLogged) {
        _walkFaultLogged = true;
        engine::Log::Error("SplineWalker: " + GetGameObject()->Name() + " " + problem +
                           "; it stays where it is");
    }
    return false;
}

void SplineWalker::Update() {
    if (!IsActive || !CanWalk()) return;
    const BezierSpline& path = *spline.Get();

    const float step = engine::Time::DeltaTime() / duration;
    if (GoingForward) {
        Progress += step;
        if (Progress > 1) {
            switch (mode) {
                case WalkerMode::Once:
                    // Pinned to the end while IsActive stays set, so later frames come back here.
                    Progress = 1;
                    break;
                case WalkerMode::Loop:
                    // Keeps the overshoot: 1.03 becomes 0.03, so the speed stays even across the
                    // seam.
                    Progress -= 1;
                    break;
                case WalkerMode::PingPong:
                    // Reflects the overshoot: 1.03 becomes 0.97, now heading back.
                    Progress = 2 - Progress;
                    GoingForward = false;
                    break;
            }
        }
    } else {
        Progress -= step;
        if (Progress < 0) {
            // The same reflection at the start, whatever the mode: -0.02 becomes 0.02.
            Progress = -Progress;
            GoingForward = true;
        }
    }

    engine::Transform* self = GetTransform();
    const Vector3 point = path.GetPoint(Progress);
    // The object keeps its own z, so only the path's x and y are followed.
    const Vector3 position(point.x, point.y, self->Position().z);
    self->SetPosition(position);
    if (lookForward) self->LookAt(position + path.GetDirection(Progress));

    const float speed = path.GetVelocity(Progress).Magnitude();
    SetAnimationSpeed(speed / FullSpeedVelocity);
    if (engine::AudioSource* source = _source.Get()) {
        if (const AudioManager* audio = AudioManager::Instance.Get()) {
            // The volume is capped at the full setting, while the animation speed above may go
            // past 1.
            source->SetVolume(audio->SoundVolume() * std::min(1.0f, speed / FullSpeedVelocity));
        } else if (!_volumeFaultLogged) {
            _volumeFaultLogged = true;
            engine::Log::Error("SplineWalker: there is no AudioManager; the ride volume of " +
                               GetGameObject()->Name() + " stays as it is");
        }
    }
}

void SplineWalker::Active() {
    SetAnimationSpeed(1);
    RequestRideLoop();
    IsActive = true;
}

void SplineWalker::Inactive() {
    SetAnimationSpeed(0);
    SoundLoopEvent().Invoke(RideSound, false);
    // Cleared so that the next Active can request the loop again.
    _rideLoopOn = false;
    IsActive = false;
}

void SplineWalker::Switch(bool isActive) {
    // Unlike Active and Inactive, this leaves the ride loop and _rideLoopOn as they are.
    IsActive = isActive;
    SetAnimationSpeed(isActive ? 1 : 0);
}

}  // namespace game
