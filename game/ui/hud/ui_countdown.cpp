/*
 * Runs the resume countdown as one sequence, started from OnEnable, in which each step swaps the
 * sprite, requests a sound and waits before the last one unfreezes the game.
 */
#include "game/ui/hud/ui_countdown.hpp"

#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

namespace game {

ENGINE_REGISTER(UICountdown, "Assets.Scripts.UI.UICountdown", engine::kScriptComponentClassName);

void UICountdown::Reflect(engine::ClassBuilder<UICountdown>& c) {
    c.Field("Numbers", &UICountdown::Numbers)
        .Field("NumberSprites", &UICountdown::NumberSprites)
        .Field("SoundEvent", &UICountdown::SoundEvent);
    c.SequenceMethod("Count", &UICountdown::Count);
}

void UICountdown::OnEnable() {
    StartSequence("Count", Count());
}

engine::Sequence UICountdown::Count() {
    co_await engine::EndOfFrame();
    // Index 2 pairs with "Timer_3" and index 0 with "Timer_1". A missing image or a short array
    // costs only the picture: the sound and the wait still run, so the time scale comes back after
    // the same three steps.
    for (int i = 2; i >= 0; --i) {
        engine::Image* numbers = Numbers.Get();
        if (numbers != nullptr && i < NumberSprites.Length()) {
            numbers->SetSprite(NumberSprites[i]);
        } else {
            engine::Log::Error("UICountdown: there is no number " + std::to_string(i + 1) +
                               " to show");
        }
        SoundEvent.Invoke("Timer_" + std::to_string(i + 1), false, 0, 0);
        co_await engine::WaitRealSeconds(StepSeconds);
    }
    // Sets a plain 1, not whatever scale was in force before the pause.
    engine::Time::SetTimeScale(1);
    GetGameObject()->SetActive(false);
}

}  // namespace game
