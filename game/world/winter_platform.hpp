#pragma once

#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"
#include "game/world/interactable_obj.hpp"

namespace game {

// A platform without motion of its own that carries the hero while he stands in its trigger:
// the hero becomes a child of its transform and is let go when he leaves. Both keep the hero's
// world position.
class WinterPlatform : public InteractableObj {
    ENGINE_CLASS(WinterPlatform)
  public:
    void Start() override;
    void Active() override;
    void Inactive() override;

  private:
    // The hero's transform, null (logged once) without a hero.
    engine::Transform* Hero();

    engine::Handle<engine::Transform> _transform;
    bool _noHeroLogged = false;
};

}  // namespace game
