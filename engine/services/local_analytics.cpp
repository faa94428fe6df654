/*
 * Sends each event to the log and, when a path was given, appends it to a file as one line of
 * JSON. The first failed write sets a flag that keeps later events away from the file.
 */
#include "engine/services/local_analytics.hpp"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"
#include "engine/core/text_format.hpp"

namespace engine {

LocalAnalytics::LocalAnalytics() = default;

LocalAnalytics::LocalAnalytics(std::filesystem::path file) : file_(std::move(file)) {}

std::filesystem::path LocalAnalytics::DefaultFile() {
    return UserDataDirectory() / "analytics" / "events.jsonl";
}

void LocalAnalytics::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    Record("session_start");
}

void LocalAnalytics::Record(const std::string& event) {
    Log::Info("Analytics: " + event);
    if (!file_ || fileFailed_) return;
    std::error_code ec;
    // The error code is not examined: without the directory the open below fails, and the stream
    // test catches it.
    if (file_->has_parent_path()) std::filesystem::create_directories(file_->parent_path(), ec);
    std::ofstream out(*file_, std::ios::binary | std::ios::app);
    nlohmann::json line = {{"event", event}, {"time", LocalDateTimeText()}};
    out << line.dump() << '\n';
    // Flushed first so that errors in buffered output show in the test below.
    out.flush();
    if (!out) {
        fileFailed_ = true;
        Log::Error("Analytics: could not write \"" + file_->string() +
                   "\"; events go to the log only");
    }
}

}  // namespace engine
