#pragma once

#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animated_property.hpp"
#include "engine/anim/animator_controller_ref.hpp"
#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"

namespace engine {

enum class AnimatorUpdateMode { Normal, UnscaledTime };

// The keyframe animator (scene class "Engine.Animator"; fields "controller", a path under
// animations/, "updateMode" "Normal" (game time) or "UnscaledTime" (real time), "speed").
//
// Plays one state of its controller on layer 0. Each frame the state's time advances by the
// frame delta x Speed() x the state's speed (0 holds), trigger and clip-end transitions are
// taken, animation events passed call their method on every script component of the object
// that registers it, and the clip's values are written. Enabling the component (or activating
// its object) starts the default state from its beginning; a disabled animator is not evaluated.
class Animator final : public Component {
    ENGINE_CLASS(Animator)
  public:
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    // Switches to the state from `normalizedTime` (0..1 of its clip). Without a time, playing
    // the current state changes nothing and another state starts from its beginning. An unknown
    // state, or a layer other than 0, logs and changes nothing.
    void Play(std::string_view state, int layer = 0, float normalizedTime = kKeepTime);
    // Set until a transition on it is taken.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }
    AnimatorUpdateMode GetUpdateMode() const { return updateMode_; }
    void SetUpdateMode(AnimatorUpdateMode mode) { updateMode_ = mode; }

    const AnimatorControllerRef& RuntimeAnimatorController() const { return controller_; }
    // Swaps the controller; an enabled animator starts its default state.
    void SetController(const AnimatorControllerRef& controller);
    bool HasState(std::string_view state) const;
    // Empty without controller.
    std::string CurrentStateName() const;
    bool IsInState(std::string_view state) const;
    // Time in the current state's clip over its length (grows past 1; loops wrap in the pose).
    float NormalizedTime() const;

    // Advances by `delta` seconds; the module calls it once per frame.
    void Update(float delta);

    void OnEnable() override;
    void OnDisable() override;

  private:
    struct Binding {
        const ClipCurve* curve;
        AnimatedProperty property;
        int lastKey = -2;
    };
    void EnterState(const AnimatorStateData* state, float time);
    void Bind();
    void Evaluate();
    void EvaluateAt(float clipTime);
    void FireEvents(float last, float now, bool inclusive);
    void Dispatch(const ClipEvent& event);
    float Length() const;

    AnimatorControllerRef controller_;
    AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
    float speed_ = 1;

    const AnimatorStateData* state_ = nullptr;
    float time_ = 0;
    bool firstEval_ = true;
    bool endReached_ = false;
    int generation_ = 0;
    std::vector<std::string> triggers_;
    std::vector<Binding> bindings_;
    const AnimationClip* boundClip_ = nullptr;
    std::set<std::string> warned_;
};

}  // namespace engine
