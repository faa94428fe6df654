/*
 * Shows a list of timed text lines, one sequence run per line. StartSubtitles resets the index and
 * stamps the game clock; each TitleSwitch run then shows one element, waits until its end time,
 * advances the index and starts the next run. The times of all lines are measured from that one
 * stamp, so a line that comes a frame late does not push the later ones back.
 */
#include "game/ui/start_sequence/subtitles.hpp"

#include <utility>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/text.hpp"
#include "game/foundation/localization_manager.hpp"

namespace game {

ENGINE_REGISTER_RECORD(Subtitles::Subtitle, "Assets.Scripts.UI.Subtitles+Subtitle");

void Subtitles::Subtitle::Reflect(engine::ClassBuilder<Subtitle>& c) {
    c.Field("key", &Subtitle::key);
    c.Field("tillTime", &Subtitle::tillTime);
    c.Field("startTime", &Subtitle::startTime);
}

ENGINE_REGISTER(Subtitles, "Assets.Scripts.UI.Subtitles", engine::kScriptComponentClassName);

void Subtitles::Reflect(engine::ClassBuilder<Subtitles>& c) {
    c.Field("SubtitleElements", &Subtitles::SubtitleElements);
    c.Field("Text", &Subtitles::Text);
    c.Field("_currentTitle", &Subtitles::_currentTitle, engine::Private);
    c.Field("_t", &Subtitles::_t, engine::Private);
    c.Method("StartSubtitles", &Subtitles::StartSubtitles);
    c.SequenceMethod("TitleSwitch", &Subtitles::TitleSwitch);
}

void Subtitles::StartSubtitles() {
    _currentTitle = 0;
    _t = engine::Time::GameTime();
    // Only logged: the lines still run on time, and SetText skips a text that is not there.
    if (!Text) engine::Log::Error("Subtitles: there is no text to show the lines in");
    if (SubtitleElements.Length() == 0) return;
    StartSequence("TitleSwitch", TitleSwitch());
}

float Subtitles::Elapsed() const {
    return engine::Time::GameTime() - _t;
}

void Subtitles::SetText(std::string text) {
    if (engine::Text* shown = Text.Get()) shown->SetText(std::move(text));
}

engine::Sequence Subtitles::TitleSwitch() {
    if (_currentTitle < 0 || _currentTitle >= SubtitleElements.Length()) co_return;
    // A copy: the scene's array may be replaced while this waits.
    const Subtitle element = SubtitleElements[_currentTitle];
    if (element.startTime > 0) {
        while (Elapsed() < element.startTime) co_await engine::EndOfFrame();
    }
    SetText(LocalizationManager::GetLocalizedText(element.key));
    while (Elapsed() < element.tillTime) co_await engine::EndOfFrame();
    // Advanced before the next run starts, because that run picks its element by this index. With
    // tillTime 3 here and startTime 5 on the next element, the text is empty from 3 s to 5 s.
    ++_currentTitle;
    if (_currentTitle < SubtitleElements.Length()) {
        SetText("");
        StartSequence("TitleSwitch", TitleSwitch());
    }
}

}  // namespace game
