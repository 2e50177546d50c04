#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "QV_Quotation/Connection/Quotation_Connection.h"
#include "QV_Quotation/Thread/Quotation_SendThread.h"
#include "platform/foundation/VelkThread.h"

// The market the screens show, with the date and time its commodity
// properties were last asked for (0 and 0: the whole table).
struct Quotation_CodeTableMarket {
  std::string marketID;
  std::int32_t preGetCommodityPropertyDate = 0;
  std::int32_t preGetCommodityPropertyTime = 0;
};

// Tells the date and code-table thread which market to keep fresh.
class Quotation_CodeTableSource {
 public:
  virtual ~Quotation_CodeTableSource() = default;
  // None (or an empty ID) while no market is shown. Called on the thread.
  virtual std::optional<Quotation_CodeTableMarket> currentMarket() const = 0;
};

// Keeps the current market's date, time and commodity properties fresh: on
// its first tick and then every codeTableTicks ticks of codeTableTick it
// queues a date-and-time request (type 9) and then a commodity-property
// request (type 3) for the current market. Without a current market nothing
// is queued and the next attempt comes a full round later; a tick that fails
// is tried again on the next tick.
class Quotation_GetDateAndCodeTableThread final : public platform::VelkThread {
 public:
  static constexpr const char* kThreadName = "Quotation_GetDateAndCodeTableThread";

  // The source may go away before the thread; it then counts as no market.
  Quotation_GetDateAndCodeTableThread(Quotation_Connection& connection,
                                      Quotation_RequestQueue& queue,
                                      std::weak_ptr<Quotation_CodeTableSource> source);
  ~Quotation_GetDateAndCodeTableThread() override;  // pleaseStop() and join()

 protected:
  void main() override;

 private:
  void request();

  Quotation_Connection& connection_;
  Quotation_RequestQueue& queue_;
  const std::weak_ptr<Quotation_CodeTableSource> source_;
};
