/*
 * Keeps one process-wide sink pointer and sends each entry there, or prints it to stderr when the
 * pointer is null.
 */
#include "platform/foundation/Log.h"

#include <atomic>
#include <cstdio>

namespace platform::log {

namespace {

// Atomic, so the sink can be swapped while other threads are logging.
std::atomic<Sink> gSink{nullptr};

const char* levelName(Level level) {
  switch (level) {
    case Level::Error:
      return "ERROR";
    case Level::Warn:
      return "WARN";
    case Level::Info:
      return "INFO";
  }
  return "";
}

}  // namespace

void setSink(Sink sink) { gSink.store(sink); }

void write(Level level, const char* file, const char* function, int line, const char* format, ...) {
  if (!format) return;
  va_list args;
  va_start(args, format);
  // One load serves both the test and the call, so a concurrent setSink(nullptr) cannot make this
  // call a null pointer.
  if (const Sink sink = gSink.load()) {
    sink(level, file, function, line, format, args);
  } else {
    std::fprintf(stderr, "[%s file=%s function=%s lineNumber=%d] ", levelName(level), file, function, line);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
  }
  va_end(args);
}

}  // namespace platform::log
