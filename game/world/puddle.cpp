/*
 * Handles the planting of a bean. Start looks up the tree and unlocks the puddle; Active and
 * Inactive show and hide the HUD's action button, and ButtonPressed spends the bean and grows the
 * tree. These three do nothing while _inert is set, and WasActivated ends the offer after the
 * first use.
 */
#include "game/world/puddle.hpp"

#include "engine/core/log.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/ui/hud/ui_controller.hpp"
#include "game/world/bean_tree_builder.hpp"

namespace game {

ENGINE_REGISTER(Puddle, "Assets.Scripts.AdditionalObjects.Puddle",
                "Assets.Scripts.AdditionalObjects.InteractableObj");

Puddle::OnBeanUsed Puddle::OnBeanUsedDelegate;

void Puddle::Reflect(engine::ClassBuilder<Puddle>& c) {
    using P = Puddle;
    c.Field("WasActivated", &P::WasActivated)
        .Field("AttachedTree", &P::AttachedTree)
        .Field("BeanIndicator", &P::BeanIndicator)
        .Field("_ourTreeVillage", &P::_ourTreeVillage, engine::Private)
        .Field("_ourTreeSwamp", &P::_ourTreeSwamp, engine::Private)
        .Field("_character", &P::_character, engine::Private)
        .Field("SoundEvent", &P::SoundEvent);
}

// Falls back to the current instance, so a hero who was missing at Start or has ended since can be
// replaced by a later one.
FSMCharacterControl* Puddle::Hero() const {
    if (FSMCharacterControl* hero = _character.Get()) return hero;
    return FSMCharacterControl::Instance.Get();
}

void Puddle::Start() {
    engine::GameObject* tree = AttachedTree.Get();
    if (tree == nullptr) {
        engine::Log::Error("Attach a tree to the Puddle!");
        return;
    }
    // Cleared only past the tree check: a puddle without a tree stays inert, as does one before
    // Start.
    _inert = false;
    _ourTreeVillage = tree->GetComponent<BeanTreeBuilder>();
    _ourTreeSwamp = tree->GetComponent<BeanSwampTreeBuilder>();
    if (engine::GameObject* indicator = BeanIndicator.Get()) indicator->SetActive(true);
    _character = FSMCharacterControl::Instance.Get();
    // Without listeners from the scene, the puddle's own sound helper plays its sounds.
    SoundEvent.Initialize(GetGameObject());
}

void Puddle::Active() {
    if (_inert || WasActivated != 0) return;
    FSMCharacterControl* hero = Hero();
    if (hero == nullptr || hero->Beans <= 0) return;
    if (UIController* hud = UIController::Instance.Get()) {
        hud->SetActionButtonActive(this);
    } else if (!_noHudLogged) {
        // Active runs repeatedly while the hero stands here, so the message is limited to one.
        _noHudLogged = true;
        engine::Log::Error("Puddle: there is no HUD in the scene; " + Name() +
                           " cannot offer its button");
    }
}

void Puddle::Inactive() {
    // WasActivated is not checked here, so the button is also taken down when the hero leaves a
    // used puddle.
    if (_inert) return;
    if (UIController* hud = UIController::Instance.Get()) hud->SetActionButtonInactive();
}

void Puddle::ButtonPressed() {
    // Repeats the checks made in Active, because the bean count may have changed since the button
    // was shown.
    if (_inert || WasActivated != 0) return;
    FSMCharacterControl* hero = Hero();
    if (hero == nullptr || hero->Beans <= 0) return;
    SoundEvent.Invoke("Used", false, 0, 0);
    if (engine::GameObject* indicator = BeanIndicator.Get()) indicator->SetActive(false);
    // Set before the event, so a subscriber that presses again is turned away at the top.
    WasActivated = 1;
    OnBeanUsedDelegate.Raise();
    // A subscriber may have ended the hero.
    if ((hero = Hero()) != nullptr) hero->Beans -= 1;
    if (BeanTreeBuilder* village = _ourTreeVillage.Get()) village->MakeGrow();
    if (BeanSwampTreeBuilder* swamp = _ourTreeSwamp.Get()) swamp->MakeGrow();
}

}  // namespace game
