#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/services/analytics.hpp"

namespace engine {

// Analytics for this machine: each event is one log line ("Analytics: " and the event) and,
// with a file, one JSON line appended to it:
//
//   {"event": "session_start", "time": "MM/dd/yyyy HH:mm:ss"}
//
// The file and its directory are created when the first event is written; a file that cannot
// be written is logged once and the events go on to the log only.
class LocalAnalytics : public Analytics {
  public:
    LocalAnalytics();
    explicit LocalAnalytics(std::filesystem::path file);

    // <user data directory>/analytics/events.jsonl
    static std::filesystem::path DefaultFile();

    // Records "session_start" the first time.
    void Initialize() override;
    bool Initialized() const { return initialized_; }

  private:
    void Record(const std::string& event);

    std::optional<std::filesystem::path> file_;
    bool initialized_ = false;
    bool fileFailed_ = false;
};

}  // namespace engine
