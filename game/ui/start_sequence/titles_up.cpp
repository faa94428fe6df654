/*
 * Raises a panel a little each frame until it reaches a set height, then asks InfoLoadManager for
 * the main menu. Each enable looks up the rect transform again and starts the roll from where the
 * panel stands.
 */
#include "game/ui/start_sequence/titles_up.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/foundation/info_load_manager.hpp"

namespace game {

ENGINE_REGISTER(TitlesUp, "Assets.Scripts.UI.TitlesUp", engine::kScriptComponentClassName);

void TitlesUp::Reflect(engine::ClassBuilder<TitlesUp>& c) {
    c.Field("_rectTransform", &TitlesUp::_rectTransform, engine::Private);
    c.Field("MaxY", &TitlesUp::MaxY);
    c.SequenceMethod("Up", &TitlesUp::Up);
}

void TitlesUp::OnEnable() {
    _rectTransform = GetComponent<engine::RectTransform>();
    StartSequence("Up", Up());
}

engine::Sequence TitlesUp::Up() {
    if (!_rectTransform) {
        engine::Log::Error("TitlesUp: " + Name() + " has no rect transform to roll");
    }
    // Fetched again after each wait. Without a rect the loop ends and the menu is still asked for.
    while (engine::RectTransform* rect = _rectTransform.Get()) {
        engine::Vector2 position = rect->AnchoredPosition();
        if (!(position.y < MaxY)) break;
        // Scaled by the frame time: a 0.02 s frame adds 200 * 0.02 = 4 units, so the last step may
        // pass MaxY slightly.
        rect->SetAnchoredPosition({position.x, position.y + RiseSpeed * engine::Time::DeltaTime()});
        co_await engine::EndOfFrame();
    }
    LoadMainMenu();
}

void TitlesUp::LoadMainMenu() {
    if (InfoLoadManager* manager = InfoLoadManager::Instance.Get()) {
        manager->LoadLevel(-1, -1);
    } else {
        engine::Log::Error("TitlesUp: there is no InfoLoadManager to open the main menu");
    }
}

}  // namespace game
