#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_module.hpp"
#include "engine/audio/pcm_data.hpp"
#include "engine/core/game_object.hpp"
#include "engine/testing/harness.hpp"
#include "game/foundation/audio_manager.hpp"

namespace game::audio_test {

// A mono tone of `seconds` at 8 kHz, registered in the clip library under `name`.
inline engine::AudioClipPtr Tone(const std::string& name, double seconds) {
    engine::PcmData pcm;
    pcm.channels = 1;
    pcm.frequency = 8000;
    pcm.samples.resize(static_cast<std::size_t>(std::lround(seconds * pcm.frequency)));
    for (std::size_t i = 0; i < pcm.samples.size(); ++i) {
        pcm.samples[i] = static_cast<std::int16_t>(6000 * std::sin(static_cast<double>(i) * 0.3));
    }
    engine::AudioClipPtr clip = engine::AudioClip::Create(name, std::move(pcm));
    engine::AudioModule::Get().Clips().Add(clip);
    return clip;
}

// A headless engine at the game's 30 frames per second, sound without a device (same state
// and timing, no output).
class AudioTest : public ::testing::Test {
  protected:
    AudioTest() { engine::AudioModule::Install({.openDevice = false}); }

    // The persistent audio manager on an object of its own.
    AudioManager* CreateManager(const char* name = "Audio") {
        return h.Create(name)->AddComponent<AudioManager>();
    }

    engine::testing::Harness h;
};

}  // namespace game::audio_test
