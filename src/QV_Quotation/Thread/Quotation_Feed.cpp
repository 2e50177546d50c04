/*
 * Ties one connection to the four threads that work on it and controls their common start and end.
 * The heartbeat and code-table threads queue their requests on the send thread, as askForData
 * does.
 */
#include "QV_Quotation/Thread/Quotation_Feed.h"

Quotation_Feed::Quotation_Feed(std::string socketIP, int socketPort,
                               std::weak_ptr<Quotation_ResponseSink> sink,
                               std::weak_ptr<Quotation_CodeTableSource> codeTableSource,
                               Quotation_FeedSettings settings)
    : connection_(std::move(socketIP), socketPort, std::move(settings)),
      sendThread_(connection_),
      receiveThread_(connection_, std::move(sink)),
      heartThread_(connection_, sendThread_),
      getDateAndCodeTableThread_(connection_, sendThread_, std::move(codeTableSource)) {}

Quotation_Feed::~Quotation_Feed() {
  // The stop requests must precede the joins, which would otherwise wait on loops nobody has told
  // to end.
  dispose();
  heartThread_.join();
  receiveThread_.join();
  sendThread_.join();
  getDateAndCodeTableThread_.join();
}

bool Quotation_Feed::startThread() {
  std::lock_guard lock(mutex_);
  if (started_ || disposed_) return false;
  started_ = true;
  sendThread_.start();
  receiveThread_.start();
  getDateAndCodeTableThread_.start();
  heartThread_.start();
  return true;
}

void Quotation_Feed::dispose() {
  {
    // Shares the lock with startThread: a start under way finishes before the stops below, and a
    // later one is refused.
    std::lock_guard lock(mutex_);
    disposed_ = true;
  }
  // Closing first wakes a receive blocked on the socket, and the disposed
  // connection keeps the threads from connecting again before they see
  // their stop.
  connection_.dispose();
  heartThread_.pleaseStop();
  receiveThread_.pleaseStop();
  sendThread_.pleaseStop();
  getDateAndCodeTableThread_.pleaseStop();
}
