#pragma once

// The rows of the holding details query: one open position in a short form
// (commodity, floating and holding profit, closing price, quantities and
// prices, the button that unfolds it) and a long form (all that, margin,
// stops with their withdraw buttons, number and time, the buttons of the
// stop-loss and take-profit panel, the market-close panel and the
// quotation). Live values follow the position's commodity's quotation
// through the owning list. The long row holds the panel its screen asks for
// below its own content. Main thread.

#include <QColor>
#include <QPointer>
#include <functional>
#include <optional>
#include <string>

#include "QV_Quote/Controller/MainChildren/Quote_ListTab.h"
#include "QV_Quote/Records/Quote_CommodityRecords.h"
#include "QV_Quote/Records/Quote_QueryRecords.h"
#include "platform/ui/Controls.h"
#include "platform/ui/TableView.h"

// A position's values at a quotation.
struct Quote_DetailsLiveValues {
  double floatProfit = 0;
  double closePrice = 0;
  double holdingProfit = 0;
  double allProfit = 0;
};

class Quote_HoldingDetailsRowCell : public platform::ui::TableViewCell, public Quote_QuotedRow {
 public:
  // The live values of `position` with its commodity (none: all 0) at the
  // quotation's buy and sell prices (0 without a quotation).
  static Quote_DetailsLiveValues liveValues(const Quote_HoldingDetailsInfo& position,
                                            const Quote_CommodityQueryInfo* commodity, double buyPrice,
                                            double sellPrice);
  // Below 0 green, above 0 red, 0 dark grey.
  static QColor signColour(double value);

  // Keeps the position, fills the labels and computes the live values.
  virtual void matchData(const Quote_HoldingDetailsInfo& position);
  // Recomputes the live values from the module's commodities and quotations.
  void handleData();
  const Quote_HoldingDetailsInfo& holdingDetailsInfo() const { return info_; }
  platform::ui::Label* label(const char* name) const;

  std::string quotedCommodity() const override { return info_.commodityID.value_or(""); }
  void changePriceView() override { handleData(); }

 protected:
  Quote_HoldingDetailsRowCell(const char* identifier, Quote_ListTab& tab);
  // A caption `captionWidth` wide and its value label `name` at (x, y),
  // `width` wide in all.
  platform::ui::Label* captioned(const char* name, const char* captionKey, int x, int y, int width,
                                 int captionWidth = 62);
  // The top line and the four lines both forms show.
  void buildCommon();

  Quote_ListTab& tab_;
  Quote_HoldingDetailsInfo info_;

 private:
  platform::ui::ImageView* side_ = nullptr;
};

class Quote_HoldingDetailsQueryShortCell : public Quote_HoldingDetailsRowCell {
 public:
  static constexpr int kHeight = 150;
  explicit Quote_HoldingDetailsQueryShortCell(Quote_ListTab& tab);

  std::function<void()> onChangeLong;
  platform::ui::Button* changeLongBtn = nullptr;
};

class Quote_HoldingDetailsQueryLongCell : public Quote_HoldingDetailsRowCell {
 public:
  static constexpr int kHeight = 280;
  static constexpr int kPanelHeight = 140;  // a panel below the content
  explicit Quote_HoldingDetailsQueryLongCell(Quote_ListTab& tab);

  void matchData(const Quote_HoldingDetailsInfo& position) override;
  // The stop-loss and take-profit panel, or the market-close panel, below the row.
  void initZhiYingZhiSunView();
  void initShiJiaPingCangView();
  void removeOrderView();
  QWidget* orderView() const { return orderView_; }
  // The widths of the withdraw buttons (0 when there is no such stop).
  int chexiaozhisunWidth() const;
  int chexiaozhiyingWidth() const;

  std::function<void()> onChangeShort, onZhiSunZhiYing, onShiJiaPingCang, onCheXiaoZhiSun, onCheXiaoZhiYing,
      onHangQing;
  platform::ui::Button* changeShortBtn = nullptr;
  platform::ui::Button* zhiSunZhiYingBtn = nullptr;
  platform::ui::Button* shiJiaPingCangBtn = nullptr;
  platform::ui::Button* cheXiaoZhiSunBtn = nullptr;
  platform::ui::Button* cheXiaoZhiYingBtn = nullptr;
  platform::ui::Button* hangQingBtn = nullptr;

 private:
  QPointer<QWidget> orderView_;
};
