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
#include "QV_Quote/State/Quote_MemoryData.h"
#include "QV_Quote/Tools/Quote_NSUserDefaultsTools.h"
#include "QV_Quote/Tools/Quote_ProcessErrorTool.h"
#include "QV_TradeKit/Screens/TradeKit_CommodityTermsVC.h"
#include "QV_TradeKit/Screens/TradeKit_QueryListVC.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Pickers.h"
#include "platform/ui/TextInput.h"

// The quote module's binding of the kit's commodity terms screen.
struct Quote_CommodityTermsTraits {
  using Base = Quote_BaseVC;
  using State = Quote_MemoryData;
  using Record = Quote_CommodityQueryInfo;
  using Request = Quote_CommodityQueryRequestVO;
  using Reply = Quote_CommodityQueryResponseVO;
  using Defaults = Quote_NSUserDefaultsTools;
  static constexpr const char* kQueryName = "Quote_QueryCommodityVC";
  static constexpr const char* kGuideViewName = "guideView";
  static constexpr bool kRefuseWithoutRecord = true;
  static const TradeKit_ErrorTool& tool() { return Quote_ProcessErrorTool::tool(); }
  static QString text(const char* key) { return Quote_text(key); }
  static void presentSearch(platform::ui::ViewController& screen,
                            std::function<void(const std::optional<Record>&)> finish);
};

class Quote_QueryCommodityVC : public TradeKit_CommodityTermsVC<Quote_CommodityTermsTraits>,
                               public platform::ui::PickerDataSource,
                               public platform::ui::PickerDelegate {
 public:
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

  QString value(const char* name) const;
  platform::ui::TextField* commodityTF() const { return commodityTF_; }

  int numberOfComponents(platform::ui::Picker&) override { return 1; }
  int numberOfRows(platform::ui::Picker&, int) override;
  QString titleForRow(platform::ui::Picker&, int row, int) override;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void showTerms() override;

 private:
  std::unique_ptr<TradeKit_CaptionValueTable> table_;
  platform::ui::TextField* commodityTF_ = nullptr;
  platform::ui::Picker* commodityInfoPickerView_ = nullptr;
};
