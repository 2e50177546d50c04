#pragma once

// The log of the layers below the communication core (util and the
// platform): an entry with its level and place goes to the sink the
// application's log facility installs (HttpTrade's VelkLog does so at
// start-up), or to the console (stderr) while none is installed.
// Thread-safe.

#include <cstdarg>

namespace platform::log {

enum class Level { Error, Warn, Info };

// Receives every entry: printf-style `format` with its `args`.
using Sink = void (*)(Level level, const char* file, const char* function, int line, const char* format,
                      va_list args);

// Installs `sink` (null: back to the console).
void setSink(Sink sink);

// Writes one entry; an absent format writes nothing.
void write(Level level, const char* file, const char* function, int line, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

}  // namespace platform::log

#define PLATFORM_LOG_ERROR(...) \
  ::platform::log::write(::platform::log::Level::Error, __FILE__, __func__, __LINE__, __VA_ARGS__)
#define PLATFORM_LOG_WARN(...) \
  ::platform::log::write(::platform::log::Level::Warn, __FILE__, __func__, __LINE__, __VA_ARGS__)
#define PLATFORM_LOG_INFO(...) \
  ::platform::log::write(::platform::log::Level::Info, __FILE__, __func__, __LINE__, __VA_ARGS__)
