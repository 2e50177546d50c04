#pragma once

// Logout: ends the quotation session, tells the user-and-market service that
// the session ends, has the trade account manager log its traders off, takes
// the store apart and replaces it by a new, empty one. Every step runs
// whatever the previous one did. Main thread.
class Framework_DestoryManager {
 public:
  // The whole logout, in this order: quotation bridge (when built) logs out,
  // Logout(), LogoutTrade(), dispose and cleanInstance of the store, then a
  // new store without a tab root.
  static void Destory();
  // Sends "logout" for the logged-on user on a global queue (nothing when
  // nobody is logged on) and forgets the user at once, whatever the answer.
  static void Logout();
  // Makes the trade account manager log off (its bridge is built if needed)
  // and drops the bridge.
  static void LogoutTrade();

  Framework_DestoryManager() = delete;
};
