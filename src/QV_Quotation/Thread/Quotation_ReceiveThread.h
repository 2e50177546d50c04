#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "QV_Quotation/Connection/Quotation_Connection.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_ResponseVO.h"
#include "QV_Quotation/Thread/Quotation_BufferedSocketInputStream.h"
#include "platform/foundation/VelkThread.h"

// Takes every answer the server sent whole. Called on the receive thread, one
// answer at a time in arrival order; an answer of a frame that could not be
// read whole never arrives here.
class Quotation_ResponseSink {
 public:
  virtual ~Quotation_ResponseSink() = default;
  virtual void didReceive(std::shared_ptr<const Quotation_ResponseVO> response) = 0;
};

// The only reader of the quotation connection. Connects when there is no
// socket, reads one frame at a time and hands each complete answer to the
// sink. The server's market list (type 1) confirms the connection once the
// sink has taken it, which lets the send thread write.
//
// Any failure closes the connection: a receive that fails or times out, the
// peer closing, and a frame the factory cannot read whole (unknown type, cut
// short, a refused count), since without a length field nothing can find the
// next frame. The next pass reconnects with fresh streams.
class Quotation_ReceiveThread final : public platform::VelkThread {
 public:
  static constexpr const char* kThreadName = "Quotation_ReceiveThread";

  // The sink may go away before the thread; answers are then dropped.
  Quotation_ReceiveThread(Quotation_Connection& connection,
                          std::weak_ptr<Quotation_ResponseSink> sink);
  ~Quotation_ReceiveThread() override;  // pleaseStop() and join()

  // When the type byte of the last frame arrived; none before the first.
  std::optional<platform::Clock::TimePoint> lastReceiveTime() const {
    return connection_.lastReceiveTime();
  }

 protected:
  void main() override;

 private:
  // One pass of the loop.
  void receiveOnce();
  void dropStreams();
  // Closes the connection the streams were made for, then drops them.
  void closeStreams();
  void deliver(std::shared_ptr<const Quotation_ResponseVO> response);

  Quotation_Connection& connection_;
  const std::weak_ptr<Quotation_ResponseSink> sink_;
  // The socket the stream reads, held so that its descriptor stays open (and
  // is not reused) while this thread reads it; its generation tells when the
  // connection was closed or replaced.
  std::shared_ptr<Quotation_Socket> socket_;
  std::unique_ptr<Quotation_BufferedSocketInputStream> stream_;
};
