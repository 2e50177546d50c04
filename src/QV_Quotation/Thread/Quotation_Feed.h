#pragma once

#include <memory>
#include <string>

#include "QV_Quotation/Connection/Quotation_Connection.h"
#include "QV_Quotation/Thread/Quotation_GetDateAndCodeTableThread.h"
#include "QV_Quotation/Thread/Quotation_HeartThread.h"
#include "QV_Quotation/Thread/Quotation_ReceiveThread.h"
#include "QV_Quotation/Thread/Quotation_SendThread.h"

// The quotation connection with its send, receive, heartbeat and date and
// code-table threads, as the module store holds them. Made with the server's
// address; nothing runs before startThread().
class Quotation_Feed {
 public:
  // The sink takes every complete answer on the receive thread; the source
  // names the market to keep fresh. Either may go away before the feed.
  Quotation_Feed(std::string socketIP, int socketPort, std::weak_ptr<Quotation_ResponseSink> sink,
                 std::weak_ptr<Quotation_CodeTableSource> codeTableSource,
                 Quotation_FeedSettings settings = {});
  // dispose(), then waits for the threads to end.
  ~Quotation_Feed();
  Quotation_Feed(const Quotation_Feed&) = delete;
  Quotation_Feed& operator=(const Quotation_Feed&) = delete;

  // Starts the send, receive, date and code-table and heartbeat threads, in
  // that order, once; false when they were started before or the feed was
  // disposed.
  bool startThread();
  // Closes the connection for good and asks the heartbeat, receive, send and
  // date and code-table threads to end, in that order. Does not wait for
  // them. A disposed feed never connects again, and askForData() refuses.
  void dispose();

  // Queues a request on the send thread; never waits for the network.
  bool askForData(std::shared_ptr<const Quotation_RequestVO> request) {
    return sendThread_.askForData(std::move(request));
  }

  Quotation_Connection& connection() { return connection_; }
  Quotation_SendThread& sendThread() { return sendThread_; }
  Quotation_ReceiveThread& receiveThread() { return receiveThread_; }
  Quotation_HeartThread& heartThread() { return heartThread_; }
  Quotation_GetDateAndCodeTableThread& getDateAndCodeTableThread() {
    return getDateAndCodeTableThread_;
  }

 private:
  // Declared before the threads: destroyed after them.
  Quotation_Connection connection_;
  Quotation_SendThread sendThread_;
  Quotation_ReceiveThread receiveThread_;
  Quotation_HeartThread heartThread_;
  Quotation_GetDateAndCodeTableThread getDateAndCodeTableThread_;
  std::mutex mutex_;
  bool started_ = false;
  bool disposed_ = false;
};
