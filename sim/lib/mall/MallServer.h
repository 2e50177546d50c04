#pragma once

// The web mall's server of the loopback operator: a small HTTP/1.1 server on
// 127.0.0.1 that answers GET requests. It stands apart from LoopbackServer
// because the mall's start address has a second "?" inside its query
// ("...?index.php?controller=site&..."), legal in an address, which the HTTP
// library under LoopbackServer refuses with status 400 before any handler
// sees it. One connection per request (Connection: close), each on a thread
// of its own that gives up after two idle seconds.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "SimServer.h"

namespace sim {

class MallServer {
 public:
  MallServer() = default;
  ~MallServer();  // stops
  MallServer(const MallServer&) = delete;
  MallServer& operator=(const MallServer&) = delete;

  // Listens on 127.0.0.1 at an ephemeral port; throws std::runtime_error when it cannot.
  void start();
  // Stops listening and waits for the connections in hand.
  void stop();
  int port() const { return port_; }
  std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string url(std::string_view path) const { return baseURL() + std::string(path); }

  // Answers GET requests of `path` (without its query).
  void onGet(std::string path, Handler handler);
  // Answers GET requests of every path below `prefix` that has no page of its own.
  void onGetUnder(std::string prefix, Handler handler);
  // The paths asked so far, in order (without queries).
  std::vector<std::string> requestedPaths() const;

 private:
  void acceptLoop();
  void serve(int connection);
  Handler handlerFor(const std::string& path) const;

  mutable std::mutex mutex_;
  std::map<std::string, Handler, std::less<>> pages_;
  std::map<std::string, Handler, std::less<>> pagesUnder_;
  std::vector<std::string> requested_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
  std::atomic<bool> stopping_{false};
  int listener_ = -1;
  int port_ = 0;
};

}  // namespace sim
