#pragma once

#include <initializer_list>

// Ending the application on SIGTERM or SIGINT the way a normal quit ends it:
// the signal ends the main event loop (QCoreApplication::quit), so that what
// main does after the loop and every destructor still run (the instance
// socket and lock are removed, threads are joined). A second such signal
// while the application is still ending ends the process at once.
namespace platform {

// Main thread, once the application object exists; once per process.
void quitApplicationOnSignals(std::initializer_list<int> signalNumbers);

}  // namespace platform
