#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vuvad {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

struct LogEntry {
    LogLevel level;
    std::string text;
};

// The engine log. Texts are written exactly as given; sinks decide how to frame them.
class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // A sink receives every entry; returns an id for RemoveSink.
    using Sink = std::function<void(const LogEntry&)>;
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    static void SetStderrEnabled(bool enabled);
    // Appends to the file; false (and an error on stderr) when it cannot be opened.
    static bool OpenFile(const std::string& path);
    static void CloseFile();

    static std::size_t Count(LogLevel level);
    static void ResetCounts();
};

// Collects entries for the lifetime of the object (tests).
class LogCapture {
public:
    explicit LogCapture(bool silenceStderr = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& entries() const { return entries_; }
    std::vector<std::string> Texts(LogLevel level) const;
    bool Contains(std::string_view text) const;
    bool ContainsAt(LogLevel level, std::string_view text) const;
    std::size_t CountAt(LogLevel level) const;
    void Clear() { entries_.clear(); }

private:
    std::vector<LogEntry> entries_;
    int sinkId_ = 0;
    bool silenced_ = false;
};

}  // namespace vuvad
