#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Replaces a file's contents atomically: writes a temporary file beside it, flushes it to disk,
// renames it over the target and flushes the directory, so a crash leaves the old file or the
// new one, never a torn one. Creates the parent directory. On failure returns false with the
// reason in `error` (the temporary file is removed); logging is the caller's.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view text,
                         std::string* error);

}  // namespace engine
