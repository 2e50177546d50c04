#pragma once

// The firm funds screen: the trader's account from "firm_info" in one framed
// panel of fifteen values. While it is shown the firm poll
// (Quote_FirmQueryThread) asks at once and then every 10 s; each accepted
// reply rewrites every value, a refusal or a failure goes to the module's
// error tool (one alert at a time: a poll failing again while it shows adds
// none) and the values stay. The poll ends when the screen disappears or
// goes, or with the module's state. Main thread.

#include <QString>
#include <memory>
#include <optional>

#include "HttpTrade/Communicate/ProtocolGetReponseVO.h"
#include "QV_Quote/Controller/Quote_BaseVC.h"
#include "QV_Quote/Records/Quote_AccountRecords.h"
#include "QV_TradeKit/Screens/TradeKit_QueryListVC.h"
#include "QV_TradeKit/Thread/TradeKit_TickThread.h"

class Quote_FirmInfoVC : public Quote_BaseVC {
 public:
  Quote_FirmInfoVC();
  ~Quote_FirmInfoVC() override;

  // A reply of the poll (main thread).
  void didReceiveResponseVO(const std::shared_ptr<ResponseVO>& response);
  void didFailWithError(const VelkError& error);
  // Fills the values from the reply's first record (none: nothing changes).
  void reloadFirmInfoWith(const Quote_FirmInfoResponseVO& reply);

  // The shown value of `name` ("fundRisk", "currentFL"...).
  QString value(const char* name) const;
  QColor valueColour(const char* name) const;
  const std::shared_ptr<TradeKit_TickThread>& thread() const { return thread_; }

  // The texts of the values of one record, by label name, in the order they are set.
  struct Line {
    const char* name;
    QString text;
  };
  static std::vector<Line> linesOf(const Quote_FirmInfo& firm);
  // The floating profit's colour: below 0 green, above 0 red, 0 dark grey.
  static QColor floatingColour(double value);

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

 private:
  class Receiver;
  void stopPoll();
  std::shared_ptr<Receiver> receiver_;
  std::shared_ptr<TradeKit_TickThread> thread_;
  std::unique_ptr<TradeKit_CaptionValueTable> table_;
};
