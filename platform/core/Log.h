#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

/// One message as it reached the log.
struct LogEntry {
  LogLevel level;
  std::string text;
};

/// The debug log. Messages go to stderr unless a capture is active; tests capture them.
class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  /// Messages below this level are dropped (default Info: everything is kept).
  static void SetMinimumLevel(LogLevel level);
  /// Silences the stderr echo (captures still record); used by tools that print their own output.
  static void SetEcho(bool echo);
};

/// Records every message written while it lives; captures nest, the innermost one records.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& entries() const { return entries_; }
  /// True when some message of the given level contains the text.
  bool Contains(std::string_view text, LogLevel level) const;
  bool Contains(std::string_view text) const;
  size_t Count(LogLevel level) const;
  void Clear() { entries_.clear(); }

 private:
  friend class Log;
  std::vector<LogEntry> entries_;
  LogCapture* outer_ = nullptr;
};

}  // namespace platform
