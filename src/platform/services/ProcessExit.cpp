/*
 * Ends the application in order: registered hooks run newest first, then the installed exit
 * function or, without one, the default exit. Hooks and exit function sit in one mutex-guarded
 * state, while a per-thread flag stops a hook from starting the sequence again.
 */
#include "platform/services/ProcessExit.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {
namespace {

// _Exit skips atexit handlers and static destructors and may leave buffered output unwritten,
// hence the flush of all streams first.
void defaultExit(int code) {
  std::fflush(nullptr);
  std::_Exit(code);
}

struct ExitState {
  std::mutex mutex;
  std::map<ExitHookToken, std::function<void()>> hooks;  // by registration order
  ExitHookToken nextToken = 1;
  ExitFunction exitFunction;
};

ExitState& exitState() {
  static ExitState instance;
  return instance;
}

// Per thread, so it holds back a nested call from a hook but not a call from another thread.
thread_local bool tlExiting = false;

}  // namespace

ExitHookToken addExitHook(std::function<void()> hook) {
  auto& s = exitState();
  std::lock_guard lock(s.mutex);
  const ExitHookToken token = s.nextToken++;
  // An empty hook still uses up a token; removing that token later does nothing.
  if (hook) s.hooks.emplace(token, std::move(hook));
  return token;
}

void removeExitHook(ExitHookToken token) {
  auto& s = exitState();
  std::lock_guard lock(s.mutex);
  s.hooks.erase(token);
}

ExitFunction setExitFunction(ExitFunction exitFunction) {
  auto& s = exitState();
  std::lock_guard lock(s.mutex);
  return std::exchange(s.exitFunction, std::move(exitFunction));
}

void exitApplication(int code) {
  if (tlExiting) return;
  tlExiting = true;
  std::vector<std::function<void()>> hooks;
  ExitFunction exitFunction;
  {
    auto& s = exitState();
    std::lock_guard lock(s.mutex);
    // Copied under the lock and called after it is released, so a hook may add or remove hooks
    // without deadlock. Such changes do not affect this run: with tokens 1, 2 and 3 the order
    // stays 3, 2, 1.
    for (auto it = s.hooks.rbegin(); it != s.hooks.rend(); ++it) hooks.push_back(it->second);
    exitFunction = s.exitFunction;
  }
  for (auto& hook : hooks) {
    try {
      hook();
    } catch (...) {
      // A hook that fails must not keep the application from ending.
    }
  }
  // Cleared first because an installed exit function may return, and this thread must then be able
  // to exit again.
  tlExiting = false;
  if (exitFunction) {
    exitFunction(code);
  } else {
    defaultExit(code);
  }
}

}  // namespace platform
