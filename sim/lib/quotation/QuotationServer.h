#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_RequestVO.h"
#include "quotation/DemoMarket.h"

// The loopback quotation server: the binary TCP feed on 127.0.0.1 at an
// ephemeral port. On every connection it speaks first with its market list
// (type 1), then answers each request from the demo market. It records every
// frame the client sent, and can be told to hold its market list, go silent,
// cut a frame short, or send a type the client does not know.
//
//   sim::QuotationServer server;
//   server.start();
//   ... client connects to server.host(), server.port() ...
//   server.waitUntil([&] { return server.receivedTypes().size() >= 2; });
namespace sim {

// One frame the client sent.
struct QuotationFrameRecord {
  int connection = 0;  // 1 for the first connection the server accepted
  std::uint8_t type = 0;
  std::string body;    // the bytes after the type byte
  std::chrono::steady_clock::time_point at;  // when its type byte arrived
  // No market list had been sent on its connection when it arrived.
  bool beforeGreeting = false;
  // The request as read back; null for a type the server does not know or a
  // frame cut short (the connection is then closed).
  std::shared_ptr<const Quotation_RequestVO> request;
};

class QuotationServer {
 public:
  struct Options {
    std::uint32_t seed = 20240105;  // of the demo market's random walk
    std::int32_t tradeDate = 0;     // yyyyMMdd; 0: today
    std::string serverName = "模拟行情服务器";
    // The market's clock: every tick moves `movesPerTick` prices and pushes
    // to the connections in push mode. Zero: no clock (prices move only with
    // the quote and my-commodity answers).
    std::chrono::milliseconds tickInterval{0};
    std::size_t movesPerTick = 6;
    // The market's time of day, HHmmss, in every answer that carries one;
    // -1: the local time of day. A fixed time keeps screenshots the same.
    std::int32_t clockTime = -1;
  };

  QuotationServer();
  // A demo world of its own, made from the options' seed, date and clock.
  explicit QuotationServer(Options options);
  // The feed of `world` (the trading servers read it too); the options'
  // seed, date and clock are the world's then.
  QuotationServer(Options options, std::shared_ptr<DemoWorld> world);
  ~QuotationServer();  // stop()
  QuotationServer(const QuotationServer&) = delete;
  QuotationServer& operator=(const QuotationServer&) = delete;

  // Listens on 127.0.0.1: at an ephemeral port the first time, then, after
  // a stop(), at the same port again. Throws std::runtime_error when it cannot.
  void start();
  // Closes every connection and waits for the server's threads.
  void stop();
  // One tick of the market's clock, as the timer does it: prices move, and
  // every connection in push mode gets the rows of its window that moved.
  void tickMarket();
  bool isRunning() const { return running_.load(); }
  std::string host() const { return "127.0.0.1"; }
  int port() const { return port_; }

  sim::quotation::DemoMarket& market() { return market_; }

  // ---- behaviour --------------------------------------------------------------
  // Push mode: a set-page request names the page a connection shows, and
  // after every tick of the market's clock the server pushes what that page
  // would otherwise ask for, until page -100:
  //   0  the rows of the connection's last sort window that moved (the stamp
  //      of its last answer on);
  //   7  the quotes of the connection's last my-commodity list;
  //   1, 2, 4  (minute line, K-line, deals) the quote of the commodity of the
  //      connection's last quote request and its deals after the last one
  //      sent on the connection, those of pages 1 and 2 to be joined into
  //      the chart.
  //
  // Silent: sends nothing at all, no market list and no answers, on open and
  // new connections; frames are still read and recorded.
  void setSilent(bool silent);
  // Held: new connections get no market list until releaseGreeting().
  void holdGreeting(bool held);
  // Sends the market list on every open connection still waiting for it.
  void releaseGreeting();
  // Every open connection: the first half of a quote answer, then the server
  // closes it (closeAfter) or sends nothing more on it.
  void cutFrame(bool closeAfter = true);
  // Every open connection: a frame of `type` (one the client has no record
  // for) with a few body bytes, followed by a whole server-name answer.
  void sendUnknownType(std::uint8_t type = 200);
  // Raw bytes to every open connection.
  void push(const std::string& bytes);
  // The market announces `seconds` per minute-line point (any value, a bad
  // one too): every open connection gets the minute-interval answer.
  void pushMinLineInterval(std::int32_t seconds);
  // Closes every open connection.
  void closeConnections();

  // ---- what the client did ---------------------------------------------------
  std::vector<QuotationFrameRecord> received() const;
  std::vector<int> receivedTypes() const;
  void clearReceived();
  int connectionCount() const;      // accepted so far
  int openConnectionCount() const;  // not yet closed by either side
  // Polls `condition` until it holds or `timeout` passes (real time).
  static bool waitUntil(const std::function<bool()>& condition,
                        std::chrono::milliseconds timeout = std::chrono::seconds(5));

 private:
  struct Session;

  void acceptLoop();
  void tickLoop();
  void serve(const std::shared_ptr<Session>& session);
  void pushWindow(Session& session);
  void pushMyCommodity(Session& session);
  void pushChart(Session& session);
  void sendGreeting(Session& session);
  std::vector<std::shared_ptr<Session>> openSessions() const;
  void reapFinished();

  const Options options_;
  sim::quotation::DemoMarket market_;
  std::atomic<bool> running_{false};
  std::atomic<bool> silent_{false};
  std::atomic<bool> greetingHeld_{false};
  int listenFd_ = -1;
  int wakeFd_ = -1;
  int port_ = 0;
  std::thread acceptThread_;
  std::thread tickThread_;
  std::mutex tickMutex_;
  std::condition_variable tickWake_;
  bool tickStopping_ = false;

  mutable std::mutex mutex_;  // guards the fields below
  std::vector<std::shared_ptr<Session>> sessions_;
  std::vector<QuotationFrameRecord> received_;
  int accepted_ = 0;
};

}  // namespace sim
