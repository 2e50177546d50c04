#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

// The log facade. Every entry goes to the console and to one file per day,
// written in order on the serial queue "log.velk"; callers only format.

enum VelkLogFlag : int {
  VelkLogFlagError = 1,
  VelkLogFlagWarn = 2,
  VelkLogFlagInfo = 4,
  VelkLogFlagDebug = 8,
  VelkLogFlagVerbose = 16,
};

class VelkLogMessage {
 public:
  VelkLogMessage(std::string logMsg, int level, int flag, const char* file, const char* function,
                 int lineNumber,
                 std::optional<std::chrono::system_clock::time_point> timestamp = std::nullopt);

  // "yyyy-MM-dd HH:mm:ss.SSS zzz [FLAG file=... function=... lineNumber=N] message\n"
  std::string description() const;

  std::string logMsg;  // always ends in "\n"
  int logLevel;
  int logFlag;
  std::string file;
  std::string function;
  int lineNumber;
  std::chrono::system_clock::time_point timestamp;
  std::string threadName;
};

// "ERROR", "WARN", "INFO", "DEBUG", "VERBOSE", or "NONE" for any other flag.
const char* velkLogFlagLabel(int flag);

class VelkLog {
 public:
  // Formats printf-style in the C locale; an absent format records nothing.
  static void log(bool asynchronous, int level, int flag, const char* file, const char* function,
                  int line, const char* format, ...) __attribute__((format(printf, 7, 8)));
  static void queueLogMessage(const VelkLogMessage& message);
  // Waits until every entry queued so far is written (tests, process exit).
  static void flush();
};

#define VELK_LOG(flag, ...) \
  ::VelkLog::log(true, 7, (flag), __FILE__, __func__, __LINE__, __VA_ARGS__)
#define VLOG_ERROR(...) VELK_LOG(::VelkLogFlagError, __VA_ARGS__)
#define VLOG_WARN(...) VELK_LOG(::VelkLogFlagWarn, __VA_ARGS__)
#define VLOG_INFO(...) VELK_LOG(::VelkLogFlagInfo, __VA_ARGS__)
