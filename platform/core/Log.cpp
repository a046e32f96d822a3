/*
 * Drops messages below the minimum level, then hands the rest to the innermost live LogCapture or,
 * without one, to stderr; live captures form a stack linked through outer_, with g_capture as its
 * top.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace platform {
namespace {

LogCapture* g_capture = nullptr;
LogLevel g_minimum = LogLevel::Info;
bool g_echo = true;

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "[info] ";
    case LogLevel::Warning:
      return "[warning] ";
    case LogLevel::Error:
      return "[error] ";
  }
  // Reached only by a value outside the enum, which then prints without a prefix.
  return "";
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  if (level < g_minimum) return;
  if (g_capture) {
    g_capture->entries_.push_back({level, std::string(text)});
    // A captured message never reaches stderr, whatever the echo setting.
    return;
  }
  // The explicit length is needed because a string_view need not end in a null character.
  if (g_echo) std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
}

void Log::SetMinimumLevel(LogLevel level) { g_minimum = level; }
void Log::SetEcho(bool echo) { g_echo = echo; }

LogCapture::LogCapture() : outer_(g_capture) { g_capture = this; }
// Captures must be destroyed in reverse order of creation, or g_capture would point at the wrong
// one.
LogCapture::~LogCapture() { g_capture = outer_; }

bool LogCapture::Contains(std::string_view text, LogLevel level) const {
  for (const auto& e : entries_)
    if (e.level == level && e.text.find(text) != std::string::npos) return true;
  return false;
}

// An empty text matches any entry, so it only tests whether something was recorded.
bool LogCapture::Contains(std::string_view text) const {
  for (const auto& e : entries_)
    if (e.text.find(text) != std::string::npos) return true;
  return false;
}

size_t LogCapture::Count(LogLevel level) const {
  size_t n = 0;
  for (const auto& e : entries_) n += e.level == level;
  return n;
}

}  // namespace platform
