#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;  // exactly as given, undecorated
};

// Logging: one line per call. Lines go to stderr (with a level prefix) and to every sink,
// which receives the text undecorated. Tests read lines through a capturing sink.
class Log {
  public:
    using Sink = std::function<void(const LogEntry&)>;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    // An error about a scene object: the object's name is added on stderr only.
    static void Error(std::string_view text, const Object* context);

    // Returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // Silences the stderr copy (tests keep their output readable).
    static void SetEcho(bool echo);

  private:
    static void Write(LogLevel level, std::string_view text, const Object* context);
};

// Keeps every line logged while it lives.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return entries_; }
    std::vector<std::string> Lines() const;
    bool Contains(std::string_view text) const;  // a line equal to text
    int Count(std::string_view text) const;
    void Clear() { entries_.clear(); }

  private:
    std::vector<LogEntry> entries_;
    int id_ = 0;
};

}  // namespace engine
