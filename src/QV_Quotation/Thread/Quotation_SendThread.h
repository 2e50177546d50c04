#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "QV_Quotation/Connection/Quotation_Connection.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_RequestVO.h"
#include "platform/foundation/VelkThread.h"

// Where requests for the quotation server are queued. The send thread is the
// one real queue; tests of the request producers record instead.
class Quotation_RequestQueue {
 public:
  virtual ~Quotation_RequestQueue() = default;
  // Queues one request for writing; never waits for the network. False when
  // the queue no longer takes requests (its thread has ended or is ending).
  virtual bool askForData(std::shared_ptr<const Quotation_RequestVO> request) = 0;
};

// The only writer of the quotation connection. Requests wait in a queue of at
// most bufferMaxCount (a burst drops the oldest) until the connection is
// confirmed by the server's market list; then they are written one at a time,
// oldest first, each leaving the queue only once it was handed to the socket.
// Nothing is ever written to a connection that is not confirmed.
class Quotation_SendThread final : public platform::VelkThread, public Quotation_RequestQueue {
 public:
  static constexpr const char* kThreadName = "Quotation_SendThread";

  explicit Quotation_SendThread(Quotation_Connection& connection);
  ~Quotation_SendThread() override;  // pleaseStop() and join()

  // Callable from any thread. Once stopped (pleaseStop(), which also wakes a
  // wait for work), the thread closes the connection and empties its queue.
  bool askForData(std::shared_ptr<const Quotation_RequestVO> request) override;

  // What waits to be written, oldest first.
  std::vector<std::shared_ptr<const Quotation_RequestVO>> pendingRequests() const;

 protected:
  void main() override;

 private:
  struct Entry {
    std::uint64_t sequence = 0;
    std::shared_ptr<const Quotation_RequestVO> request;
  };

  // Writes one request to the confirmed socket; false when the connection is
  // not confirmed (the request then stays first in the queue).
  bool writeFirst();

  Quotation_Connection& connection_;
  const std::size_t bufferMaxCount_;
  mutable std::mutex mutex_;  // the queue lock: guards the fields below
  std::condition_variable_any condition_;  // also woken by a stop
  std::deque<Entry> requestVOArray_;
  std::uint64_t nextSequence_ = 0;
  bool closed_ = false;  // the loop has ended: nothing is queued any more
};
