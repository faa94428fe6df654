/*
 * Plays lightning by emitting particles by hand at random intervals. Start turns off the system's
 * own emission and runs the Lightning sequence, which emits the main bolts, adds branches at the
 * positions of live particles and then starts the thunder and the flash as sequences of their own.
 * Lightning does not wait for those two but goes straight back to its pause. The flash keeps its
 * alpha in a shared field; it lasts about half a second, well under the shortest pause of 5
 * seconds.
 */
#include "game/world/look/lightning_randomizer.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"

namespace game {

using engine::Vector3;

ENGINE_REGISTER(LightningRandomizer, "Assets.Scripts.LightningRandomizer",
                engine::kScriptComponentClassName);

void LightningRandomizer::Reflect(engine::ClassBuilder<LightningRandomizer>& c) {
    using L = LightningRandomizer;
    c.Field("_system", &L::_system, engine::Private)
        .Field("_transform", &L::_transform, engine::Private)
        .Field("LightningWhiteEffectImage", &L::LightningWhiteEffectImage)
        .Field("_lightningWhiteEffectColor", &L::_lightningWhiteEffectColor, engine::Private)
        .Field("_soundEvent", &L::_soundEvent, engine::Private);
    c.SequenceMethod("Lightning", &L::Lightning)
        .SequenceMethod("LightningSound", &L::LightningSound)
        .SequenceMethod("LightningWhite", &L::LightningWhite);
}

namespace {

constexpr float kMinPause = 5, kMaxPause = 15;        // seconds between strikes
constexpr float kStrikeSpread = 6;                    // world units either side
constexpr float kBranchDelay = 0.05f;                 // seconds after the strike
constexpr float kMinThunder = 0.5f, kMaxThunder = 2;  // seconds after the flash starts
constexpr float kFlashPeak = 0.5f;                    // alpha
constexpr float kFlashRate = 2;                       // alpha per second

}  // namespace

// Binds the event to this object on each access, so callers need no setup call before Invoke.
SoundAdditionalEvent& LightningRandomizer::SoundEvent() {
    _soundEvent.Initialize(GetGameObject());
    return _soundEvent;
}

void LightningRandomizer::Start() {
    _system = GetComponent<engine::ParticleSystem>();
    _transform = GetTransform();
    if (_system.Get() == nullptr) {
        engine::Log::Error("LightningRandomizer: " + GetGameObject()->Name() +
                           " has no particle system; no lightning");
        return;
    }
    // Bolts appear only when a strike emits them.
    _system->Emission().enabled = false;
    // The flash starts fully transparent. The image is optional: without it, strikes and thunder
    // still play.
    _lightningWhiteEffectColor = {1, 1, 1, 0};
    if (engine::Image* flash = LightningWhiteEffectImage.Get())
        flash->SetColor(_lightningWhiteEffectColor);
    StartSequence("Lightning", Lightning());
}

engine::Sequence LightningRandomizer::Lightning() {
    while (IsActiveAndEnabled()) {
        co_await engine::WaitSeconds(engine::Random::Range(kMinPause, kMaxPause));
        engine::ParticleSystem* system = _system.Get();
        if (system == nullptr) co_return;
        engine::ParticleSystem::EmitParams strike;
        // Only x is scattered; the strike keeps the height and depth of this object.
        strike.position = GetTransform()->Position() +
                          Vector3(engine::Random::Range(-kStrikeSpread, kStrikeSpread), 0, 0);
        // Upper bounds are exclusive for whole numbers, so a strike has 2 to 4 branches and 1 or 2
        // main bolts.
        const int branches = engine::Random::Range(2, 5);
        system->Emit(strike, engine::Random::Range(1, 3));
        co_await engine::WaitSeconds(kBranchDelay);
        for (int b = 0; b < branches; ++b) {
            if (_system.Get() == nullptr) co_return;
            // The buffer is sized before the frame's wait and filled after it, which is why the
            // loop below relies on the count that GetParticles returns and not on the buffer's
            // size.
            _particles.resize(static_cast<std::size_t>(_system->ParticleCount()));
            co_await engine::NextFrame();
            // The system may have been destroyed during the wait, so the old pointer must not be
            // used.
            system = _system.Get();
            if (system == nullptr) co_return;
            // Only bolts still alive after the frame count.
            const int live = system->GetParticles(_particles);
            // With nothing alive to fork from, this turn is used up and the strike simply has
            // fewer branches.
            if (live <= 0) continue;
            // A branch takes over the strike's parameters and changes only the position. Earlier
            // branches are among the live particles too, so a branch can grow from another branch.
            engine::ParticleSystem::EmitParams branch = strike;
            branch.position =
                _particles[static_cast<std::size_t>(engine::Random::Range(0, live))].position;
            system->Emit(branch, 1);
        }
        StartSequence("LightningSound", LightningSound());
        StartSequence("LightningWhite", LightningWhite());
    }
}

engine::Sequence LightningRandomizer::LightningSound() {
    // The flash is started right after this sequence, so the delay runs from the start of the
    // flash.
    co_await engine::WaitSeconds(engine::Random::Range(kMinThunder, kMaxThunder));
    SoundEvent().Invoke("Light_", true, 1, 5);
}

engine::Sequence LightningRandomizer::LightningWhite() {
    if (LightningWhiteEffectImage.Get() == nullptr) co_return;
    // Rises to the peak, then falls back in the second loop, one change per physics step, so the
    // speed does not depend on the frame rate. With a step of 0.02 s the alpha moves by 0.04 and
    // passes 0.5 after 13 steps, at about 0.52. The handle is tested before each read because the
    // image may vanish during a wait.
    while (LightningWhiteEffectImage && LightningWhiteEffectImage->GetColor().a < kFlashPeak) {
        _lightningWhiteEffectColor.a += engine::Time::FixedDeltaTime() * kFlashRate;
        LightningWhiteEffectImage->SetColor(_lightningWhiteEffectColor);
        co_await engine::NextPhysicsStep();
    }
    while (LightningWhiteEffectImage && LightningWhiteEffectImage->GetColor().a > 0) {
        _lightningWhiteEffectColor.a -= engine::Time::FixedDeltaTime() * kFlashRate;
        LightningWhiteEffectImage->SetColor(_lightningWhiteEffectColor);
        co_await engine::NextPhysicsStep();
    }
}

}  // namespace game
