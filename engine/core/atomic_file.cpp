/*
 * Replaces files through a temporary file and a rename, and deals with what interrupted writes and
 * damaged files leave behind. WriteFileAtomically names its temporary file after the target plus a
 * dot and six characters, and both removal functions recognise leftovers by that pattern, so the
 * naming and the matching must change together. MoveDamagedFileAside uses names that do not fit
 * the pattern, so cleaning up spares them. SalvageMembers works on text alone and picks finished
 * entries out of broken JSON.
 */
#include "engine/core/atomic_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace engine {
namespace {

// write may take fewer bytes than offered or be interrupted by a signal, so the loop continues
// from `written` until nothing is left. On failure errno still holds the reason for the caller.
bool WriteAll(int fd, std::string_view text) {
    std::size_t written = 0;
    while (written < text.size()) {
        ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// Makes a finished rename durable; not every file system supports this, so failures are ignored.
void SyncDirectory(const std::filesystem::path& directory) {
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// What mkstemp puts in place of "XXXXXX".
bool IsTemporarySuffix(std::string_view s) {
    return s.size() == 6 && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

// symlink_status does not follow links, so a symbolic link or a directory with a matching name
// stays. The result is true only when a file really went, which keeps the callers' counts right.
bool RemoveIfRegular(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec))) return false;
    return std::filesystem::remove(path, ec);
}

}  // namespace

// For "save.json" this matches "save.json.a1B2c3", but not "save.json.damaged", which has seven
// characters after the dot. The temporary file of a write still in progress matches too, so no
// write of `path` may be under way. A directory that cannot be opened gives 0.
int RemoveStaleTemporaries(const std::filesystem::path& path) {
    const std::string target = path.filename().string() + ".";
    std::error_code ec;
    std::filesystem::path directory = path.parent_path().empty() ? "." : path.parent_path();
    int removed = 0;
    for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.size() == target.size() + 6 && name.compare(0, target.size(), target) == 0 &&
            IsTemporarySuffix(std::string_view(name).substr(target.size())) &&
            RemoveIfRegular(it->path()))
            ++removed;
    }
    return removed;
}

int RemoveStaleTemporariesIn(const std::filesystem::path& directory, std::string_view suffix) {
    const std::string tail = std::string(suffix) + ".";
    std::error_code ec;
    int removed = 0;
    for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string name = it->path().filename().string();
        // At least one character must precede the suffix, and the length check keeps the
        // subtractions below from wrapping. With ".json", "slot1.json.a1B2c3" leaves the base
        // "slot1.json.", which ends in ".json." as required.
        if (name.size() <= tail.size() + 6) continue;
        std::string_view base = std::string_view(name).substr(0, name.size() - 6);
        if (base.substr(base.size() - tail.size()) == tail &&
            IsTemporarySuffix(std::string_view(name).substr(name.size() - 6)) &&
            RemoveIfRegular(it->path()))
            ++removed;
    }
    return removed;
}

std::filesystem::path MoveDamagedFileAside(const std::filesystem::path& path, std::string* error) {
    constexpr int kMaxKept = 100;
    std::filesystem::path directory = path.parent_path().empty() ? "." : path.parent_path();
    int err = 0;
    for (int n = 1; n <= kMaxKept; ++n) {
        std::filesystem::path aside = path;
        aside += n == 1 ? std::string(".damaged") : ".damaged." + std::to_string(n);
        // A second name, then the first one goes: never replaces an earlier damaged file.
        if (::link(path.c_str(), aside.c_str()) == 0) {
            ::unlink(path.c_str());
            SyncDirectory(directory);
            return aside;
        }
        // Saved at once, because the calls that follow may change errno.
        err = errno;
        if (err == EEXIST) continue;
        // Where hard links are not supported, a plain rename to a free name.
        std::error_code ec;
        // rename would silently replace an existing file, so the name must be free first. The link
        // itself is examined, so a dangling symbolic link also counts as taken.
        if (std::filesystem::symlink_status(aside, ec).type() !=
            std::filesystem::file_type::not_found)
            continue;
        if (::rename(path.c_str(), aside.c_str()) == 0) {
            SyncDirectory(directory);
            return aside;
        }
        err = errno;
        break;
    }
    // When all 100 names are taken, this reports the error of the last attempt.
    if (error != nullptr) *error = std::strerror(err);
    return {};
}

nlohmann::json SalvageMembers(std::string_view text, std::string_view member) {
    using json = nlohmann::json;
    json found = json::object();
    std::string top, key;
    bool inMember = false;  // inside the member, and it is an object
    // Collects entries while the parser runs, so those finished before a syntax error survive it.
    // Keys of the top-level object arrive at depth 1 and keys inside its members at depth 2. For
    // member "a" in {"a":{"x":1,"y":[2],"z":{ the entries x and y are kept; z never reaches its
    // end event and is left out. A repeated key keeps its last value.
    json::parser_callback_t keep = [&](int depth, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::key) {
            if (depth == 1) top = parsed.get<std::string>();
            if (depth == 2) key = parsed.get<std::string>();
        } else if (depth == 1 && (event == json::parse_event_t::object_start ||
                                  event == json::parse_event_t::array_start)) {
            inMember = event == json::parse_event_t::object_start && top == member;
        } else if (depth == 1 && event == json::parse_event_t::object_end) {
            inMember = false;
        } else if (depth == 2 && inMember &&
                   (event == json::parse_event_t::value ||
                    event == json::parse_event_t::object_end ||
                    event == json::parse_event_t::array_end)) {
            found[key] = std::move(parsed);  // moved: no copy of a deep value
        }
        return true;
    };
    // The final false turns off exceptions: a syntax error gives a discarded value instead of a
    // throw that would lose `found`.
    json ignored = json::parse(text.begin(), text.end(), keep, false);
    return found;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view text,
                         std::string* error) {
    auto fail = [&](const std::string& reason) {
        if (error != nullptr) *error = reason;
        return false;
    };
    std::filesystem::path directory = path.parent_path();
    if (directory.empty()) directory = ".";
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    if (ec) return fail(ec.message());

    const std::string name = path.string();
    // Placed beside the target so that both are on one file system, which rename needs. mkstemp
    // overwrites the X's in this string with the name it chose.
    std::string temporary = name + ".XXXXXX";
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) return fail(std::strerror(errno));
    // The contents must reach the disk before the rename; otherwise a crash could leave the new
    // name on an incomplete file.
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    int err = errno;
    // close can still report a write error. An earlier failure keeps its own errno, as that is the
    // cause to report.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(temporary.c_str(), name.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    // The target has not been touched on this path. `err` was saved earlier because unlink may
    // change errno.
    if (!ok) {
        ::unlink(temporary.c_str());
        return fail(std::strerror(err));
    }
    SyncDirectory(directory);
    return true;
}

}  // namespace engine
