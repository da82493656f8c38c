/*
 * Sends every log entry to stderr, to an optional file and to the registered sinks, and counts
 * entries by level. All of it goes through Log::Write, which works on one state shared by the
 * whole process. LogCapture sits on top as an ordinary sink: it registers on construction, stores
 * the entries it is handed, and unregisters on destruction. Nothing here takes a lock.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <memory>

namespace vuvad {
namespace {

// The counts are indexed by the numeric value of LogLevel (Info 0, Warning 1, Error 2), so a new
// level needs a larger array as well.
struct LogState {
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    bool toStderr = true;
    std::unique_ptr<std::ofstream> file;
    std::array<std::size_t, 3> counts{};
};

// Built on first use, so code that logs during static initialisation finds it ready.
LogState& State() {
    static LogState state;
    return state;
}

void WriteFramed(std::FILE* out, LogLevel level, std::string_view text) {
    // The length is passed explicitly because a string_view need not end in a null character.
    std::fprintf(out, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()), text.data());
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    // Counted before any output, so Count includes entries logged while stderr is off and no sink
    // exists.
    s.counts[static_cast<std::size_t>(level)]++;
    if (s.toStderr) WriteFramed(stderr, level, text);
    if (s.file) {
        *s.file << '[' << LogLevelName(level) << "] " << text << '\n';
        // Flushing each entry keeps the last lines in the file if the process then crashes.
        s.file->flush();
    }
    if (s.sinks.empty()) return;
    LogEntry entry{level, std::string(text)};
    auto snapshot = s.sinks;  // a sink may add or remove sinks
    // A sink removed by an earlier one in this loop still receives this entry; a sink added here
    // starts with the next.
    for (auto& [id, sink] : snapshot) sink(entry);
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    int id = s.nextId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    auto& sinks = State().sinks;
    sinks.erase(std::remove_if(sinks.begin(), sinks.end(), [id](auto& p) { return p.first == id; }), sinks.end());
}

void Log::SetStderrEnabled(bool enabled) { State().toStderr = enabled; }

bool Log::OpenFile(const std::string& path) {
    // Opened into a local first, so a failure leaves the current log file in use.
    auto file = std::make_unique<std::ofstream>(path, std::ios::app);
    if (!*file) {
        std::fprintf(stderr, "[error] cannot open log file '%s'\n", path.c_str());
        return false;
    }
    State().file = std::move(file);
    return true;
}

void Log::CloseFile() { State().file.reset(); }

std::size_t Log::Count(LogLevel level) { return State().counts[static_cast<std::size_t>(level)]; }
void Log::ResetCounts() { State().counts = {}; }

LogCapture::LogCapture(bool silenceStderr) {
    // The sink holds this object's address, which is why the destructor must remove it and copying
    // is deleted.
    sinkId_ = Log::AddSink([this](const LogEntry& e) { entries_.push_back(e); });
    if (silenceStderr) {
        // Remembers whether stderr was on, so a capture nested in another finds it off and does
        // not turn it back on when it ends.
        silenced_ = State().toStderr;
        Log::SetStderrEnabled(false);
    }
}

LogCapture::~LogCapture() {
    Log::RemoveSink(sinkId_);
    if (silenced_) Log::SetStderrEnabled(true);
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::vector<std::string> out;
    for (auto& e : entries_)
        if (e.level == level) out.push_back(e.text);
    return out;
}

bool LogCapture::Contains(std::string_view text) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](auto& e) { return e.text.find(text) != std::string::npos; });
}

bool LogCapture::ContainsAt(LogLevel level, std::string_view text) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](auto& e) { return e.level == level && e.text.find(text) != std::string::npos; });
}

std::size_t LogCapture::CountAt(LogLevel level) const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [&](auto& e) { return e.level == level; }));
}

}  // namespace vuvad
