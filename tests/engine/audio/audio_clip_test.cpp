/*
 * Checks the way from the bytes of a sound file to a clip. WavReader turns WAV bytes into 16-bit
 * samples, AudioClip::Decode accepts Ogg data as well, and AudioClip::Load finds clips by name
 * below the assets directory and keeps them. Damaged input is fed in at each of these stages; it
 * must be refused with an error or give a shortened sound. Tests that load by name need a harness
 * with an assets directory and an installed AudioModule first, and they open no device.
 */
#include "engine/audio/audio_clip.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/audio_clip_library.hpp"
#include "engine/audio/audio_module.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/wav_reader.hpp"
#include "engine/testing/harness.hpp"
#include "tests/engine/audio/audio_test_support.hpp"
#include "tests/engine/helpers/test_environment.hpp"

namespace engine {
namespace {

using audio_test::MakeWav;
using audio_test::WavSpec;
using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened gives an empty result and no error, so the caller has to check the
// size.
Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST(WavReaderTest, ConvertsEverySampleFormatToSixteenBits) {
    struct Case {
        const char* name;
        WavSpec spec;
        std::vector<std::int16_t> expected;
    };
    // Packs floats as the raw bytes of a data chunk. memcpy takes the bit pattern without breaking
    // the aliasing rules.
    auto f32 = [](std::initializer_list<float> values) {
        Bytes b;
        for (float v : values) {
            std::uint32_t u;
            std::memcpy(&u, &v, 4);
            audio_test::Put32(b, u);
        }
        return b;
    };
    // 8-bit samples are unsigned with silence at 0x80, so 0xFF becomes 127 × 256 and 0x00 becomes
    // -32768. Wider integers keep their top 16 bits: the bytes 00 34 12 are 0x123400 and give
    // 0x1234. Floats are scaled by 32767, rounded and clamped: 0.5 gives 16383.5 and so 16384, -1
    // gives -32767, and 7 stops at 32767.
    const Case cases[] = {
        {"8-bit", {.bits = 8, .data = {0x80, 0xFF, 0x00}}, {0, 127 << 8, -32768}},
        {"16-bit stereo", {.channels = 2, .data = {0x01, 0x00, 0xFF, 0xFF}}, {1, -1}},
        {"24-bit", {.bits = 24, .data = {0x00, 0x34, 0x12}}, {0x1234}},
        {"32-bit", {.bits = 32, .data = {0, 0, 0x00, 0x80}}, {-32768}},
        {"float", {.tag = 3, .bits = 32, .data = f32({0.5f, -1.0f, 7.0f})}, {16384, -32767, 32767}},
        {"extensible", {.bits = 16, .data = {0x02, 0x00}, .extensible = true}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PcmData pcm;
        std::string error, warning;
        ASSERT_TRUE(WavReader::Read(MakeWav(c.spec), pcm, error, warning)) << error;
        EXPECT_EQ(pcm.samples, c.expected);
        EXPECT_EQ(pcm.channels, c.spec.channels);
        // None of the cases sets a rate, so each one carries the default of WavSpec.
        EXPECT_EQ(pcm.frequency, 8000);
        EXPECT_TRUE(warning.empty()) << warning;
    }
}

TEST(WavReaderTest, DamagedFilesAreRefusedOrCutToTheirWholeFrames) {
    const Bytes good = MakeWav({.data = Bytes(800, 0x11)});  // 400 frames
    struct Case {
        const char* name;
        Bytes bytes;
        bool readable;
        std::int64_t frames;
    };
    auto cut = [&](std::size_t n) {
        return Bytes(good.begin(), good.begin() + static_cast<long>(n));
    };
    Bytes hugeFmt = good;
    // The size is stored with its low byte first, so these two bytes make it 65535, far more than
    // the whole file holds.
    hugeFmt[28] = 0xFF;  // the format chunk's size (after RIFF, WAVE and the 12-byte LIST chunk)
    hugeFmt[29] = 0xFF;
    // A damaged data chunk is still readable, a damaged format chunk is not. Cutting 301 of the
    // 800 data bytes leaves 499, which is 249 whole frames of two bytes and one byte that is
    // dropped. The ten bytes behind the oversized data field make five frames. 48 bytes are the
    // headers up to the end of the format chunk, so there the data chunk is missing altogether.
    const Case cases[] = {
        {"empty", {}, false, 0},
        {"header only", cut(12), false, 0},
        {"cut inside the format chunk", cut(30), false, 0},
        {"cut inside the data", cut(good.size() - 301), true, 249},
        {"data size beyond the file", MakeWav({.data = Bytes(10, 0), .dataSizeField = 0x7FFFFFF0}),
         true, 5},
        {"format chunk larger than the file", hugeFmt, false, 0},
        {"block size mismatch", MakeWav({.blockAlign = 7, .data = Bytes(14, 0)}), false, 0},
        {"three channels", MakeWav({.channels = 3, .data = Bytes(12, 0)}), false, 0},
        {"no rate", MakeWav({.rate = 0, .data = Bytes(4, 0)}), false, 0},
        {"compressed format", MakeWav({.tag = 2, .bits = 4, .blockAlign = 1, .data = Bytes(4, 0)}),
         false, 0},
        {"no data", cut(48), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PcmData pcm;
        std::string error, warning;
        const bool ok = WavReader::Read(c.bytes, pcm, error, warning);
        EXPECT_EQ(ok, c.readable) << error;
        if (ok) {
            EXPECT_EQ(pcm.Frames(), c.frames);
            // A shortened sound counts as success, so the warning is the only sign of the damage.
            EXPECT_FALSE(warning.empty());
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(AudioClipTest, DamagedOggAndGarbageNeverCrashAndSayWhy) {
    const Bytes ogg = ReadFile(std::string(PLATFORMER_ASSETS_DIR) + "/sounds/studio.ogg");
    // Catches an unreadable file and leaves enough bytes for the slices taken below.
    ASSERT_GT(ogg.size(), 4000u);
    std::string error, warning;
    auto clip = AudioClip::Decode("studio", ogg, error, warning);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_NEAR(clip->Length(), 3.0, 0.01);
    EXPECT_FALSE(clip->IsStreamed());

    // The fixed seed produces the same damaged bytes on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::vector<std::pair<std::string, Bytes>> inputs;
    inputs.push_back({"headers only", Bytes(ogg.begin(), ogg.begin() + 200)});
    inputs.push_back(
        {"cut short", Bytes(ogg.begin(), ogg.begin() + static_cast<long>(ogg.size() * 8 / 10))});
    Bytes stomped = ogg;
    // Overwrites 300 bytes from one third of the file on, behind intact headers.
    for (std::size_t i = ogg.size() / 3; i < ogg.size() / 3 + 300; ++i)
        stomped[i] = static_cast<std::uint8_t>(rng());
    inputs.push_back({"stomped middle", stomped});
    Bytes garbage(5000);
    for (auto& b : garbage) b = static_cast<std::uint8_t>(rng());
    // Each Ogg page begins with these four letters, so the garbage looks like Ogg data at first
    // sight and is not turned away for its signature.
    garbage[0] = 'O', garbage[1] = 'g', garbage[2] = 'g', garbage[3] = 'S';
    inputs.push_back({"garbage after OggS", garbage});
    inputs.push_back({"not a sound", Bytes{'h', 'e', 'l', 'l', 'o'}});
    // Every prefix length of a small WAV.
    const Bytes wav = MakeWav({.data = Bytes(64, 0x22)});
    // The first prefix is the empty input; the later ones cut the headers and the samples at steps
    // of three bytes.
    for (std::size_t n = 0; n < wav.size(); n += 3)
        inputs.push_back({"wav prefix", Bytes(wav.begin(), wav.begin() + static_cast<long>(n))});

    for (auto& [name, bytes] : inputs) {
        SCOPED_TRACE(name);
        // Without clearing, a message from the input before could hide that this one gave none.
        error.clear();
        warning.clear();
        auto c = AudioClip::Decode(name, bytes, error, warning);
        // Either outcome is allowed for damaged data, but a clip may not be longer than the intact
        // 3 s sound and a refusal must give a reason.
        if (c) {
            EXPECT_LE(c->Length(), 3.0);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
    // A file cut short keeps the whole pages before the cut.
    auto cut = AudioClip::Decode("cut", inputs[1].second, error, warning);
    // inputs[1] holds the first 80 % of the file. The bounds are wide because bytes and playing
    // time are not strictly proportional in a compressed file.
    ASSERT_NE(cut, nullptr);
    EXPECT_GT(cut->Length(), 0.5);
    EXPECT_LT(cut->Length(), 2.9);
}

class AudioClipLibraryTest : public ::testing::Test {
  protected:
    // Creates only the "sounds" folder itself. A name with a subfolder needs that folder to exist
    // already, or the stream does not open and nothing is written.
    void Write(const std::string& name, const Bytes& bytes) {
        std::filesystem::create_directories(dir.Path() / "sounds");
        std::ofstream out(dir.Path() / "sounds" / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    test_env::TempDirectory dir;
};

TEST_F(AudioClipLibraryTest, ClipsByNameAreLoadedOnceAndBadFilesLoggedOnce) {
    Write("click.wav", MakeWav({.data = Bytes(1600, 0)}));  // 0.1 s
    // The format chunk breaks off after one byte of its four-byte size.
    Write("broken.wav",
          Bytes{'R', 'I', 'F', 'F', 1, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 99});
    // 1601 bytes are present where the header promises 4000: 800 whole frames and one odd byte.
    Write("short.wav", MakeWav({.data = Bytes(1601, 0), .dataSizeField = 4000}));
    std::filesystem::create_directories(dir.Path() / "sounds" / "hero");
    Write("hero/Jump_1.wav", MakeWav({.data = Bytes(800, 0)}));
    testing::Harness h({.assetsDirectory = dir.Path().string()});
    AudioModule::Install({.openDevice = false});

    auto click = AudioClip::Load("click");
    ASSERT_NE(click, nullptr);
    EXPECT_NEAR(click->Length(), 0.1, 1e-9);
    // The same pointer shows that the second call did not decode the file again.
    EXPECT_EQ(AudioClip::Load("click"), click);
    EXPECT_EQ(AudioClip::Load("click.wav"), AudioClip::Load("click.wav"));
    ASSERT_NE(AudioClip::Load("hero/Jump_1"), nullptr);
    EXPECT_EQ(AudioClip::Load("hero/Jump_1")->Name(), "hero/Jump_1");

    // The second round must give the same results as the first without logging anew; the counts of
    // 1 below depend on it.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(AudioClip::Load("missing"), nullptr);
        EXPECT_EQ(AudioClip::Load("broken"), nullptr);
        EXPECT_EQ(AudioClip::Load("../outside"), nullptr);
        // The cut file still yields a clip, so its message is a warning and must not be repeated
        // on the next load either.
        auto cut = AudioClip::Load("short");
        ASSERT_NE(cut, nullptr);
        EXPECT_EQ(cut->Frames(), 800);
    }
    EXPECT_EQ(h.Log().Count("Audio clip not found: missing"), 1);
    EXPECT_EQ(h.Log().Count("Audio clip broken could not be read: no format chunk"), 1);
    EXPECT_EQ(h.Log().Count("Audio clip name is not a path inside the assets: \"../outside\""), 1);
    EXPECT_EQ(h.Log().Count("Audio clip short: data chunk is truncated"), 1);

    // A source with a missing clip stays silent and stopped.
    auto* s = h.Create()->AddComponent<AudioSource>();
    s->SetClip(AudioClip::Load("missing"));
    s->Play();
    EXPECT_FALSE(s->IsPlaying());
}

TEST(AudioClipTest, TheStartSequenceSoundsMatchTheirVideos) {
    testing::Harness h({.assetsDirectory = PLATFORMER_ASSETS_DIR});
    AudioModule::Install({.openDevice = false});
    const std::pair<const char*, double> sounds[] = {
        {"studio", 3.0}, {"game", 4.0}, {"trailer", 12.0}};
    for (auto [name, seconds] : sounds) {
        auto clip = AudioClip::Load(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_NEAR(clip->Length(), seconds, 0.02) << name;
    }
    // The real sounds must load without even a truncation warning.
    EXPECT_TRUE(h.Log().Entries().empty());
}

}  // namespace
}  // namespace engine
