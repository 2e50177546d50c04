#pragma once

#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

// The log facade. Every entry goes to the console (stderr) and to one file per
// day, written in order by the log queue "log.velk"; callers only format.
// Secrets never go into a message: build it with velk::redactXml or
// velk::describeField (HttpTrade/Log/Secrets.h).

enum VelkLogFlag : int {
  VelkLogFlagError = 1,
  VelkLogFlagWarn = 2,
  VelkLogFlagInfo = 4,
  VelkLogFlagDebug = 8,
  VelkLogFlagVerbose = 16,
};

// "ERROR", "WARN", "INFO", "DEBUG", "VERBOSE", or "NONE" for any other flag.
const char* velkLogFlagLabel(int flag);

// One entry.
class VelkLogMessage {
 public:
  // `logMsg` gets a trailing "\n" unless it has one. No timestamp means now.
  VelkLogMessage(std::string logMsg, int level, int flag, const char* file, const char* function,
                 int lineNumber,
                 std::optional<std::chrono::system_clock::time_point> timestamp = std::nullopt);

  // "yyyy-MM-dd HH:mm:ss.SSS zzz [FLAG file=... function=... lineNumber=N] message\n",
  // the time in local time with the zone's abbreviation.
  std::string description() const;

  std::string logMsg;  // always ends in "\n"
  int logLevel;        // recorded, never used to filter
  int logFlag;
  std::string file;
  std::string function;
  int lineNumber;
  std::chrono::system_clock::time_point timestamp;
  std::string threadName;  // "main" on the main thread
};

// Name of the calling thread: "main" for the process's main thread, else the
// name the platform gave it.
std::string velkCurrentThreadName();

// Appends entries to the daily file `<applicationName>yyyy-MM-dd.log` in a
// folder. The file name is fixed at creation; a file removed while the process
// runs is made again at the next write.
class VelkFileLogger {
 public:
  static constexpr int kDefaultSaveDays = 7;

  // Creates the folder (0700) when missing, otherwise removes daily files of
  // this application dated `logFileSaveDays` or more days before `now`; then
  // creates (0600) and opens today's file for appending. Failures leave the
  // logger without a file: writes then do nothing.
  VelkFileLogger(std::filesystem::path directory, std::string applicationName,
                 std::chrono::system_clock::time_point now = std::chrono::system_clock::now(),
                 int logFileSaveDays = kDefaultSaveDays);
  ~VelkFileLogger();
  VelkFileLogger(const VelkFileLogger&) = delete;
  VelkFileLogger& operator=(const VelkFileLogger&) = delete;

  void writeLogToFile(const VelkLogMessage& message);
  // Appends one finished line (UTF-8).
  void writeLine(std::string_view line);

  bool isOpen() const;
  int logFileSaveDays() const { return logFileSaveDays_; }
  const std::filesystem::path& fileDirectory() const { return fileDirectory_; }
  const std::string& fileName() const { return fileName_; }
  const std::filesystem::path& filePath() const { return filePath_; }

  // The bundle identifier; else the process name; else "". Fixed per process.
  static std::string applicationName();
  // `<applicationName>yyyy-MM-dd.log` for the local date of `day`.
  static std::string dailyFileName(std::string_view applicationName,
                                   std::chrono::system_clock::time_point day);

 private:
  void removeOldFiles(std::chrono::system_clock::time_point now) const;
  bool openFile();

  std::filesystem::path fileDirectory_;
  std::string applicationName_;
  std::string fileName_;
  std::filesystem::path filePath_;
  int logFileSaveDays_;
  mutable std::mutex mutex_;
  int fd_ = -1;
};

class VelkLog {
 public:
  // Formats printf-style in the C locale and records one entry; an absent
  // format records nothing. Asynchronous entries are written by the log queue,
  // others on the caller's thread.
  static void log(bool asynchronous, int level, int flag, const char* file, const char* function,
                  int line, const char* format, ...) __attribute__((format(printf, 7, 8)));
  static void logv(bool asynchronous, int level, int flag, const char* file,
                   const char* function, int line, const char* format, va_list args)
      __attribute__((format(printf, 7, 0)));
  // Writes the entry (console, then file) on the log queue.
  static void queueLogMessage(const VelkLogMessage& message);
  // Waits until every entry queued so far is written. Also runs at process exit.
  static void flush();
  // The process's file logger, made (with the log queue) at first use.
  static VelkFileLogger& fileLogger();
  // For fuzz runs: from now on every entry is formatted on the caller's
  // thread and dropped. Nothing reaches the console or a file, and no log
  // queue, thread or folder is made for it. Cannot be undone.
  static void discardEntries();
};

#define VELK_LOG(flag, ...) \
  ::VelkLog::log(true, 7, (flag), __FILE__, __func__, __LINE__, __VA_ARGS__)
#define VLOG_ERROR(...) VELK_LOG(::VelkLogFlagError, __VA_ARGS__)
#define VLOG_WARN(...) VELK_LOG(::VelkLogFlagWarn, __VA_ARGS__)
#define VLOG_INFO(...) VELK_LOG(::VelkLogFlagInfo, __VA_ARGS__)
