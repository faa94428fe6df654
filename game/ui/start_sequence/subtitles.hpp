#pragma once

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/containers.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"

namespace engine {
class Text;
}

namespace game {

// The trailer's timed subtitles: one line at a time, in array order, each shown from its
// startTime to its tillTime (seconds of game time after StartSubtitles). The text is cleared
// between two lines; the last line stays on screen.
class Subtitles : public engine::ScriptComponent {
    ENGINE_CLASS(Subtitles)
  public:
    class Subtitle {
        ENGINE_CLASS(Subtitle)
      public:
        static constexpr bool kSerializable = true;

        std::string key;       // localization key of the line
        float tillTime = 0;    // taken down at this time
        float startTime = -1;  // shown at this time; 0 or less: as soon as its turn comes
    };

    engine::Array<Subtitle> SubtitleElements;
    engine::Handle<engine::Text> Text;

    // Starts the lines from element 0 on the current game clock. No elements: nothing shows.
    void StartSubtitles();
    engine::Sequence TitleSwitch();

    int CurrentTitle() const { return _currentTitle; }

  private:
    void SetText(std::string text);
    float Elapsed() const;

    int _currentTitle = 0;
    float _t = 0;
};

}  // namespace game
