/*
 * Formats log entries and writes them to stderr and to a log file named after the application and
 * the day. VelkLog formats the text on the calling thread, then either hands the entry to
 * LogQueue, whose one worker thread writes entries in order, or writes it at once. Both ways meet
 * in LogQueue::write, which sends the line to the console if its flag passes the mask and then to
 * VelkFileLogger. The queue is created on first use and registers handlers for exit and fork,
 * after which entries may be written on the caller's thread. Qt's messages can be routed into the
 * same path.
 */
#include "HttpTrade/Log/VelkLog.h"
#include "HttpTrade/Log/VelkLogConsole.h"
#include "HttpTrade/Log/VelkRoutineExchanges.h"

#include <fcntl.h>
#include <locale.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>

#include <QMessageLogContext>
#include <QString>
#include <QtGlobal>

#include "platform/foundation/Paths.h"

namespace {

using Clock = std::chrono::system_clock;

// Pads with zeros on the left up to `width`: 7 with width 2 gives "07". A longer number is written
// in full, never cut.
void appendNumber(std::string& out, long long value, int width = 0) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  const auto length = static_cast<int>(result.ptr - digits);
  for (int i = length; i < width; ++i) out.push_back('0');
  out.append(digits, result.ptr);
}

std::tm localTime(Clock::time_point when) {
  const std::time_t seconds = Clock::to_time_t(when);
  std::tm tm{};
  localtime_r(&seconds, &tm);
  return tm;
}

std::chrono::year_month_day localDate(Clock::time_point when) {
  // tm_year counts from 1900 and tm_mon from 0, so 126 and 0 become January 2026.
  const std::tm tm = localTime(when);
  return std::chrono::year_month_day{std::chrono::year{tm.tm_year + 1900},
                                     std::chrono::month{static_cast<unsigned>(tm.tm_mon + 1)},
                                     std::chrono::day{static_cast<unsigned>(tm.tm_mday)}};
}

// Writes all of `bytes` to `fd`; false on failure.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    // A signal can interrupt the call before anything is written; that is no failure, so the same
    // bytes are tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // write() may take only part of the bytes; the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void writeToConsole(std::string_view line) { writeAll(STDERR_FILENO, line); }

// The flags whose entries reach the console (every flag unless narrowed).
std::atomic<int> gConsoleFlags{~0};
// Set for fuzz runs: entries are formatted and dropped.
std::atomic<bool> gDiscardEntries{false};

// printf-style formatting in the C locale, whatever locale the process set.
std::string formatInCLocale(const char* format, va_list args) {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  // uselocale changes the locale of this thread only, so other threads are not disturbed. It must
  // be put back before returning, because the caller's later formatting depends on it.
  const locale_t previous = cLocale ? uselocale(cLocale) : static_cast<locale_t>(nullptr);
  std::string out;
  va_list copy;
  // A va_list can be walked only once. The measuring call uses the copy, which leaves `args`
  // intact for the second call when the text does not fit.
  va_copy(copy, args);
  char small[256];
  const int needed = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  // `needed` excludes the closing NUL: 255 characters still fit in `small`, while 256 take the
  // second path with a 257-byte string that is then trimmed to 256. A formatting error (negative)
  // gives an empty text.
  if (needed > 0 && static_cast<std::size_t>(needed) < sizeof small) {
    out.assign(small, static_cast<std::size_t>(needed));
  } else if (needed > 0) {
    out.resize(static_cast<std::size_t>(needed) + 1);
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<std::size_t>(needed));
  }
  if (previous) uselocale(previous);
  return out;
}

}  // namespace

// ---- entries ----------------------------------------------------------------

const char* velkLogFlagLabel(int flag) {
  switch (flag) {
    case VelkLogFlagError: return "ERROR";
    case VelkLogFlagWarn: return "WARN";
    case VelkLogFlagInfo: return "INFO";
    case VelkLogFlagDebug: return "DEBUG";
    case VelkLogFlagVerbose: return "VERBOSE";
    default: return "NONE";
  }
}

std::string velkCurrentThreadName() {
  // On Linux the thread ID of the main thread equals the process ID. The only thread of a forked
  // child meets this too and is called "main" there.
  if (::gettid() == ::getpid()) return "main";
  char name[64] = {};
  if (pthread_getname_np(pthread_self(), name, sizeof name) == 0 && name[0]) return name;
  std::string fallback = "thread-";
  appendNumber(fallback, ::gettid());
  return fallback;
}

// Time and thread name are taken here, on the thread that logs, because the entry may be written
// later by the worker.
VelkLogMessage::VelkLogMessage(std::string message, int level, int flag, const char* fileName,
                               const char* functionName, int line,
                               std::optional<Clock::time_point> time)
    : logMsg(std::move(message)),
      logLevel(level),
      logFlag(flag),
      file(fileName ? fileName : ""),
      function(functionName ? functionName : ""),
      lineNumber(line),
      timestamp(time.value_or(Clock::now())),
      threadName(velkCurrentThreadName()) {
  // Ends the text with a newline unless it has one, so that the next entry starts on its own line.
  if (logMsg.empty() || logMsg.back() != '\n') logMsg.push_back('\n');
}

std::string VelkLogMessage::description() const {
  const std::tm tm = localTime(timestamp);
  const auto sinceEpoch = timestamp.time_since_epoch();
  // The part of the time below a full second: 12.345 s gives 12345 ms - 12000 ms = 345. Rounding
  // both down keeps it within 0 to 999 even for times before the epoch.
  const auto millis =
      std::chrono::floor<std::chrono::milliseconds>(sinceEpoch) -
      std::chrono::floor<std::chrono::seconds>(sinceEpoch);

  // Builds, for example, "2026-01-05 09:07:03.045 UTC [INFO file=a.cpp function=f lineNumber=12]
  // text". The thread name and the level are not part of the line.
  std::string line;
  line.reserve(64 + file.size() + function.size() + logMsg.size());
  appendNumber(line, tm.tm_year + 1900, 4);
  line.push_back('-');
  appendNumber(line, tm.tm_mon + 1, 2);
  line.push_back('-');
  appendNumber(line, tm.tm_mday, 2);
  line.push_back(' ');
  appendNumber(line, tm.tm_hour, 2);
  line.push_back(':');
  appendNumber(line, tm.tm_min, 2);
  line.push_back(':');
  appendNumber(line, tm.tm_sec, 2);
  line.push_back('.');
  appendNumber(line, millis.count(), 3);
  line.push_back(' ');
  line.append(tm.tm_zone ? tm.tm_zone : "UTC");
  line.append(" [");
  line.append(velkLogFlagLabel(logFlag));
  line.append(" file=");
  line.append(file);
  line.append(" function=");
  line.append(function);
  line.append(" lineNumber=");
  appendNumber(line, lineNumber);
  line.append("] ");
  line.append(logMsg);
  return line;
}

// ---- daily file -------------------------------------------------------------

VelkFileLogger::VelkFileLogger(std::filesystem::path directory, std::string applicationName,
                               Clock::time_point now, int logFileSaveDays)
    : fileDirectory_(std::move(directory)),
      applicationName_(std::move(applicationName)),
      fileName_(dailyFileName(applicationName_, now)),
      filePath_(fileDirectory_ / fileName_),
      logFileSaveDays_(logFileSaveDays) {
  try {
    std::error_code ec;
    if (std::filesystem::is_directory(fileDirectory_, ec)) {
      // Old files are removed before today's file is opened. A folder that has just been made has
      // none to remove.
      removeOldFiles(now);
    } else if (!platform::paths::ensureDirectory(fileDirectory_)) {
      return;
    }
    openFile();
  } catch (const std::exception&) {
    // The logger goes on without a file; entries still reach the console.
  }
}

VelkFileLogger::~VelkFileLogger() {
  if (fd_ >= 0) {
    ::fsync(fd_);
    ::close(fd_);
  }
}

std::string VelkFileLogger::applicationName() {
  static const std::string name = [] {
    std::string id = platform::app::bundleIdentifier();
    if (id.empty()) id = platform::app::executableName();
    // It becomes part of a file name: keep it inside the folder.
    for (char& c : id)
      if (c == '/' || c == '\0') c = '_';
    if (id == "." || id == "..") id = "_";
    return id;
  }();
  return name;
}

// Name and date follow each other without a separator: "velk" on 5 January 2026 gives
// "velk2026-01-05.log". removeOldFiles reads the date back by position, so the two must change
// together.
std::string VelkFileLogger::dailyFileName(std::string_view applicationName, Clock::time_point day) {
  const auto date = localDate(day);
  std::string name(applicationName);
  appendNumber(name, static_cast<int>(date.year()), 4);
  name.push_back('-');
  appendNumber(name, static_cast<unsigned>(date.month()), 2);
  name.push_back('-');
  appendNumber(name, static_cast<unsigned>(date.day()), 2);
  name.append(".log");
  return name;
}

void VelkFileLogger::removeOldFiles(Clock::time_point now) const {
  using namespace std::chrono;
  // Uses local dates, as the file names do. Counting whole calendar days keeps the hour and
  // daylight saving out of the age.
  const sys_days today{localDate(now)};
  const std::size_t prefix = applicationName_.size();
  constexpr std::size_t kDateLength = 10;  // yyyy-MM-dd
  std::error_code ec;
  for (std::filesystem::directory_iterator it(fileDirectory_, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The exact length (name, 10 for the date, 4 for ".log") keeps files of an application whose
    // name merely begins with this one from being matched.
    if (name.size() != prefix + kDateLength + 4 || !name.starts_with(applicationName_) ||
        !name.ends_with(".log"))
      continue;
    const std::string_view date = std::string_view(name).substr(prefix, kDateLength);
    int y = 0;
    unsigned m = 0;
    unsigned d = 0;
    const char* p = date.data();
    // Reads exactly `digits` characters and then steps over the separator. from_chars may stop
    // early, so the check on r.ptr rejects a part such as "1x". After the day the pointer still
    // lies inside `name`, within ".log".
    const auto part = [&](auto& value, std::size_t digits) {
      const auto r = std::from_chars(p, p + digits, value);
      const bool ok = r.ec == std::errc() && r.ptr == p + digits;
      p += digits + 1;
      return ok;
    };
    if (!part(y, 4) || date[4] != '-' || !part(m, 2) || date[7] != '-' || !part(d, 2)) continue;
    const year_month_day ymd{year{y}, month{m}, day{d}};
    // Digits alone do not make a date: 2026-02-30 is skipped here and its file is kept.
    if (!ymd.ok()) continue;
    // With 7 days to save and today the 10th, a file of the 4th (6 days old) stays and one of the
    // 3rd (7 days old) goes. Dates in the future give a negative age and stay.
    if (today - sys_days{ymd} < days{logFileSaveDays_}) continue;
    std::error_code statusError;
    if (!it->is_regular_file(statusError)) continue;
    std::error_code removeError;
    // A file that cannot be removed is passed over, and the loop goes on with the next.
    std::filesystem::remove(it->path(), removeError);
  }
}

bool VelkFileLogger::openFile() {
  // O_APPEND continues the day's file after a restart and puts each write at the current end.
  // O_CLOEXEC keeps the descriptor out of programs started with exec. A new file is readable and
  // writable by its owner only.
  fd_ = ::open(filePath_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  return fd_ >= 0;
}

bool VelkFileLogger::isOpen() const {
  // writeLine may close and reopen the descriptor on another thread, so even this read needs the
  // lock.
  std::lock_guard lock(mutex_);
  return fd_ >= 0;
}

void VelkFileLogger::writeLogToFile(const VelkLogMessage& message) {
  writeLine(message.description());
}

void VelkFileLogger::writeLine(std::string_view line) {
  std::lock_guard lock(mutex_);
  if (fd_ < 0) return;
  // A file removed while we run (by hand or a cleaner) is made again, so the
  // entries after it are not written into a file nobody can see.
  struct stat st {};
  // A link count of 0 means the file no longer has a name in any folder, though the descriptor
  // still works. A renamed file keeps its link, so writing goes on into it.
  if (::fstat(fd_, &st) == 0 && st.st_nlink == 0) {
    ::close(fd_);
    // Cleared before reopening: if that fails, later calls stop at the check above instead of
    // using a closed descriptor number.
    fd_ = -1;
    if (!platform::paths::ensureDirectory(fileDirectory_) || !openFile()) return;
  }
  writeAll(fd_, line);
}

// ---- the facade and its queue -----------------------------------------------

namespace {

// The log queue: one worker thread that writes entries in the order given.
// Made at the first log call and never destroyed, so entries logged from
// static destructors and other threads during exit stay safe.
class LogQueue {
 public:
  explicit LogQueue(std::unique_ptr<VelkFileLogger> logger) : logger_(std::move(logger)) {
    // Started in the constructor's body, when all members are ready. The detached thread keeps
    // using `this`, which is why the queue must never be destroyed.
    std::thread([this] { run(); }).detach();
  }

  VelkFileLogger& logger() { return *logger_; }

  void enqueue(VelkLogMessage message) {
    {
      std::unique_lock lock(mutex_);
      if (!writeInPlace_) {
        pending_.push_back(std::move(message));
        // Counts every entry ever queued, not the present length; flush compares it with written_.
        ++queued_;
        wake_.notify_one();
        return;
      }
    }
    // After the exit flush, or in a forked child, no worker drains the queue.
    write(message);
  }

  void write(const VelkLogMessage& message) {
    // Taken without holding mutex_, so callers can go on queueing during slow output.
    std::lock_guard lock(writeMutex_);
    std::string line;
    try {
      line = message.description();
      // The mask narrows the console only; the file gets each entry.
      if ((message.logFlag & gConsoleFlags.load(std::memory_order_relaxed)) != 0) writeToConsole(line);
      logger_->writeLine(line);
    } catch (const std::exception& e) {
      // An exception leaving the worker's thread function would end the process, so a failure is
      // reported on the console and the entry is given up.
      writeToConsole(std::string("exception") + e.what() + "\n");
    }
  }

  void flush() {
    std::unique_lock lock(mutex_);
    if (std::this_thread::get_id() == workerId_) return;  // would wait for itself
    // Waits only for what was queued up to now. With 10 queued and 7 written it returns once
    // written_ reaches 10, even if others keep adding entries.
    const std::uint64_t target = queued_;
    done_.wait(lock, [&] { return written_ >= target; });
  }

  // Writes what is queued and from then on writes on the caller's thread.
  void flushForExit() {
    flush();
    std::lock_guard lock(mutex_);
    writeInPlace_ = true;
  }

  // fork(): no lock may be held by another thread at the moment of the fork,
  // or the child would wait on it forever.
  void beforeFork() {
    // The lock order is writeMutex_ before mutex_. Code that waited for writeMutex_ while holding
    // mutex_ could deadlock with a fork.
    writeMutex_.lock();
    mutex_.lock();
  }
  void afterForkInParent() {
    mutex_.unlock();
    writeMutex_.unlock();
  }
  void afterForkInChild() {
    // The child has no worker thread. What was queued before the fork is the
    // parent's to write; the child writes its own entries in place.
    pending_.clear();
    // Makes the counts equal, or flush() in the child would wait for entries that no thread there
    // will write.
    written_ = queued_;
    writeInPlace_ = true;
    mutex_.unlock();
    writeMutex_.unlock();
  }

 private:
  void run() {
    pthread_setname_np(pthread_self(), "log.velk");
    std::unique_lock lock(mutex_);
    workerId_ = std::this_thread::get_id();
    while (true) {
      wake_.wait(lock, [&] { return !pending_.empty(); });
      VelkLogMessage message = std::move(pending_.front());
      pending_.pop_front();
      // Released while writing, so that threads that log do not wait for the disk.
      lock.unlock();
      write(message);
      lock.lock();
      // Counted only after the write, so flush() cannot return while the entry is still on its
      // way.
      ++written_;
      done_.notify_all();
    }
  }

  std::unique_ptr<VelkFileLogger> logger_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::deque<VelkLogMessage> pending_;
  std::uint64_t queued_ = 0;
  std::uint64_t written_ = 0;
  bool writeInPlace_ = false;
  std::mutex writeMutex_;  // one entry's console and file output together
  std::thread::id workerId_;
};

LogQueue& logQueue() {
  static LogQueue* const queue = [] {
    auto* q = new LogQueue(std::make_unique<VelkFileLogger>(platform::paths::logs(),
                                                            VelkFileLogger::applicationName()));
    // Exit handlers and static destructors run in reverse order of registration. Objects built
    // before the first log call are therefore destroyed after this flush, and what they log is
    // written in place.
    std::atexit([] { logQueue().flushForExit(); });
    pthread_atfork([] { logQueue().beforeFork(); }, [] { logQueue().afterForkInParent(); },
                   [] { logQueue().afterForkInChild(); });
    return q;
  }();
  return *queue;
}

}  // namespace

void VelkLog::log(bool asynchronous, int level, int flag, const char* file, const char* function,
                  int line, const char* format, ...) {
  if (!format) return;
  va_list args;
  va_start(args, format);
  logv(asynchronous, level, flag, file, function, line, format, args);
  va_end(args);
}

void VelkLog::logv(bool asynchronous, int level, int flag, const char* file,
                   const char* function, int line, const char* format, va_list args) {
  if (!format) return;
  // Formatted before queueing, because pointers among the arguments may be invalid by the time the
  // worker runs. The last branch below skips the queue, so a synchronous entry can appear ahead of
  // earlier ones still waiting.
  VelkLogMessage message(formatInCLocale(format, args), level, flag, file, function, line);
  if (gDiscardEntries.load(std::memory_order_relaxed))
    (void)message.description();
  else if (asynchronous)
    logQueue().enqueue(std::move(message));
  else
    logQueue().write(message);
}

void VelkLog::queueLogMessage(const VelkLogMessage& message) {
  if (gDiscardEntries.load(std::memory_order_relaxed)) return;
  // Queues a copy, which keeps the time and thread name of the original entry.
  logQueue().enqueue(message);
}

void VelkLog::flush() {
  // Returning here also avoids creating the queue, and with it the log file, just to flush
  // nothing.
  if (gDiscardEntries.load(std::memory_order_relaxed)) return;
  logQueue().flush();
}

void VelkLog::discardEntries() { gDiscardEntries.store(true, std::memory_order_relaxed); }

VelkFileLogger& VelkLog::fileLogger() { return logQueue().logger(); }

void velkLogSetConsoleFlags(int flags) { gConsoleFlags.store(flags, std::memory_order_relaxed); }

namespace {
// A depth rather than a yes/no value, so that leaving an inner scope does not end the outer one:
// two nested objects give 2, then 1, and active() stays true. Being per thread, an object must be
// destroyed on the thread that made it.
thread_local int tRoutineExchangeDepth = 0;
}  // namespace

VelkRoutineExchanges::VelkRoutineExchanges() { ++tRoutineExchangeDepth; }
VelkRoutineExchanges::~VelkRoutineExchanges() { --tRoutineExchangeDepth; }
bool VelkRoutineExchanges::active() { return tRoutineExchangeDepth > 0; }

namespace {

void velkLogQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  int flag = VelkLogFlagError;
  switch (type) {
    case QtDebugMsg: flag = VelkLogFlagDebug; break;
    case QtInfoMsg: flag = VelkLogFlagInfo; break;
    case QtWarningMsg: flag = VelkLogFlagWarn; break;
    case QtCriticalMsg:
    case QtFatalMsg: flag = VelkLogFlagError; break;
  }
  // Qt aborts the process once the handler returns from a fatal message, so that one is written at
  // once instead of queued. Passing the text through "%s" keeps percent signs in it from being
  // read as format directives. Qt may give no file or function, hence the substitutes.
  VelkLog::log(type != QtFatalMsg, 7, flag, context.file ? context.file : "Qt",
               context.function ? context.function : "", context.line, "%s", text.toUtf8().constData());
}

}  // namespace

void velkLogTakeQtMessages() { qInstallMessageHandler(velkLogQtMessage); }
