/*
 * Keeps a listener registered with the audio module while it is enabled, and forwards the global
 * pause. Enabling or setting the pause may install the module; the other calls use Find, so
 * teardown never creates one.
 */
#include "engine/audio/audio_listener.hpp"

#include "engine/audio/audio_module.hpp"

namespace engine {

ENGINE_REGISTER(AudioListener, "Engine.AudioListener", kComponentClassName);

void AudioListener::Reflect(ClassBuilder<AudioListener>&) {}

void AudioListener::SetPause(bool paused) {
    AudioModule::Get().SetPaused(paused);
}

bool AudioListener::Pause() {
    AudioModule* m = AudioModule::Find();
    return m != nullptr && m->Paused();
}

AudioListener::~AudioListener() {
    if (AudioModule* m = AudioModule::Find()) m->Unregister(this);
}

void AudioListener::OnEnable() {
    AudioModule::Get().Register(this);
}

void AudioListener::OnDisable() {
    if (AudioModule* m = AudioModule::Find()) m->Unregister(this);
}

}  // namespace engine
