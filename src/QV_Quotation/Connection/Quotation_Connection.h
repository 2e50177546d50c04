#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "QV_Quotation/Connection/Quotation_FeedSettings.h"
#include "platform/foundation/VelkThread.h"

struct addrinfo;

// One connected stream socket to the quotation server. Its descriptor is
// closed when the last holder lets go, never while a thread still reads or
// writes through it: the connection's close only shuts it down, which wakes a
// blocked receive or send at once, and a descriptor number can therefore not
// be reused under a thread that still holds the old one.
class Quotation_Socket {
 public:
  Quotation_Socket(int fd, std::uint64_t generation, platform::Clock::TimePoint openedAt);
  ~Quotation_Socket();
  Quotation_Socket(const Quotation_Socket&) = delete;
  Quotation_Socket& operator=(const Quotation_Socket&) = delete;

  int fd() const { return fd_; }
  // Numbers the connections of one Quotation_Connection from 1; a thread
  // compares it with the current one to know its streams are stale.
  std::uint64_t generation() const { return generation_; }
  platform::Clock::TimePoint openedAt() const { return openedAt_; }

  // Ends both directions; reads and writes fail from now on. Idempotent.
  void shutdown();

 private:
  const int fd_;
  const std::uint64_t generation_;
  const platform::Clock::TimePoint openedAt_;
  std::atomic<bool> shutDown_{false};
};

// The one TCP connection of the quotation feed. Nothing connects eagerly: the
// first thread that asks for the socket connects, and every way of losing the
// connection ends in closeSoket(); the next request for the socket reconnects.
//
// States: closed (no socket), connected (a socket, not yet confirmed: only
// the receive thread uses it) and confirmed (the server's market list was
// handled on this socket; the send thread writes).
//
// Thread-safe. The connect lock is held while resolving and connecting (up to
// connectTimeout per address); the socket itself is published under a second
// lock that no network call ever holds. The closes and dispose() take only
// that second lock, so they never wait for a connect: a connect that was in
// progress when the connection was closed publishes nothing.
class Quotation_Connection {
 public:
  // `socketIP` a host name or a numeric IPv4 or IPv6 address (empty: never
  // connects); `socketPort` 0 to 65535.
  Quotation_Connection(std::string socketIP, int socketPort, Quotation_FeedSettings settings = {});
  ~Quotation_Connection();  // dispose()
  Quotation_Connection(const Quotation_Connection&) = delete;
  Quotation_Connection& operator=(const Quotation_Connection&) = delete;

  const std::string& socketIP() const { return socketIP_; }
  int socketPort() const { return socketPort_; }
  const Quotation_FeedSettings& settings() const { return settings_; }
  platform::Clock& clock() const { return *clock_; }
  const std::shared_ptr<platform::Clock>& sharedClock() const { return clock_; }

  // The open socket; when there is none, connects (every resolved IPv4 and
  // IPv6 address in the resolver's order, the first that connects within
  // connectTimeout wins) and returns the new socket, or null when no address
  // connected, the host is empty or the connection was disposed.
  std::shared_ptr<Quotation_Socket> createSocket();
  // One attempt at one resolved address of the family each names: connects a
  // new socket to it unless a socket exists already. createSocket() hands
  // them the resolver's addresses in order, so the first that connects wins.
  void ipv4Socket(const addrinfo& address);
  void ipv6Socket(const addrinfo& address);

  // The open socket, or null; never connects.
  std::shared_ptr<Quotation_Socket> currentSocket() const;
  // The open socket when it is confirmed, else null; never connects.
  std::shared_ptr<Quotation_Socket> confirmedSocket() const;

  // Shuts the open socket down, forgets it and clears isConnectSuccessful.
  // Never waits: a connect in progress goes on, and closes its socket instead
  // of publishing it; the next request for the socket connects anew.
  void closeSoket();
  // closeSoket() when the open socket is of `generation`; a thread whose
  // streams went stale thus never closes a newer connection. True when it
  // closed one.
  bool closeSocket(std::uint64_t generation);
  // Every reachability change closes the connection, whatever the new status.
  void netWorkChanged() { closeSoket(); }

  // The server's market list was handled on the socket of `generation`: the
  // send thread may write. False (and no change) when that socket is gone.
  bool setConnectSuccessful(std::uint64_t generation);
  bool isConnectSuccessful() const;
  // Generation of the open socket; 0 when there is none.
  std::uint64_t generation() const;

  // When the type byte of the last frame arrived, on any connection; none
  // before the first. Written by the receive thread, read by the heartbeat.
  // Also ends a wait for an answer (noteRequestWritten).
  void noteFrameArrived(platform::Clock::TimePoint at);
  std::optional<platform::Clock::TimePoint> lastReceiveTime() const;
  // A request is about to be written (send thread). The first one written
  // after the last frame starts a wait for an answer, which the next frame or
  // a close ends.
  void noteRequestWritten(platform::Clock::TimePoint at);
  // The open connection is confirmed and a request written on it has waited
  // for any frame longer than stallLimit.
  bool isStalled() const;

  // Called each time an open socket is closed, with its generation, on the
  // thread that closed it, after the socket lock is released (a connect may
  // be in progress meanwhile): it must not close. Set it before the threads
  // start.
  using CloseObserver = std::function<void(std::uint64_t generation)>;
  void setCloseObserver(CloseObserver observer);

  // Closes the connection for good, without waiting for a connect or a name
  // lookup in progress (that one is abandoned or its socket closed), and
  // createSocket() returns null from now on.
  void dispose();
  bool isDisposed() const { return disposed_.load(); }

 private:
  // One attempt at one resolved address, under the connect lock; publishes
  // the socket on success unless the connection was closed since `closes`
  // was read from closeCount().
  void connectTo(const addrinfo& address, std::uint64_t closes);
  std::uint64_t closeCount() const;
  // Forgets and shuts down the open socket (only when it is of `generation`,
  // when one is given; without one, a connect in progress is ended too).
  // True when a socket was closed.
  bool shutdownAndForget(std::optional<std::uint64_t> generation);

  const std::string socketIP_;
  const int socketPort_;
  const Quotation_FeedSettings settings_;
  const std::shared_ptr<platform::Clock> clock_;

  std::mutex connectMutex_;         // held while connecting: one connect at a time
  mutable std::mutex socketMutex_;  // guards the fields below
  std::shared_ptr<Quotation_Socket> socket_;
  bool confirmed_ = false;
  CloseObserver closeObserver_;
  std::uint64_t lastGeneration_ = 0;
  std::uint64_t closes_ = 0;  // closeSoket() calls: a connect begun before the last one is stale

  std::atomic<bool> disposed_{false};
  int wakeFd_ = -1;  // eventfd: written once by dispose() to abandon a connect
  static constexpr std::int64_t kNoTime = std::numeric_limits<std::int64_t>::min();
  std::atomic<std::int64_t> lastReceiveTicks_{kNoTime};
  std::atomic<std::int64_t> awaitingSinceTicks_{kNoTime};
};
