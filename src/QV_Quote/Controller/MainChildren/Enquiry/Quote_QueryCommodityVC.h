#pragma once

// The commodity information query: one commodity's trading parameters from
// "commodity_query" (identity, status, contract size, the lots of one order,
// the position limit, fee, margin and deferral terms with the first two
// deferral tiers). The commodity comes from the picker under its field or
// from the search; the last one asked is remembered per trader and market
// and asked again on the next visit (else the trading screen's commodity).
// A value the record lacks, or a code the screen does not know, shows "--".
// A reply without a record goes to the error tool whatever its code, and
// nothing changes. Main thread.

#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "QV_Quote/Controller/Quote_BaseVC.h"
#include "QV_Quote/Records/Quote_CommodityRecords.h"
#include "QV_TradeKit/Screens/TradeKit_QueryListVC.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Pickers.h"
#include "platform/ui/TextInput.h"

class Quote_MemoryData;

class Quote_QueryCommodityVC : public Quote_BaseVC,
                               public platform::ui::PickerDataSource,
                               public platform::ui::PickerDelegate {
 public:
  Quote_QueryCommodityVC();
  ~Quote_QueryCommodityVC() override;

  // Asks the current commodity.
  void queryHoldingCommodityData();
  // The search button: a pick is asked and remembered; none changes nothing.
  void searchCommodity();
  void didChooseCommodity(const std::optional<Quote_CommodityQueryInfo>& commodity);
  // The picker's row `row` taken (its field's editing ended).
  void takePickerRow(int row);
  void refreshCommodityInfo();

  // The text without trailing zeros (and without a point left bare); "0"
  // for zeros only or an empty text.
  static QString changeFloat(const QString& text);
  // The values of one record, by label name.
  struct Line {
    const char* name;
    QString text;
  };
  static std::vector<Line> linesOf(const Quote_CommodityQueryInfo& c);

  const std::string& currentCommodityID() const { return currentCommodityID_; }
  const std::optional<Quote_CommodityQueryInfo>& commodityInfo() const { return commodityInfo_; }
  QString value(const char* name) const;
  platform::ui::TextField* commodityTF() const { return commodityTF_; }

  int numberOfComponents(platform::ui::Picker&) override { return 1; }
  int numberOfRows(platform::ui::Picker&, int) override;
  QString titleForRow(platform::ui::Picker&, int row, int) override;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

 private:
  std::shared_ptr<Quote_MemoryData> state_;
  std::string currentCommodityID_;
  std::optional<Quote_CommodityQueryInfo> commodityInfo_;
  std::unique_ptr<TradeKit_CaptionValueTable> table_;
  platform::ui::TextField* commodityTF_ = nullptr;
  platform::ui::Picker* commodityInfoPickerView_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
