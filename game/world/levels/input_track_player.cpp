#include "game/world/levels/input_track_player.hpp"

#include "engine/core/scene.hpp"
#include "engine/input/input_module.hpp"
#include "engine/input/scripted_input.hpp"

namespace game {

ENGINE_REGISTER(InputTrackPlayer, "Assets.Scripts.Levels.InputTrackPlayer",
                engine::kScriptComponentClassName);

void InputTrackPlayer::Reflect(engine::ClassBuilder<InputTrackPlayer>&) {}

void InputTrackPlayer::SetTrack(InputTrack track) {
    _track = std::make_shared<InputTrack>(std::move(track));
    _player = std::make_unique<InputTrack::Player>(*_track);
    _frame = -1;
}

void InputTrackPlayer::Update() {
    if (!_player) return;
    if (engine::SceneManager::ActiveSceneName() != _track->Scene) return;
    auto* input = dynamic_cast<engine::ScriptedInput*>(engine::InputModule::Get().Source());
    if (input == nullptr) return;
    if (_frame < 0) {
        _frame = 0;
        _player->Apply(0, *input);
    }
    ++_frame;
    if (!_player->Done(_frame)) _player->Apply(_frame, *input);
}

}  // namespace game
