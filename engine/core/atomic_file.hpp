#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

// Replaces a file's contents atomically: writes a temporary file beside it, flushes it to disk,
// renames it over the target and flushes the directory, so a crash leaves the old file or the
// new one, never a torn one. Creates the parent directory. On failure returns false with the
// reason in `error` (the temporary file is removed); logging is the caller's.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view text,
                         std::string* error);

// Removes the temporary files that a write of `path` left beside it when the process died in
// the middle ("<name>.XXXXXX"). Returns how many went.
int RemoveStaleTemporaries(const std::filesystem::path& path);
// The same for every file of `directory` whose name ends in `suffix` ("saves/*.json").
int RemoveStaleTemporariesIn(const std::filesystem::path& directory, std::string_view suffix);

// Moves a damaged player file out of the way, to "<name>.damaged" (or "<name>.damaged.2", ...,
// never over an earlier one), so that the next save does not destroy what it still holds.
// Returns the new path; empty when it could not be moved (`error` says why).
std::filesystem::path MoveDamagedFileAside(const std::filesystem::path& path, std::string* error);

// The members of the object `member` of the top-level object that are complete in text that
// does not parse as a whole (a truncated or damaged file), in file order.
nlohmann::json SalvageMembers(std::string_view text, std::string_view member);

}  // namespace engine
