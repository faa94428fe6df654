/*
 * Runs one raise-and-sink cycle as a chain of delayed steps: enabling schedules RootsEnable, which
 * switches the roots on and starts the RootsDisable sequence that sinks them and switches them
 * off. Each step goes through the same roots list and looks its handles up afresh, so a root lost
 * during a wait is skipped.
 */
#include "game/world/roots_nature.hpp"

#include <cmath>

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "game/world/hazard_helpers.hpp"

namespace game {

ENGINE_REGISTER(RootsNature, "Assets.Scripts.AdditionalObjects.RootsNature",
                engine::kScriptComponentClassName);

void RootsNature::Reflect(engine::ClassBuilder<RootsNature>& c) {
    c.Field("rootEnable", &RootsNature::rootEnable)
        .Field("rootDisable", &RootsNature::rootDisable)
        .Field("roots", &RootsNature::roots);
    c.Method("RootsEnable", &RootsNature::RootsEnable);
    c.SequenceMethod("RootsDisable", &RootsNature::RootsDisable);
}

void RootsNature::OnEnable() {
    // Both timings are checked before anything is scheduled, so a bad rootDisable cannot leave
    // roots raised with no way down.
    const bool bad = !IsWaitable(rootEnable) || !IsWaitable(rootDisable);
    if (bad) {
        if (!_inertLogged)
            engine::Log::Error("RootsNature: " + Name() +
                               " has a negative or invalid timing; its roots stay as they are");
        _inertLogged = true;
        return;
    }
    Invoke("RootsEnable", rootEnable);
}

void RootsNature::RootsEnable() {
    for (const engine::Handle<engine::GameObject>& h : roots) {
        if (engine::GameObject* root = h.Get()) root->SetActive(true);
    }
    // The roots go up either way, but the sequence starts only while the object is active in the
    // scene.
    if (GetGameObject()->ActiveInHierarchy()) StartSequence("RootsDisable", RootsDisable());
}

engine::Sequence RootsNature::RootsDisable() {
    co_await engine::WaitSeconds(rootDisable);
    for (const engine::Handle<engine::GameObject>& h : roots) {
        engine::GameObject* root = h.Get();
        // A root without children has nothing to animate here, yet the last loop still switches it
        // off.
        if (root == nullptr || root->GetTransform()->ChildCount() == 0) continue;
        engine::GameObject* first = root->GetTransform()->GetChild(0)->GetGameObject();
        if (auto* animator = first->GetComponent<engine::Animator>()) animator->Play(SinkState);
    }
    co_await engine::WaitSeconds(SinkTime);
    for (const engine::Handle<engine::GameObject>& h : roots) {
        if (engine::GameObject* root = h.Get()) root->SetActive(false);
    }
}

}  // namespace game
