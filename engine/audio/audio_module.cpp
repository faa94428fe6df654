/*
 * Ties the sources and listeners of one engine to its clips and output device. Components register
 * themselves through raw pointers and must unregister before they die. Each update takes the
 * listener's pose once and ticks every source with it. Without a device backend_ stays null, and
 * sources keep their timing in silence.
 */
#include "engine/audio/audio_module.hpp"

#include "engine/audio/al_backend.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/transform.hpp"

namespace engine {

AudioModule::AudioModule(Engine& engine, Options options)
    : engine_(engine), clips_(engine.Resources().AssetsDirectory()) {
    if (!options.openDevice) return;
    std::string error;
    backend_ = AlBackend::Open(options.deviceName, error);
    if (!backend_) Log::Info("Sound is off: " + error);
}

AudioModule::~AudioModule() {
    // Voices are stopped while the backend still exists. Clearing the index makes a later
    // Unregister of the source do nothing.
    for (AudioSource* s : sources_) {
        s->EndPlayback(this);
        s->moduleIndex_ = static_cast<std::size_t>(-1);
    }
    backend_.reset();
}

AudioModule& AudioModule::Get() {
    if (AudioModule* m = Find()) return *m;
    return Install(Options{});
}

AudioModule* AudioModule::Find() {
    Engine* e = Engine::CurrentOrNull();
    return e != nullptr ? e->GetModule<AudioModule>() : nullptr;
}

AudioModule& AudioModule::Install(Options options) {
    Engine& e = Engine::Current();
    if (AudioModule* m = e.GetModule<AudioModule>()) {
        Log::Warning("The audio module was already running; its options stay");
        return *m;
    }
    return *e.AddModule(std::make_unique<AudioModule>(e, std::move(options)));
}

double AudioModule::Now() const {
    return engine_.GetClock().realTime;
}

void AudioModule::SetPaused(bool paused) {
    if (paused == paused_) return;
    const double now = Now();
    // Time up to now is counted under the old state before the flag changes. A source last
    // advanced at 2.0 and paused at 2.5 gains 0.5 s; on resuming at 9.0 it gains nothing and only
    // its anchor moves.
    for (AudioSource* s : sources_) s->Advance(now, paused_);
    paused_ = paused;
    for (AudioSource* s : sources_) s->Apply(*this);
}

AudioListener* AudioModule::ActiveListener() const {
    for (AudioListener* l : listeners_) {
        if (l->IsActiveAndEnabled()) return l;
    }
    return nullptr;
}

ListenerPose AudioModule::Pose() const {
    ListenerPose pose;
    if (AudioListener* l = ActiveListener()) {
        pose.present = true;
        pose.position = l->GetTransform()->Position();
        // The inverse rotation turns world offsets into the listener's own axes.
        pose.inverseRotation = Quaternion::Inverse(l->GetTransform()->Rotation());
    }
    return pose;
}

void AudioModule::UpdateSources() {
    const ListenerPose pose = Pose();
    // Index loop: a source that ends may be stopped from inside without leaving the list.
    for (std::size_t i = 0; i < sources_.size(); ++i) sources_[i]->Tick(*this, pose);
}

void AudioModule::SceneLoaded() {
    if (backend_) backend_->PurgeBuffers();
}

void AudioModule::Register(AudioSource* source) {
    if (source->moduleIndex_ != static_cast<std::size_t>(-1)) return;
    source->moduleIndex_ = sources_.size();
    sources_.push_back(source);
}

void AudioModule::Unregister(AudioSource* source) {
    const std::size_t i = source->moduleIndex_;
    // An unregistered source has the largest index and returns here.
    if (i >= sources_.size() || sources_[i] != source) return;
    // The last source fills the gap: removing A from A, B, C leaves C, B. Its index must follow,
    // and the removed source's is cleared last because both may be the same source.
    sources_[i] = sources_.back();
    sources_[i]->moduleIndex_ = i;
    sources_.pop_back();
    source->moduleIndex_ = static_cast<std::size_t>(-1);
}

void AudioModule::Register(AudioListener* listener) {
    for (AudioListener* l : listeners_) {
        if (l == listener) return;
    }
    listeners_.push_back(listener);
}

void AudioModule::Unregister(AudioListener* listener) {
    // Keeps the order of the rest, which ActiveListener relies on to pick the earliest.
    std::erase(listeners_, listener);
}

}  // namespace engine
