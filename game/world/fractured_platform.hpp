#pragma once

#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "engine/skeleton/track_entry.hpp"
#include "game/foundation/sound_additional_event.hpp"
#include "game/world/interactable_obj.hpp"

namespace game {

// A platform that shakes when the hero lands on it, collapses and fades after TimeTillFall and
// grows back TimeTillReactivate seconds after the hero's contact with its trigger ended (and
// never before its collapse and fade are over). It takes the hero again once its appearing
// animation has completed. Its solid collider is scene data that follows the skeleton.
class FracturedPlatform : public InteractableObj {
    ENGINE_CLASS(FracturedPlatform)
  public:
    static constexpr const char* ShakeAnimation = "01 - shake";
    static constexpr const char* FallAnimation = "02 - fall";
    static constexpr const char* AppearAnimation = "03 - appear";
    // Seconds the collapsed platform takes to fade out.
    static constexpr float FadeTime = 0.7f;

    float TimeTillFall = 1;
    float TimeTillReactivate = 5;
    engine::Handle<engine::BoxCollider2D> TriggerCollider2D;
    engine::Handle<engine::SkeletonAnimation> AnimationSystem;
    engine::Handle<engine::Transform> Transform;

    void Start() override;
    void Active() override;
    void Inactive() override;

    engine::Sequence Falling();
    engine::Sequence Reactivate();
    engine::Sequence FadeOut(float time);
    void HandleAnimationEnd(engine::TrackEntry* entry);

    SoundAdditionalEvent& SoundEvent();

    bool Activated() const { return _activated; }
    bool Reactivating() const { return _reactivating; }

  private:
    engine::Transform* Platform() const;
    void Play(const char* animation, bool loop);
    // A scene value that cannot be waited for; logged once, then the platform stands still.
    bool Inert();

    bool _activated = false;
    bool _reactivating = false;
    SoundAdditionalEvent _soundEvent;
    // The collapse and its fade are over; the regrowth waits for it.
    bool _collapseOver = true;
    bool _inertLogged = false;
};

}  // namespace game
