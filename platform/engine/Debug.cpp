/*
 * Sends each log line to stderr, an optional size-limited file, the live captures and a bounded
 * history, all under one mutex. The Log functions differ only in the level they pass to Write. A
 * LogCapture registers itself for its lifetime and copies lines into its own list under a second
 * mutex. Write takes the log's mutex first and the capture's second, so code holding a capture's
 * mutex must not log.
 */
#include "platform/engine/Debug.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    LogLevel stderrLevel = LogLevel::Info;
    std::ofstream file;
    std::string filePath;
    std::uintmax_t fileBytes = 0;
    std::deque<LogLine> history;
    std::size_t total = 0;
    std::vector<LogCapture*> captures;
};

// Built on first use, so logging works even from the constructors of other statics.
LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        case LogLevel::Exception: return "exception";
        case LogLevel::None: return "none";
    }
    return "?";
}

// Accepts exactly the names LogLevelName gives, in lower case; for anything else `out` keeps its
// value.
bool ParseLogLevel(std::string_view name, LogLevel& out) {
    for (auto level : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error, LogLevel::Exception, LogLevel::None}) {
        if (name == LogLevelName(level)) {
            out = level;
            return true;
        }
    }
    return false;
}

void Debug::LogDebug(std::string_view text) { Write(LogLevel::Debug, text); }
void Debug::Log(std::string_view text) { Write(LogLevel::Info, text); }
void Debug::LogWarning(std::string_view text) { Write(LogLevel::Warning, text); }
void Debug::LogError(std::string_view text) { Write(LogLevel::Error, text); }
void Debug::LogException(const std::exception& e) { Write(LogLevel::Exception, e.what()); }

void Debug::Write(LogLevel level, std::string_view text) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    LogLine line{level, std::string(text)};
    if (level >= s.stderrLevel && level != LogLevel::None) {
        std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), line.text.c_str());
    }
    // Debug lines reach the file only when stderr shows them too; other levels are written
    // whatever the stderr level is.
    const bool toFile = level != LogLevel::Debug || s.stderrLevel == LogLevel::Debug;
    if (s.file.is_open() && toFile) {
        // Checked before writing, so the file may pass the limit by its last line. The full file
        // becomes ".1" in place of the previous one, which leaves at most one older log.
        if (s.fileBytes >= kLogFileLimit) {
            s.file.close();
            std::error_code ec;
            std::filesystem::rename(s.filePath, s.filePath + ".1", ec);
            // Should the rename fail, the file is begun anew rather than left to grow.
            s.file.open(s.filePath, std::ios::trunc);
            s.fileBytes = 0;
        }
        s.file << '[' << LogLevelName(level) << "] " << line.text << '\n';
        s.file.flush();  // a crash must not take the last lines with it
        // The 4 counts '[', ']', the space and the newline: "hello" at info level adds 5 + 4 + 4 =
        // 13 bytes.
        s.fileBytes += line.text.size() + std::char_traits<char>::length(LogLevelName(level)) + 4;
    }
    // Runs under the log's mutex, which is not recursive, so Add must never log. The captures copy
    // the line before the history takes it by move.
    for (auto* capture : s.captures) capture->Add(line);
    s.history.push_back(std::move(line));
    if (s.history.size() > kHistoryLimit) s.history.pop_front();
    // Also counts lines the history has dropped, so an index from LineCount stays valid for
    // LinesSince.
    ++s.total;
}

void Debug::SetStderrLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().stderrLevel = level;
}

void Debug::SetLogFile(const std::string& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file.is_open()) s.file.close();
    s.filePath = path;
    s.fileBytes = 0;
    // An empty path just turns file logging off.
    if (path.empty()) return;
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    // Appending to an existing log counts its present size towards the limit; a file that does not
    // exist yet starts at 0.
    if (!ec) s.fileBytes = size;
    s.file.open(path, std::ios::app);
}

std::size_t Debug::LineCount() {
    std::lock_guard lock(State().mutex);
    return State().total;
}

std::vector<LogLine> Debug::LinesSince(std::size_t index) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    std::size_t first = s.total - s.history.size();
    // With 10 lines logged and 4 held, `first` is 6: index 8 gives the last two, index 3 gives all
    // four, and index 12 is clamped to an empty result.
    std::size_t from = std::max(index, first) - first;
    return {s.history.begin() + static_cast<std::ptrdiff_t>(std::min(from, s.history.size())), s.history.end()};
}

LogCapture::LogCapture() {
    std::lock_guard lock(State().mutex);
    State().captures.push_back(this);
}

LogCapture::~LogCapture() {
    auto& s = State();
    // Taking the log's mutex waits out a Write in progress, so no line is added to a capture that
    // is being destroyed.
    std::lock_guard lock(s.mutex);
    s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}

void LogCapture::Add(const LogLine& line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    // A copy, so the caller can walk it while other threads go on logging.
    return lines_;
}

std::vector<std::string> LogCapture::Texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& l : lines_) out.push_back(l.text);
    return out;
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& l : lines_) {
        if (l.level == level) out.push_back(l.text);
    }
    return out;
}

bool LogCapture::Contains(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; });
}

void LogCapture::Clear() {
    // Empties this capture only; the shared history and its count stay as they are.
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace engine
