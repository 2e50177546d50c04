/*
 * Queues regular keep-alive requests and closes a connection that has been silent too long. The
 * first beat comes at once, before any sleep.
 */
#include "QV_Quotation/Thread/Quotation_HeartThread.h"

#include <exception>

#include "HttpTrade/Log/VelkLog.h"

Quotation_HeartThread::Quotation_HeartThread(Quotation_Connection& connection,
                                             Quotation_RequestQueue& queue)
    : platform::VelkThread(kThreadName, connection.sharedClock()),
      connection_(connection),
      queue_(queue) {}

Quotation_HeartThread::~Quotation_HeartThread() {
  pleaseStop();
  join();
}

void Quotation_HeartThread::beat() {
  // Both wait in the send queue until the connection is confirmed.
  queue_.askForData(std::make_shared<Quotation_HeartRequestVO>());
  queue_.askForData(std::make_shared<Quotation_ServerNameRequestVO>());

  const std::shared_ptr<Quotation_Socket> socket = connection_.currentSocket();
  if (!socket) return;
  platform::Clock::TimePoint heard = socket->openedAt();
  // With a socket opened at second 100 and a last frame at second 40, silence counts from 100.
  if (const auto last = connection_.lastReceiveTime(); last && *last > heard) heard = *last;
  if (clock().now() - heard > connection_.settings().silenceLimit) {
    VLOG_WARN("quotation server silent for too long; closing the connection");
    // Passes the generation of the socket measured above, not of whichever is current by now.
    connection_.closeSocket(socket->generation());
  }
}

void Quotation_HeartThread::main() {
  while (!isCancelled()) {
    try {
      beat();
    } catch (const std::exception& e) {
      VLOG_ERROR("%s", e.what());
    }
    // Outside the try, so a failing beat also waits the full interval.
    sleepFor(connection_.settings().heartbeatInterval);
  }
}
