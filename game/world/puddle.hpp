#pragma once

#include "engine/core/event.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "game/foundation/sound_additional_event.hpp"
#include "game/world/interactable_obj.hpp"

namespace game {

class BeanTreeBuilder;
class BeanSwampTreeBuilder;
class FSMCharacterControl;

// A puddle where the hero plants a bean: while the hero stands in its trigger holding a bean it
// offers the HUD's action button, and a press plants one bean, which grows the attached tree.
// A puddle takes one bean; once used it offers nothing more.
class Puddle : public InteractableObj {
    ENGINE_CLASS(Puddle)
  public:
    using OnBeanUsed = engine::Event<>;
    // Raised once per planted bean, before the hero's bean count drops.
    static OnBeanUsed OnBeanUsedDelegate;

    int WasActivated = 0;
    engine::Handle<engine::GameObject> AttachedTree;
    engine::Handle<engine::GameObject> BeanIndicator;
    SoundAdditionalEvent SoundEvent;

    void Start() override;
    void Active() override;
    void Inactive() override;
    void ButtonPressed() override;

  private:
    FSMCharacterControl* Hero() const;

    engine::Handle<BeanTreeBuilder> _ourTreeVillage;
    engine::Handle<BeanSwampTreeBuilder> _ourTreeSwamp;
    engine::Handle<FSMCharacterControl> _character;
    bool _inert = true;
    bool _noHudLogged = false;
};

}  // namespace game
