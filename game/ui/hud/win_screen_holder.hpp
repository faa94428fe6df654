#pragma once

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/render/sprite.hpp"
#include "engine/ui/image.hpp"
#include "game/foundation/sound_additional_event.hpp"

namespace game {

// The win screen's marks, stars and star sounds; the HUD fills them in when it grades the level.
class WinScreenHolder : public engine::ScriptComponent {
    ENGINE_CLASS(WinScreenHolder)
  public:
    engine::Handle<engine::Image> EnemiesFallImage;
    engine::Handle<engine::Image> SoulsCollectedImage;
    engine::SpriteRef OkImage;
    engine::SpriteRef NotOkImage;
    // Children 0, 1 and 2 are the three stars.
    engine::Handle<engine::GameObject> StarPlatform;

    // Animation event of the win screen, star 1 to 3: sounds the star if it is shown.
    void StarSound(int star);
    // Bound to the win screen's own object on first use.
    SoundAdditionalEvent& SoundEvent();

  private:
    SoundAdditionalEvent _soundEvent;
};

}  // namespace game
