#pragma once

// The application's end as the rest of the process sees it. Once begin() has
// run, no VelkThread starts any more and the HTTP client ends its exchanges
// (one in flight within about a second, a new one at once with an error), so
// that every thread returns soon and the application can wait for them all
// before it destroys what they use (src/app/Shutdown.cpp holds the order).
namespace platform::shutdown {

// Main thread, once the event loop has ended. Cannot be undone.
void begin();
// Any thread.
bool hasBegun();

}  // namespace platform::shutdown
