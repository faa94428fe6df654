/*
 * Turns repeated contact calls into single restarts of a RootsNature cycle. Active passes three
 * gates, the roots handle, the _inside latch that Inactive clears, and the running cycle, before
 * it toggles the roots' object so that RootsNature::OnEnable runs.
 */
#include "game/world/roots_zone.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

namespace game {

ENGINE_REGISTER(RootsZone, "Assets.Scripts.AdditionalObjects.RootsZone",
                "Assets.Scripts.AdditionalObjects.InteractableObj");

void RootsZone::Reflect(engine::ClassBuilder<RootsZone>& c) {
    c.Field("Roots", &RootsZone::Roots)
        .Field("_startedAt", &RootsZone::_startedAt, engine::Private)
        .Field("_started", &RootsZone::_started, engine::Private)
        .Field("_inside", &RootsZone::_inside, engine::Private);
}

void RootsZone::Active() {
    RootsNature* roots = Roots.Get();
    if (roots == nullptr) {
        if (!_reportedNoRoots)
            engine::Log::Error("RootsZone: " + Name() + " has no roots to raise");
        _reportedNoRoots = true;
        return;
    }
    // Called on every physics step inside: only the step in counts.
    if (_inside) return;
    // Set before the cycle check, so a step in that comes mid-cycle is used up: the hero must
    // leave and return.
    _inside = true;
    const float now = engine::Time::GameTime();
    // With the default timings the cycle takes 2 + 3 + 1.5 = 6.5 seconds, so one begun at 10
    // blocks steps in before 16.5.
    if (_started) {
        // Switching the roots' object off mid-cycle would leave them standing for good.
        if (now - _startedAt < roots->rootEnable + roots->rootDisable + RootsNature::SinkTime)
            return;
        for (const engine::Handle<engine::GameObject>& root : roots->roots) {
            if (root && root->ActiveSelf()) return;
        }
    }
    _started = true;
    _startedAt = now;
    engine::GameObject* holder = roots->GetGameObject();
    // After the first cycle the object is still on, so it must go off first for switching on to
    // enable it anew.
    holder->SetActive(false);
    holder->SetActive(true);
}

}  // namespace game
