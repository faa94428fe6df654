/*
 * Gives the fuzz targets linked with it two reflected classes to fill from text, a libFuzzer start
 * hook that turns off the log echo, and helpers that put input bytes on disk for readers that open
 * files. The scratch directory is made on the first request, shared by later calls in the process
 * and removed at normal exit. A target builds a path under it and passes that path to WriteFile,
 * which creates the parent directories.
 */
#include "tests/fuzz/fuzz_common.hpp"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <system_error>

#include "engine/core/log.hpp"

namespace fuzz {

ENGINE_REGISTER_ENUM(Mood, {Mood::Calm, "Calm"}, {Mood::Angry, "Angry"}, {Mood::Sleepy, "Sleepy"});

ENGINE_REGISTER(Everything, "Fuzz.Everything", engine::kScriptComponentClassName);
void Everything::Reflect(engine::ClassBuilder<Everything>& c) {
    c.Field("Count", &Everything::Count);
    c.Field("Small", &Everything::Small);
    c.Field("Big", &Everything::Big);
    c.Field("Unsigned", &Everything::Unsigned);
    c.Field("Speed", &Everything::Speed);
    c.Field("Precise", &Everything::Precise);
    c.Field("Flag", &Everything::Flag);
    c.Field("Feeling", &Everything::Feeling);
    c.Field("Text", &Everything::Text);
    c.Field("Offset", &Everything::Offset);
    c.Field("Place", &Everything::Place);
    c.Field("Tint", &Everything::Tint);
    c.Field("Mask", &Everything::Mask);
    c.Field("Numbers", &Everything::Numbers);
    c.Field("Words", &Everything::Words);
    c.Field("Target", &Everything::Target);
    c.Field("Fired", &Everything::Fired);
}

ENGINE_REGISTER(Rules, "Fuzz.Rules", "Engine.DataAsset");
void Rules::Reflect(engine::ClassBuilder<Rules>& c) {
    c.Field("Threshold", &Rules::Threshold);
    c.Field("Rate", &Rules::Rate);
    c.Field("Tiny", &Rules::Tiny);
    c.Field("Feeling", &Rules::Feeling);
    c.Field("Key", &Rules::Key);
    c.Field("Steps", &Rules::Steps);
}

}  // namespace fuzz

// Every target: the log stays quiet.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEcho(false);
    return 0;
}

namespace fuzz {

namespace {
std::filesystem::path scratch;
}

const std::filesystem::path& ScratchDirectory() {
    if (scratch.empty()) {
        // The process id in the name keeps fuzz jobs running side by side from overwriting each
        // other's files.
        scratch = std::filesystem::temp_directory_path() /
                  ("platformer-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(scratch);
        // Registered once, as later calls find the path set. An abort skips exit handlers, so the
        // directory of a crashing input stays on disk. The error_code overload keeps a failed
        // removal from throwing during exit.
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(scratch, ec);
        });
    }
    return scratch;
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps the fuzz bytes as they are, without newline translation.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace fuzz
