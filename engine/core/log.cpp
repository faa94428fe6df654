/*
 * Delivers each log line to stderr and to the registered sinks, using one process-wide table
 * guarded by a mutex. The public calls all end in Write, which copies the settings under the lock
 * and does the output after releasing it. LogCapture is a sink that registers itself when built
 * and unregisters when destroyed.
 */
#include "engine/core/log.hpp"

#include <cstdio>
#include <mutex>

#include "engine/core/object.hpp"

namespace engine {
namespace {

struct SinkTable {
    std::mutex mutex;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    bool echo = true;
};

// Built on first use, so logging already works while other files' static objects are being
// constructed.
SinkTable& Table() {
    static SinkTable table;
    return table;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "[info] ";
        case LogLevel::Warning:
            return "[warning] ";
        case LogLevel::Error:
            return "[error] ";
    }
    return "";
}

}  // namespace

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text, nullptr);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text, nullptr);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text, nullptr);
}
void Log::Error(std::string_view text, const Object* context) {
    Write(LogLevel::Error, text, context);
}

int Log::AddSink(Sink sink) {
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    // Ids count up from 1 and are not handed out again after a removal.
    int id = t.nextId++;
    t.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    // An unknown id removes nothing.
    std::erase_if(t.sinks, [id](const auto& s) { return s.first == id; });
}

void Log::SetEcho(bool echo) {
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    t.echo = echo;
}

void Log::Write(LogLevel level, std::string_view text, const Object* context) {
    auto& t = Table();
    std::vector<Sink> sinks;
    bool echo;
    {
        // Held only while copying: the mutex is not recursive, so a sink that called AddSink or
        // RemoveSink under it would deadlock.
        std::lock_guard lock(t.mutex);
        echo = t.echo;
        sinks.reserve(t.sinks.size());
        for (auto& s : t.sinks) sinks.push_back(s.second);
    }
    if (echo) {
        if (context != nullptr) {
            // The length is passed explicitly because a string_view need not end in a null
            // character.
            std::fprintf(stderr, "%s%.*s (%s)\n", Prefix(level), static_cast<int>(text.size()),
                         text.data(), context->Name().c_str());
        } else {
            std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()),
                         text.data());
        }
    }
    LogEntry entry{level, std::string(text)};
    for (auto& sink : sinks) sink(entry);
}

LogCapture::LogCapture() {
    id_ = Log::AddSink([this](const LogEntry& e) { entries_.push_back(e); });
}

LogCapture::~LogCapture() {
    Log::RemoveSink(id_);
}

std::vector<std::string> LogCapture::Lines() const {
    std::vector<std::string> lines;
    lines.reserve(entries_.size());
    for (auto& e : entries_) lines.push_back(e.text);
    return lines;
}

bool LogCapture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

int LogCapture::Count(std::string_view text) const {
    int n = 0;
    // Whole lines are compared, so "load" does not count "load failed".
    for (auto& e : entries_) n += e.text == text ? 1 : 0;
    return n;
}

}  // namespace engine
