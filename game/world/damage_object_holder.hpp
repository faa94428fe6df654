#pragma once

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/render/particle_system.hpp"

namespace game {

// A damaging object with a lifetime (a thrown or falling hazard, a boss's shell): it hurts by
// its "DamageObject" trigger, ends once it is older than DestroyOnTime, and, when it has an end
// effect or RemoveDamageOnCollision, at its first counted contact.
class DamageObjectHolder : public engine::ScriptComponent {
    ENGINE_CLASS(DamageObjectHolder)
  public:
    // Colliders of this name are passed over while IgnoreFloating holds.
    static constexpr const char* FloatingName = "Floating";
    // Seconds the stopped trail is left to fade.
    static constexpr float TrailFadeTime = 1;

    float DestroyOnTime = 0;
    // Set with the scene; every accepted contact costs the hero one hit point whatever it says.
    int Damage = 0;
    bool RemoveDamageOnCollision = false;
    bool IgnoreFloating = true;
    bool DestructionNeededOnLvlLoad = false;
    engine::Handle<engine::ParticleSystem> ParticleSystemToDestroy;
    engine::Handle<engine::GameObject> ParticleSystemObject;

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

    // At the end of the frame: the end effect on, the children let go, the trail stopped and
    // removed a second later, the object destroyed.
    engine::Sequence CustomDestroy();

  private:
    float _timeAlive = 0;
};

}  // namespace game
