#pragma once

#include "QV_Quotation/Connection/Quotation_Connection.h"
#include "QV_Quotation/Thread/Quotation_SendThread.h"
#include "platform/foundation/VelkThread.h"

// Keeps the server talking and notices when it stops. Every heartbeatInterval
// it queues a heartbeat (type 0) and a server-name request (type 22), and
// closes the open connection when nothing has arrived on it for more than
// silenceLimit; the send and receive threads then reconnect.
//
// Silence is counted from the later of the last frame and the opening of the
// current connection, so a connection made a moment ago is never taken for a
// silent one because the one before it fell silent.
class Quotation_HeartThread final : public platform::VelkThread {
 public:
  static constexpr const char* kThreadName = "Quotation_HeartThread";

  Quotation_HeartThread(Quotation_Connection& connection, Quotation_RequestQueue& queue);
  ~Quotation_HeartThread() override;  // pleaseStop() and join()

 protected:
  void main() override;

 private:
  void beat();

  Quotation_Connection& connection_;
  Quotation_RequestQueue& queue_;
};
