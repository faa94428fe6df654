/*
 * Plays the clips of a controller's states on an object and its children. Update moves the clock,
 * follows trigger and end transitions, fires clip events and then writes the pose through bindings
 * that Bind makes for the current clip. State changes go through EnterState, which raises
 * generation_. Event handlers and property writes can run code that changes the state or destroys
 * the animator, so the steps after them check generation_ and IsAlive before they go on. Setting
 * boundClip_ to null forces the bindings to be made again.
 */
#include "engine/anim/animator.hpp"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator_module.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

namespace engine {

ENGINE_REGISTER_ENUM(AnimatorUpdateMode, {AnimatorUpdateMode::Normal, "Normal"},
                     {AnimatorUpdateMode::UnscaledTime, "UnscaledTime"});
ENGINE_REGISTER(Animator, "Engine.Animator", kComponentClassName);

void Animator::Reflect(ClassBuilder<Animator>& c) {
    c.Field("controller", &Animator::controller_, Private);
    c.Field("updateMode", &Animator::updateMode_, Private);
    c.Field("speed", &Animator::speed_, Private);
}

namespace {
// Limits how many loops FireEvents goes back after one long step, so a very short clip cannot
// flood the handlers with events.
constexpr int kMaxLoopsPerUpdate = 8;
}

// Enabling starts afresh: triggers set earlier are dropped and the default state begins at 0,
// whatever was playing before.
void Animator::OnEnable() {
    AnimatorModule::Get().Register(this);
    triggers_.clear();
    boundClip_ = nullptr;  // the hierarchy may have changed while off
    EnterState(controller_ ? controller_.Get()->DefaultState() : nullptr, 0);
}

void Animator::OnDisable() {
    AnimatorModule::Get().Unregister(this);
}

void Animator::SetController(const AnimatorControllerRef& controller) {
    controller_ = controller;
    boundClip_ = nullptr;
    // Bindings point at curves inside the old controller's clips, so they must not outlive the
    // change.
    bindings_.clear();
    // While the animator is off nothing is entered here; OnEnable enters the default state later.
    if (IsActiveAndEnabled())
        EnterState(controller_ ? controller_.Get()->DefaultState() : nullptr, 0);
}

bool Animator::HasState(std::string_view state) const {
    return controller_ && controller_.Get()->FindState(state) != nullptr;
}

std::string Animator::CurrentStateName() const {
    return state_ != nullptr ? state_->name : std::string();
}

bool Animator::IsInState(std::string_view state) const {
    return state_ != nullptr && state_->name == state;
}

float Animator::Length() const {
    return state_ != nullptr && state_->clip ? state_->clip->length : 0.0f;
}

// The clock is not wrapped or stopped at the clip's end, so the result passes 1: 5 seconds into a
// 2 second clip gives 2.5. A state without a clip length counts as finished (1), and no state
// gives 0.
float Animator::NormalizedTime() const {
    float len = Length();
    return len > 0 ? time_ / len : (state_ != nullptr ? 1.0f : 0.0f);
}

void Animator::Play(std::string_view name, int layer, float normalizedTime) {
    std::string who = GetGameObject() != nullptr ? GetGameObject()->Name() : std::string("?");
    if (layer != 0 && layer != -1) {
        Log::Error("Animator on " + who + ": there is only layer 0");
        return;
    }
    const AnimatorStateData* s = controller_ ? controller_.Get()->FindState(name) : nullptr;
    if (s == nullptr) {
        Log::Error("Animator on " + who + ": there is no state \"" + std::string(name) + "\"");
        return;
    }
    // An infinite or NaN time means that no start was asked for: the state already playing goes on
    // undisturbed, and another one starts at 0. A finite time restarts even the current state.
    if (std::isinf(normalizedTime) || std::isnan(normalizedTime)) {
        if (s == state_) return;
        normalizedTime = 0;
    }
    float len = s->clip ? s->clip->length : 0.0f;
    EnterState(s, std::max(0.0f, normalizedTime) * len);
}

// A trigger is kept once however often it is set, and waits until a transition uses it, it is
// reset or the animator is enabled again.
void Animator::SetTrigger(std::string_view name) {
    if (std::find(triggers_.begin(), triggers_.end(), name) == triggers_.end())
        triggers_.emplace_back(name);
}

void Animator::ResetTrigger(std::string_view name) {
    std::erase(triggers_, std::string(name));
}

void Animator::EnterState(const AnimatorStateData* state, float time) {
    state_ = state;
    time_ = time;
    firstEval_ = true;
    endReached_ = false;
    // The counter also changes when the same state is entered again, which comparing state_ would
    // miss.
    ++generation_;
    // Bind keeps the bindings if the new state uses the same clip, so the last keys are forgotten
    // here to have discrete values written again.
    for (Binding& b : bindings_) b.lastKey = -2;
}

void Animator::Bind() {
    const AnimationClip* clip = state_ != nullptr ? state_->clip.get() : nullptr;
    if (clip == boundClip_) return;
    // Set before the curves are looked up, so those that fail are not tried again on each update.
    boundClip_ = clip;
    bindings_.clear();
    if (clip == nullptr) return;
    std::string who = GetGameObject()->Name();
    for (const ClipCurve& curve : clip->curves) {
        GameObject* target = GetGameObject();
        std::string_view path = curve.path;
        // Walks down one name at a time: "arm/hand" finds "arm", then "hand" below it. An empty
        // path stays on the animator's own object.
        while (target != nullptr && !path.empty()) {
            auto slash = path.find('/');
            Transform* child = target->GetTransform()->Find(path.substr(0, slash));
            target = child != nullptr ? child->GetGameObject() : nullptr;
            path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        }
        std::string where = "Animator on " + who + ": clip \"" + clip->name + "\": ";
        if (target == nullptr) {
            // warned_ remembers what was reported, so binding again does not repeat the message.
            // The curve is left out and the others still play.
            if (warned_.insert("path:" + curve.path).second)
                Log::Warning(where + "no object at \"" + curve.path + "\"");
            continue;
        }
        Component* component = nullptr;
        if (!curve.component.empty() && curve.component != "Engine.Transform") {
            component = target->GetComponent(curve.component);
            if (component == nullptr) {
                if (warned_.insert("component:" + curve.path + ":" + curve.component).second)
                    Log::Warning(where + "no " + curve.component + " on \"" + target->Name() +
                                 "\"");
                continue;
            }
        }
        Binding b{&curve, {}, -2};
        // Resolving can succeed without the setter this curve needs, for example discrete keys on
        // a transform, so that is checked too.
        if (!AnimatedProperties::Resolve(*target, component, curve.property, b.property) ||
            (curve.discrete ? !b.property.setDiscrete : !b.property.setNumbers)) {
            if (warned_.insert("property:" + curve.component + ":" + curve.property).second)
                Log::Warning(where + "cannot animate \"" + curve.property + "\"" +
                             (curve.component.empty() ? "" : " of " + curve.component));
            continue;
        }
        bindings_.push_back(std::move(b));
    }
}

// Calls the method on every live script component that has it, not just the first. An earlier
// handler may have destroyed a later component, hence the IsAlive test.
void Animator::Dispatch(const ClipEvent& event) {
    GameObject* go = GetGameObject();
    bool received = false;
    for (Component* c : go->Components()) {
        if (!c->IsAlive() || dynamic_cast<ScriptComponent*>(c) == nullptr) continue;
        const ClassInfo* info = c->Class();
        const MethodInfo* m = info != nullptr ? info->FindMethod(event.function) : nullptr;
        if (m == nullptr) continue;
        received = true;
        Engine::Current().Call(c, m->name.c_str(), [&] { m->invoke(c, event.argument); });
    }
    if (!received && warned_.insert("event:" + event.function).second) {
        Log::Warning("Animator on " + go->Name() +
                     ": no component has the animation event method \"" + event.function + "\"");
    }
}

// Fires the events after `last` up to and including `now`; `inclusive` adds those exactly at
// `last`, for the first update of a state. Time running backwards fires nothing.
void Animator::FireEvents(float last, float now, bool inclusive) {
    const AnimationClip* clip = state_->clip.get();
    if (clip == nullptr || clip->events.empty() || now < last) return;
    const float len = clip->length;
    const int gen = generation_;
    auto window = [&](float lo, float hi, bool incl) {
        for (const ClipEvent& e : clip->events) {
            if (generation_ != gen || !IsAlive()) return;  // a handler switched the state
            if ((incl ? e.time >= lo : e.time > lo) && e.time <= hi) Dispatch(e);
        }
    };
    if (!state_->loop || len <= 0) {
        window(last, std::min(now, len), inclusive);
        return;
    }
    // Each loop passed gets its own window in clip time. For a 2 second clip going from 1.5 to
    // 2.5, loop 0 covers 1.5 to 2 and loop 1 covers -0.5 to 0.5, so an event at 0 fires on the
    // wrap.
    long first = static_cast<long>(std::floor(last / len));
    long lastLoop = static_cast<long>(std::floor(now / len));
    // Going from loop 0 to loop 20 starts at loop 12, and the events of the loops before it are
    // dropped.
    if (lastLoop - first > kMaxLoopsPerUpdate) first = lastLoop - kMaxLoopsPerUpdate;
    for (long k = first; k <= lastLoop && generation_ == gen; ++k) {
        float off = static_cast<float>(k) * len;
        window(last - off, std::min(now - off, len), inclusive && k == first);
    }
}

void Animator::Update(float delta) {
    if (!controller_ || state_ == nullptr) return;
    // Trigger transitions: from this state, then from any state.
    for (const AnimatorTransition& t : controller_.Get()->transitions) {
        // A transition from any state into the one already playing is passed over and leaves its
        // trigger set.
        if (t.trigger.empty() || (!t.from.empty() && t.from != state_->name) ||
            (t.from.empty() && t.to == state_->name))
            continue;
        auto it = std::find(triggers_.begin(), triggers_.end(), t.trigger);
        if (it == triggers_.end()) continue;
        // Only the transition taken uses up its trigger; the others wait for a later update.
        triggers_.erase(it);
        EnterState(controller_.Get()->FindState(t.to), 0);
        break;
    }
    const float step = delta * speed_ * state_->speed;
    const float last = time_;
    time_ = std::max(0.0f, time_ + step);
    const bool inclusive = firstEval_;
    firstEval_ = false;
    const int gen = generation_;
    FireEvents(last, time_, inclusive);
    if (!IsAlive() || state_ == nullptr) return;
    // End transitions are tried once per entry, even in a looping state. A state without a clip
    // has length 0, so it ends on its first step forward.
    if (generation_ == gen && !endReached_ && step > 0 && time_ >= Length()) {
        endReached_ = true;
        for (const AnimatorTransition& t : controller_.Get()->transitions) {
            if (!t.atEnd || t.from != state_->name) continue;
            float over = time_ - Length();
            // Evaluate would wrap a looping clip's full length back to 0 and show the first frame
            // instead.
            EvaluateAt(Length());  // the clip's last frame shows before the next state takes over
            if (!IsAlive() || generation_ != gen) return;
            EnterState(controller_.Get()->FindState(t.to), 0);
            // The time past the end carries over: 1.05 seconds into a 1 second clip starts the
            // next state at 0.05. Its events up to there fire now, so firstEval_ is cleared to
            // keep one exactly at 0.05 from firing twice.
            time_ = over;
            firstEval_ = false;
            FireEvents(0, over, true);
            break;
        }
    }
    if (IsAlive() && state_ != nullptr) Evaluate();
}

void Animator::Evaluate() {
    float len = Length();
    // At 5 seconds a looping 2 second clip shows time 1, while one that does not loop holds its
    // last frame. The length test avoids fmod by zero, which gives NaN.
    EvaluateAt(state_->loop ? (len > 0 ? std::fmod(time_, len) : 0.0f) : std::min(time_, len));
}

void Animator::EvaluateAt(float t) {
    Bind();
    const AnimationClip* clip = boundClip_;
    if (clip == nullptr) return;
    float values[4];
    for (Binding& b : bindings_) {
        // The setters hold raw pointers, so a binding whose target is gone must be skipped before
        // any call.
        if (!b.property.owner) continue;
        const ClipCurve& c = *b.curve;
        if (c.discrete) {
            int key = std::max(0, c.KeyAt(t));
            // Discrete values are written only when the key changes, so what a script sets in
            // between stays; numeric curves overwrite on every update.
            if (key == b.lastKey) continue;
            b.lastKey = key;
            b.property.setDiscrete(c.discreteValues[static_cast<std::size_t>(key)]);
        } else {
            c.Evaluate(t, values);
            b.property.setNumbers(values, c.channels);
        }
        // SetController clears bindings_, so going on with the loop after such a change would use
        // dead iterators.
        if (boundClip_ != clip) return;  // a write switched things over (an object switched off)
    }
}

}  // namespace engine
