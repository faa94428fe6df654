#pragma once

#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"
#include "game/world/levels/input_track.hpp"

namespace game {

// Plays a stored input track into the scripted input source while the track's scene is active
// (`realms --replay FILE`): frame 0 is the scene's first frame. The object should outlive scene
// changes (DontDestroyOnLoad). Each frame's input is set at the end of the frame before, so the
// track holds from its second frame on; the frame time of a window varies, so a run in a window
// follows the track's input but not always its path.
class InputTrackPlayer : public engine::ScriptComponent {
    ENGINE_CLASS(InputTrackPlayer)
  public:
    void SetTrack(InputTrack track);
    void Update() override;
    int Frame() const { return _frame; }

  private:
    std::shared_ptr<InputTrack> _track;
    std::unique_ptr<InputTrack::Player> _player;
    int _frame = -1;  // of the track's scene; -1 before it
};

}  // namespace game
