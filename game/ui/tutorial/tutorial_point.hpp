#pragma once

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/core/transform.hpp"
#include "game/ui/tutorial/shaded_view_mask_controller.hpp"

namespace game {

// A tutorial prompt in a level. When the hero comes closer than ToTargetDistance to Target (and
// the kind's own condition holds) it freezes the game, darkens the screen with the level's mask
// but for one or two spots, and shows its prompt until the player does what it asks. Then the
// game runs on and "Tutorial" + TutorialKey stores 1, so that no point of that key shows again
// on this device.
class TutorialPoint : public engine::ScriptComponent {
    ENGINE_CLASS(TutorialPoint)
  public:
    static constexpr const char* KeyPrefix = "Tutorial";

    float ToTargetDistance = 3;  // world units, x and y only
    engine::Handle<engine::Transform> Target;
    std::string TutorialKey;
    engine::Handle<::game::ShadedViewMaskController> ShadedViewMaskController;
    engine::Handle<engine::GameObject> ThingsShowerTemplate;
    engine::Handle<engine::GameObject> ThingsShowerInstantiated;
    bool Showed = false;

    void Start() override;
    void Update() override;

    virtual void Show() = 0;
    // The player tapped the mask.
    virtual void Clicked() = 0;
    // The kind's own condition for showing.
    virtual bool Checker() const { return true; }

    void Initialize();
    std::string PreferenceKey() const { return KeyPrefix + TutorialKey; }

  protected:
    // Freezes the game and puts the prompt (at `promptAt`) and the mask (with its spots) up; with
    // a gamepad connected and a prompt that has a "TextGamepad" text, that text replaces the
    // arrow and the mask has no clear spot.
    void PutUp(engine::Vector3 promptAt, engine::Vector2 first, bool second,
               engine::Vector2 secondPoint);
    // Stores 1 under the key and takes the prompt and the mask down.
    void TakeDown();
    engine::Vector3 HeroPosition() const;
};

}  // namespace game
