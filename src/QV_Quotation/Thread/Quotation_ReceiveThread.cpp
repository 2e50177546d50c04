#include "QV_Quotation/Thread/Quotation_ReceiveThread.h"

#include <exception>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_MarketResponseVO.h"

namespace {

const char* statusName(Quotation_FrameStatus status) {
  switch (status) {
    case Quotation_FrameStatus::Ok: return "ok";
    case Quotation_FrameStatus::End: return "end";
    case Quotation_FrameStatus::UnknownType: return "unknown type";
    case Quotation_FrameStatus::ReadFailed: return "read failed";
    case Quotation_FrameStatus::CountRefused: return "count refused";
  }
  return "?";
}

}  // namespace

Quotation_ReceiveThread::Quotation_ReceiveThread(Quotation_Connection& connection,
                                                 std::weak_ptr<Quotation_ResponseSink> sink)
    : platform::VelkThread(kThreadName, connection.sharedClock()),
      connection_(connection),
      sink_(std::move(sink)) {}

Quotation_ReceiveThread::~Quotation_ReceiveThread() {
  pleaseStop();
  join();
}

void Quotation_ReceiveThread::dropStreams() {
  stream_.reset();
  socket_.reset();  // the descriptor closes here when the connection let go of it
}

void Quotation_ReceiveThread::closeStreams() {
  if (socket_) connection_.closeSocket(socket_->generation());
  dropStreams();
}

void Quotation_ReceiveThread::deliver(std::shared_ptr<const Quotation_ResponseVO> response) {
  const std::shared_ptr<Quotation_ResponseSink> sink = sink_.lock();
  if (!sink) return;
  try {
    sink->didReceive(std::move(response));
  } catch (const std::exception& e) {
    // A handler's fault does not touch the stream, which stays in step.
    VLOG_ERROR("%s", e.what());
  }
}

void Quotation_ReceiveThread::receiveOnce() {
  const std::shared_ptr<Quotation_Socket> socket = connection_.createSocket();
  if (!socket) {
    dropStreams();
    sleepFor(connection_.settings().reconnectInterval);
    return;
  }
  if (!stream_ || socket_->generation() != socket->generation()) {
    // First pass on this connection, or it was closed (maybe replaced) since
    // the streams were made.
    dropStreams();
    socket_ = socket;
    stream_ = std::make_unique<Quotation_BufferedSocketInputStream>(socket->fd());
    if (!sleepFor(connection_.settings().streamSettle)) return;
  }

  unsigned char type = 0;
  try {
    stream_->getBytes(&type, 1);
  } catch (const platform::Exception&) {
    // The peer closed, the receive failed or timed out, or the connection was
    // shut down from another thread.
    closeStreams();
    return;
  }
  connection_.noteFrameArrived(clock().now());

  Quotation_Frame frame = Quotation_ResponseVO::getResponseVOByProtocolType(type, *stream_);
  if (!frame.ok()) {
    // Whatever was read of the frame is dropped with the connection.
    VLOG_WARN("quotation frame of type %d: %s; closing the connection", type,
              statusName(frame.status));
    closeStreams();
    return;
  }
  const std::uint64_t generation = socket_->generation();
  deliver(std::shared_ptr<const Quotation_ResponseVO>(std::move(frame.response)));
  // The market list confirms its own connection only: one closed meanwhile
  // stays closed.
  if (type == Quotation_MarketInfoResponseVO::kProtocolType)
    connection_.setConnectSuccessful(generation);
}

void Quotation_ReceiveThread::main() {
  while (!isCancelled()) {
    try {
      receiveOnce();
    } catch (const std::exception& e) {
      // Thrown from inside a frame: the stream is out of step.
      VLOG_ERROR("%s", e.what());
      closeStreams();
    }
  }
  dropStreams();
}
