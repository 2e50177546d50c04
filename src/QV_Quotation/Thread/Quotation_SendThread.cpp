#include "QV_Quotation/Thread/Quotation_SendThread.h"

#include <exception>

#include "HttpTrade/Log/VelkLog.h"
#include "util/DataStream/DataStream.h"

Quotation_SendThread::Quotation_SendThread(Quotation_Connection& connection)
    : platform::VelkThread(kThreadName, connection.sharedClock()),
      connection_(connection),
      bufferMaxCount_(std::max<std::size_t>(connection.settings().bufferMaxCount, 1)) {}

Quotation_SendThread::~Quotation_SendThread() {
  pleaseStop();
  join();
}

bool Quotation_SendThread::askForData(std::shared_ptr<const Quotation_RequestVO> request) {
  if (!request) return false;
  {
    std::lock_guard lock(mutex_);
    if (closed_ || isCancelled()) return false;
    requestVOArray_.push_back({nextSequence_++, std::move(request)});
    while (requestVOArray_.size() > bufferMaxCount_) requestVOArray_.pop_front();
  }
  condition_.notify_all();
  return true;
}

std::vector<std::shared_ptr<const Quotation_RequestVO>> Quotation_SendThread::pendingRequests()
    const {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<const Quotation_RequestVO>> pending;
  pending.reserve(requestVOArray_.size());
  for (const Entry& entry : requestVOArray_) pending.push_back(entry.request);
  return pending;
}

bool Quotation_SendThread::writeFirst() {
  Entry first;
  {
    std::unique_lock lock(mutex_);
    if (requestVOArray_.empty()) {
      condition_.wait(lock, stopToken(), [&] { return !requestVOArray_.empty(); });
      return true;  // the next pass looks at the connection again
    }
    first = requestVOArray_.front();
  }

  // No lock is held while writing. The connection may have been lost since
  // the poll: then nothing is written and the request stays first.
  const std::shared_ptr<Quotation_Socket> socket = connection_.confirmedSocket();
  if (!socket) return false;
  SocketOutputStream out(socket->fd());
  connection_.noteRequestWritten(clock().now());
  // A failed write is dropped: the receive side notices a lost connection.
  // A request that cannot be written at all must not block the queue.
  if (!first.request->sendRequest(out))
    VLOG_WARN("quotation request of type %d was not sent", first.request->getProtocolType());

  std::lock_guard lock(mutex_);
  // Trimming may have dropped it meanwhile; then it is no longer first.
  if (!requestVOArray_.empty() && requestVOArray_.front().sequence == first.sequence)
    requestVOArray_.pop_front();
  return true;
}

void Quotation_SendThread::main() {
  const auto pause = connection_.settings().reconnectInterval;
  while (!isCancelled()) {
    try {
      // Connect when there is no socket, and write only once the server's
      // market list confirmed it.
      const std::shared_ptr<Quotation_Socket> socket = connection_.createSocket();
      if (!socket || !connection_.isConnectSuccessful()) {
        sleepFor(pause);
        continue;
      }
      if (!writeFirst()) sleepFor(pause);
    } catch (const std::exception& e) {
      VLOG_ERROR("%s", e.what());
    }
  }

  try {
    connection_.closeSoket();
  } catch (const std::exception&) {
  }
  std::lock_guard lock(mutex_);
  closed_ = true;
  requestVOArray_.clear();
}
