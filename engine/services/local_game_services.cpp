/*
 * Keeps achievements and saved games for one local user, in JSON files or, without a directory, in
 * maps. Calls build on each other: Activate, then Authenticate, then the requests, and saved games
 * also need to be enabled through InitializeInstance. A saved game is opened to get metadata,
 * which reading and committing then take. Each request loads what it needs from storage, does its
 * work at once and posts only the answer to the main thread. Loading can also repair: a damaged
 * file is reported and moved aside on the way.
 */
#include "engine/services/local_game_services.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/atomic_file.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"

namespace engine {
namespace {

using nlohmann::json;

// Written into both kinds of file and compared on reading. After a change of this number, existing
// files count as "unknown format", are moved aside and read as empty.
constexpr int kFormatVersion = 1;
constexpr std::size_t kMaxSlotName = 64;

void Post(std::function<void()> answer) {
    Engine::Current().PostToMainThread(std::move(answer));
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Takes three bytes at a time as a 24-bit number and cuts it into four 6-bit indexes; missing
// bytes count as zero and their characters become '='. The single byte 0x4D gives n = 0x4D0000,
// indexes 19 and 16, and so "TQ==".
std::string Base64Encode(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t n = static_cast<std::uint32_t>(bytes[i]) << 16;
        std::size_t left = bytes.size() - i;
        if (left > 1) n |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
        if (left > 2) n |= bytes[i + 2];
        out.push_back(kBase64[(n >> 18) & 63]);
        out.push_back(kBase64[(n >> 12) & 63]);
        out.push_back(left > 1 ? kBase64[(n >> 6) & 63] : '=');
        out.push_back(left > 2 ? kBase64[n & 63] : '=');
    }
    return out;
}

// Gives -1 for a character outside the alphabet, '=' included; padding is dealt with by the
// decoder before it asks here.
int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Strict: whole groups of four, padding only at the end.
std::optional<std::vector<std::uint8_t>> Base64Decode(const std::string& text) {
    // Empty text passes and decodes to no bytes, so a slot without data can be stored and read
    // back.
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        int pad = 0;
        std::uint32_t n = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            char c = text[i + k];
            // Only the third and fourth characters of the last group may be padding, as a group
            // needs two characters to hold one byte.
            if (c == '=' && last && k >= 2) {
                ++pad;
                n <<= 6;
                continue;
            }
            int v = Base64Value(c);
            // The test on pad refuses a character after padding, as in "TQ=A".
            if (v < 0 || pad > 0) return std::nullopt;
            n = (n << 6) | static_cast<std::uint32_t>(v);
        }
        // "TQ==" gives 19 * 64 + 16 = 1232, shifted by 12 bits for the padding to 0x4D0000; with
        // pad at 2 only the top byte, 0x4D, is kept.
        out.push_back(static_cast<std::uint8_t>(n >> 16));
        if (pad < 2) out.push_back(static_cast<std::uint8_t>(n >> 8));
        if (pad < 1) out.push_back(static_cast<std::uint8_t>(n));
    }
    return out;
}

bool WriteFileAtomically(const std::filesystem::path& path, const std::string& text) {
    std::string why;
    // The qualified name reaches the engine's function, which also gives the reason for a failure,
    // instead of this wrapper.
    if (engine::WriteFileAtomically(path, text, &why)) return true;
    Log::Error("Could not write \"" + path.string() + "\" (" + why + ")");
    return false;
}

std::string AchievementsText(const std::map<std::string, double>& unlocks) {
    json entries = json::object();
    for (const auto& [id, progress] : unlocks) entries[id] = progress;
    json root = {{"version", kFormatVersion}, {"achievements", std::move(entries)}};
    // With the replace handler, an id that is not valid UTF-8 is written with replacement
    // characters; the default handler would throw.
    return root.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

// The parsed file, or none when it does not exist. `problem` names what is wrong with a file
// that exists but cannot be used.
std::optional<json> ReadJsonFile(const std::filesystem::path& path, std::string& problem) {
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    // Tested before ec, since a missing file may set the error code as well. `problem` stays empty
    // here, which is how callers tell an absent file from an unusable one.
    if (status.type() == std::filesystem::file_type::not_found) return std::nullopt;
    if (ec) {
        problem = ec.message();
        return std::nullopt;
    }
    if (status.type() != std::filesystem::file_type::regular) {
        problem = "not a regular file";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in.good() && !in.eof()) {
        problem = "could not be read";
        return std::nullopt;
    }
    // The last argument turns exceptions off; a syntax error comes back as a discarded value
    // instead.
    json root = json::parse(text.str(), nullptr, false);
    if (root.is_discarded()) {
        problem = "not valid JSON";
        return std::nullopt;
    }
    // The order matters: indexing a value that is not an object by key would throw, and indexing
    // an absent key would insert it.
    if (!root.is_object() || !root.contains("version") || root["version"] != json(kFormatVersion)) {
        problem = "unknown format";
        return std::nullopt;
    }
    return root;
}

// Logs a damaged file and moves it aside, so that the next write does not destroy it.
// `kept` counts the readable entries taken from it.
void ReportDamaged(const std::filesystem::path& path, const std::string& what,
                   const std::string& problem, std::size_t kept = 0) {
    std::string why;
    std::filesystem::path aside = MoveDamagedFileAside(path, &why);
    std::string where = aside.empty() ? "it could not be moved aside (" + why + ")"
                                      : "it was moved to \"" + aside.string() + "\"";
    if (kept == 0) {
        Log::Error("The " + what + " file \"" + path.string() + "\" is damaged and was read as " +
                   "empty (" + problem + "); " + where);
    } else {
        Log::Error("The " + what + " file \"" + path.string() + "\" is damaged (" + problem +
                   "); its " + std::to_string(kept) + " readable entries were kept and " + where);
    }
}

}  // namespace

LocalGameServices::LocalGameServices() = default;

LocalGameServices::LocalGameServices(std::filesystem::path directory)
    : directory_(std::move(directory)) {
    // Temporary files left by writes that were killed.
    RemoveStaleTemporaries(*directory_ / "achievements.json");
    RemoveStaleTemporariesIn(*directory_ / "saves", ".json");
}

std::filesystem::path LocalGameServices::DefaultDirectory() {
    return UserDataDirectory() / "services";
}

// With no path separator allowed and no leading dot, the name plus ".json" always denotes an entry
// directly in the saves directory. The length is counted without the extension.
bool LocalGameServices::IsValidSlotName(const std::string& name) {
    if (name.empty() || name.size() > kMaxSlotName || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-' || c == '.';
    });
}

void LocalGameServices::InitializeInstance(const GameServicesConfiguration& configuration) {
    savedGamesEnabled_ = configuration.savedGamesEnabled;
}

void LocalGameServices::Activate() {
    activated_ = true;
}

void LocalGameServices::DebugLog(const std::string& text) const {
    if (debugLog_) Log::Info("Game services: " + text);
}

void LocalGameServices::Authenticate(SignInCallback callback) {
    // Takes the activation state as it is now: activating later does not sign the user in until
    // this is called again.
    signedIn_ = activated_;
    DebugLog(signedIn_ ? "the local user signed in" : "sign-in before activation");
    bool ok = signedIn_;
    // The answer captures copies and not `this`, so it does not depend on this object still
    // existing when it runs.
    Post([callback = std::move(callback), ok] {
        if (callback) callback(ok);
    });
}

// Reads the whole achievement map, changes one entry and writes the whole map back. The answer is
// false when the user is not signed in, the id is empty, the progress is not finite or the write
// fails.
void LocalGameServices::ReportProgress(const std::string& achievementId, double progress,
                                       ReportCallback callback) {
    bool ok = false;
    // Without the finite test an infinite progress would be clamped to 100 and stored as such.
    if (signedIn_ && !achievementId.empty() && std::isfinite(progress)) {
        auto unlocks = LoadAchievements();
        double& stored = unlocks[achievementId];
        // Progress never goes down: a new id starts at 0, a report of 40 over a stored 60 leaves
        // 60, and 250 is stored as 100. A lower report still answers true.
        stored = std::max(stored, std::clamp(progress, 0.0, 100.0));
        ok = StoreAchievements(unlocks);
    }
    DebugLog(ok ? "achievement progress stored" : "achievement progress refused");
    Post([callback = std::move(callback), ok] {
        if (callback) callback(ok);
    });
}

// Needs no sign-in. With a directory the file is read again on each call.
double LocalGameServices::AchievementProgress(const std::string& achievementId) const {
    auto unlocks = LoadAchievements();
    auto it = unlocks.find(achievementId);
    return it == unlocks.end() ? 0.0 : it->second;
}

void LocalGameServices::OpenWithAutomaticConflictResolution(const std::string& filename,
                                                            DataSource /*source*/,
                                                            ConflictResolutionStrategy strategy,
                                                            OpenCallback callback) {
    SavedGameRequestStatus status = SavedGameRequestStatus::Success;
    SavedGameMetadataHandle metadata;
    if (!signedIn_) {
        status = SavedGameRequestStatus::AuthenticationError;
    } else if (!savedGamesEnabled_ || !IsValidSlotName(filename)) {
        status = SavedGameRequestStatus::BadInputError;
    } else {
        // A slot that does not exist opens with Success, as empty data at revision 0; no slot is
        // stored until a commit. The strategy is only carried along in the metadata.
        metadata = MetadataOf(filename, LoadSlot(filename), strategy);
        DebugLog("saved game \"" + filename + "\" opened");
    }
    Post([callback = std::move(callback), status, metadata] {
        if (callback) callback(status, metadata);
    });
}

void LocalGameServices::ReadBinaryData(const SavedGameMetadataHandle& metadata,
                                       ReadCallback callback) {
    SavedGameRequestStatus status = SavedGameRequestStatus::Success;
    std::vector<std::uint8_t> data;
    if (!signedIn_) {
        status = SavedGameRequestStatus::AuthenticationError;
    } else if (!savedGamesEnabled_ || !metadata || !metadata->IsOpen ||
               !IsValidSlotName(metadata->Filename)) {
        status = SavedGameRequestStatus::BadInputError;
    } else {
        // Loaded afresh, so the caller gets what the slot holds now, even if it was committed to
        // after this metadata was made.
        data = LoadSlot(metadata->Filename).data;
    }
    // Must be mutable: the captures would otherwise be const and the data would be copied to the
    // callback instead of moved.
    Post([callback = std::move(callback), status, data = std::move(data)]() mutable {
        if (callback) callback(status, std::move(data));
    });
}

// Compares the revision in the metadata with the stored one to detect a commit made in between,
// then either keeps the stored slot or replaces it. On Success the result describes the slot that
// stayed; on any other status it is null. The metadata passed in is not updated, so the next
// commit should use the returned one to avoid a conflict.
void LocalGameServices::CommitUpdate(const SavedGameMetadataHandle& metadata,
                                     const SavedGameMetadataUpdate& update,
                                     std::vector<std::uint8_t> data, CommitCallback callback) {
    SavedGameRequestStatus status = SavedGameRequestStatus::Success;
    SavedGameMetadataHandle result;
    if (!signedIn_) {
        status = SavedGameRequestStatus::AuthenticationError;
    } else if (!savedGamesEnabled_ || !metadata || !metadata->IsOpen ||
               !IsValidSlotName(metadata->Filename)) {
        status = SavedGameRequestStatus::BadInputError;
    } else {
        const std::string& name = metadata->Filename;
        Slot stored = LoadSlot(name);
        Slot incoming;
        incoming.data = std::move(data);
        // Fields the update leaves out keep the values from the time of opening, not those now in
        // the slot.
        incoming.playedTime = update.PlayedTime.value_or(metadata->TotalTimePlayed);
        incoming.description = update.Description.value_or(metadata->Description);
        // Counted from the stored revision, not the one in the metadata, so the number also rises
        // when a conflicting commit wins.
        incoming.revision = stored.revision + 1;
        bool conflict = metadata->Revision != stored.revision;
        // Say the metadata has revision 3 while the slot is at 5 with played time 900. A commit
        // with 700 is dropped and revision 5 is returned; one with 900 or more is stored as
        // revision 6. Without a conflict a shorter played time is accepted.
        if (conflict && stored.playedTime > incoming.playedTime) {
            DebugLog("saved game \"" + name + "\" kept the version with the longer play time");
            result = MetadataOf(name, stored, metadata->Strategy);
        } else if (StoreSlot(name, incoming)) {
            DebugLog("saved game \"" + name + "\" committed");
            result = MetadataOf(name, incoming, metadata->Strategy);
        } else {
            status = SavedGameRequestStatus::InternalError;
        }
    }
    Post([callback = std::move(callback), status, result] {
        if (callback) callback(status, result);
    });
}

SavedGameMetadataHandle LocalGameServices::MetadataOf(const std::string& name, const Slot& slot,
                                                      ConflictResolutionStrategy strategy) const {
    auto m = std::make_shared<SavedGameMetadata>();
    m->Filename = name;
    m->Description = slot.description;
    m->TotalTimePlayed = slot.playedTime;
    m->IsOpen = true;
    m->Revision = slot.revision;
    m->Strategy = strategy;
    return m;
}

// Missing and damaged slots both come back empty at revision 0. Although const, it can change the
// disk, because a damaged file is moved aside.
LocalGameServices::Slot LocalGameServices::LoadSlot(const std::string& name) const {
    if (!directory_) {
        auto it = memorySlots_.find(name);
        return it == memorySlots_.end() ? Slot{} : it->second;
    }
    std::filesystem::path path = *directory_ / "saves" / (name + ".json");
    std::string problem;
    auto root = ReadJsonFile(path, problem);
    if (!root) {
        if (!problem.empty()) ReportDamaged(path, "saved game", problem);
        return {};
    }
    const json& r = *root;
    Slot slot;
    // Reports the file and yields an empty slot: one bad field discards the whole slot, so no
    // half-filled one is returned.
    auto bad = [&](const char* what) {
        ReportDamaged(path, "saved game", what);
        return Slot{};
    };
    // Here and below, contains must come first: looking up an absent key in a const json object is
    // undefined behaviour.
    if (!r.contains("revision") || !r["revision"].is_number_unsigned()) return bad("bad revision");
    if (!r.contains("playedTime") || !r["playedTime"].is_number_integer() ||
        r["playedTime"].get<std::int64_t>() < 0)
        return bad("bad played time");
    if (!r.contains("description") || !r["description"].is_string()) return bad("bad description");
    if (!r.contains("data") || !r["data"].is_string()) return bad("no data");
    auto data = Base64Decode(r["data"].get<std::string>());
    if (!data) return bad("the data is not base64");
    slot.revision = r["revision"].get<std::uint64_t>();
    slot.playedTime = r["playedTime"].get<std::int64_t>();
    slot.description = r["description"].get<std::string>();
    slot.data = std::move(*data);
    return slot;
}

// In memory this cannot report failure; with a directory, false means the write failed and the
// reason has been logged.
bool LocalGameServices::StoreSlot(const std::string& name, const Slot& slot) {
    if (!directory_) {
        memorySlots_[name] = slot;
        return true;
    }
    json root = {{"version", kFormatVersion},
                 {"revision", slot.revision},
                 {"playedTime", slot.playedTime},
                 {"description", slot.description},
                 {"data", Base64Encode(slot.data)}};
    return WriteFileAtomically(*directory_ / "saves" / (name + ".json"),
                               root.dump(2, ' ', false, json::error_handler_t::replace) + "\n");
}

// Takes three steps: read the file, salvage entries if it does not parse, then check every entry.
// Anything wrong on the way collects in `problem`, which at the end leads to one report and a
// rewritten file.
std::map<std::string, double> LocalGameServices::LoadAchievements() const {
    if (!directory_) return memoryAchievements_;
    std::filesystem::path path = *directory_ / "achievements.json";
    std::string problem;
    auto root = ReadJsonFile(path, problem);
    // Matches the exact text set by ReadJsonFile, so the two must change together. Other problems,
    // such as an unknown format, are not salvaged.
    if (!root && problem == "not valid JSON") {
        // Cut short or damaged: the entries before the damage still count.
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // Wrapped under the usual key so that the checks below serve both cases; the version is
        // left out because nothing below reads it.
        root = json{{"achievements", SalvageMembers(text.str(), "achievements")}};
    }
    if (!root) {
        if (!problem.empty()) ReportDamaged(path, "achievements", problem);
        return {};
    }
    const json& r = *root;
    if (!r.contains("achievements") || !r["achievements"].is_object()) {
        ReportDamaged(path, "achievements", "no \"achievements\" object");
        return {};
    }
    std::map<std::string, double> unlocks;
    std::size_t bad = 0;
    for (const auto& [id, progress] : r["achievements"].items()) {
        // A bad entry is skipped and counted, and the others are kept.
        if (!progress.is_number() || !std::isfinite(progress.get<double>())) {
            ++bad;
            continue;
        }
        unlocks[id] = std::clamp(progress.get<double>(), 0.0, 100.0);
    }
    if (bad > 0)
        problem = (problem.empty() ? "" : problem + ", ") + std::to_string(bad) + " bad progress";
    if (!problem.empty()) {
        // Must come before the write, which would otherwise replace the damaged file before it
        // could be moved aside.
        ReportDamaged(path, "achievements", problem, unlocks.size());
        // What was readable goes back in place of the damaged file at once.
        if (!unlocks.empty()) WriteFileAtomically(path, AchievementsText(unlocks));
    }
    return unlocks;
}

// Replaces everything stored, so the map must hold all achievements, not just the changed one.
bool LocalGameServices::StoreAchievements(const std::map<std::string, double>& unlocks) {
    if (!directory_) {
        memoryAchievements_ = unlocks;
        return true;
    }
    return WriteFileAtomically(*directory_ / "achievements.json", AchievementsText(unlocks));
}

}  // namespace engine
