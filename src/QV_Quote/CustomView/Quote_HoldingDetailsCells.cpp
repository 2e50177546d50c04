/*
 * Lays out and refreshes the rows that show one open position, in a short and a long form over a
 * common base. Each form's constructor calls buildCommon, which creates the shared labels and then
 * registers the row with its tab for quotations. matchData stores the position, writes the labels
 * and runs handleData for the four figures that move with the market; a later quotation reaches
 * the row through changePriceView and repeats just handleData. Labels are fetched by name on each
 * update, so the names used while building and while filling must agree.
 */
#include "QV_Quote/CustomView/Quote_HoldingDetailsCells.h"

#include "QV_Quote/CustomView/Quote_CellParts.h"
#include "QV_Quote/CustomView/Quote_TradeCells.h"
#include "QV_Quote/State/Quote_MemoryData.h"
#include "QV_Quote/Tools/Quote_CalHoldingFloatPAndLTool.h"
#include "platform/ui/Screen.h"

using namespace quote_parts;

namespace {

const QColor kDetailsCaption(120, 120, 120);
int detailsRowWidth() { return platform::ui::Screen::width(); }
QString twoDecimals(double value) { return QString::asprintf("%.2f", value); }
// Exactly 0 stands for no stop, the same test that hides the withdraw buttons; 0.001 is not 0 and
// prints as 0.00.
QString orDashes(double value) { return value == 0 ? QStringLiteral("--") : twoDecimals(value); }

}  // namespace

// ---- Quote_HoldingDetailsRowCell ----------------------------------------------

Quote_HoldingDetailsRowCell::Quote_HoldingDetailsRowCell(const char* identifier, Quote_ListTab& tab)
    : TableViewCell(QString::fromLatin1(identifier)), tab_(tab) {
  setSelectionStyle(SelectionStyle::None);
}

// The side decides both the sign and the closing price. With contract size 10, quantity 2, price()
// 100 and holdingPrice() 102, a buy has a holding profit of (102 - 100) * 10 * 2 = 40 and closes
// at the sell price; a sell has (100 - 102) * 10 * 2 = -40 and closes at the buy price.
Quote_DetailsLiveValues Quote_HoldingDetailsRowCell::liveValues(const Quote_HoldingDetailsInfo& p,
                                                                const Quote_CommodityQueryInfo* commodity,
                                                                double buyPrice, double sellPrice) {
  Quote_DetailsLiveValues v;
  // Without a contract size no profit can be scaled, so the struct's zero defaults are returned.
  if (!commodity) return v;
  const double unit = commodity->ctrtSize();
  const double n = double(p.holdingQuantity());
  if (p.isBuySell()) {
    v.holdingProfit = (p.holdingPrice() - p.price()) * unit * n;
    v.floatProfit = Quote_CalHoldingFloatPAndLTool::calBuyingFloatPAndL(sellPrice, p.holdingPrice(), unit, n);
    v.closePrice = sellPrice;
  } else {
    v.holdingProfit = (p.price() - p.holdingPrice()) * unit * n;
    // The holding price goes first and the market price second here, the reverse of the buying
    // call.
    v.floatProfit = Quote_CalHoldingFloatPAndLTool::calSellingFloatPAndL(p.holdingPrice(), buyPrice, unit, n);
    v.closePrice = buyPrice;
  }
  v.allProfit = v.floatProfit + v.holdingProfit;
  return v;
}

QColor Quote_HoldingDetailsRowCell::signColour(double value) {
  if (value < 0) return QColor(0, 153, 0);
  if (value > 0) return QColor(233, 48, 56);
  return QColor(51, 51, 51);
}

platform::ui::Label* Quote_HoldingDetailsRowCell::label(const char* name) const {
  // Gives null for an unknown name, and the callers use the result unchecked, so ask just for
  // names that this form's constructor has created.
  return contentView()->findChild<platform::ui::Label*>(QString::fromLatin1(name));
}

platform::ui::Label* Quote_HoldingDetailsRowCell::captioned(const char* name, const char* captionKey, int x, int y,
                                                            int width, int captionWidth) {
  QWidget* c = contentView();
  // The suffix keeps the caption's name apart from the value's, so a lookup of the plain name
  // finds the label to fill.
  quote_parts::label(c, (std::string(name) + "Caption").c_str(), {x, y, captionWidth, 22}, Quote_text(captionKey), 13,
                     kDetailsCaption);
  // With width 177 and a caption of 62 the value is 177 - 62 - 4 = 111 wide; the 4 is the gap
  // before the next column.
  auto* value = quote_parts::label(c, name, {x + captionWidth, y, width - captionWidth - 4, 22}, {}, 13);
  value->setAdjustsFontSizeToFitWidth(true);
  return value;
}

void Quote_HoldingDetailsRowCell::buildCommon() {
  QWidget* c = contentView();
  const int w = detailsRowWidth();
  // Two columns between side margins of 10: a screen 375 wide gives half = 177, and the right
  // column starts at 187.
  const int half = (w - 20) / 2;
  side_ = sideMark(c, {10, 8, 18, 18});
  quote_parts::label(c, "commodityName", {32, 6, half - 24, 22}, {}, 15);
  quote_parts::label(c, "commodityID", {10 + half, 6, half - 70, 22}, {}, 13, kDetailsCaption, Qt::AlignRight);
  captioned("floatProfit", "detailsFloatProfit", 10, 34, half);
  captioned("pingcangPrice", "detailsClosePrice", 10 + half, 34, half);
  captioned("holdingQuantity", "detailsHoldingQuantity", 10, 58, half);
  captioned("holdingProfit", "detailsHoldingProfit", 10 + half, 58, half);
  captioned("allProfit", "detailsAllProfit", 10, 82, half);
  captioned("jiancangNO", "detailsOpenQuantity", 10 + half, 82, half);
  captioned("jiancangPrice", "detailsOpenPrice", 10, 106, half);
  captioned("holdingPrice", "detailsHoldingPrice", 10 + half, 106, half);
  // Registration comes last because a quotation leads to handleData, which needs the labels above
  // to exist.
  tab_.followQuotes(this, this);
}

void Quote_HoldingDetailsRowCell::matchData(const Quote_HoldingDetailsInfo& position) {
  // Stored before anything else, since handleData and quotedCommodity read info_ and not the
  // argument.
  info_ = position;
  setSide(side_, position.isBuySell());
  const std::string code = position.commodityID.value_or("");
  const auto& state = tab_.state();
  label("commodityName")->setText(QString::fromStdString(state ? state->getCommodityNameWith(code).value_or("") : ""));
  label("commodityID")->setText(QString::fromStdString(code));
  handleData();
  label("holdingQuantity")->setText(QString::number(position.holdingQuantity()));
  label("jiancangNO")->setText(QString::number(position.openQuantity()));
  label("jiancangPrice")->setText(twoDecimals(position.price()));
  label("holdingPrice")->setText(twoDecimals(position.holdingPrice()));
}

void Quote_HoldingDetailsRowCell::handleData() {
  const auto& state = tab_.state();
  const std::string code = info_.commodityID.value_or("");
  const auto commodities = state ? state->commodities() : nullptr;
  const Quote_CommodityQueryInfo* commodity = commodities ? commodities->find(code) : nullptr;
  // The quotation is looked up only for a known commodity, because liveValues ignores the prices
  // without one.
  const auto quote = state && commodity ? state->quotationInfoDic().find(code) : std::nullopt;
  const Quote_DetailsLiveValues v =
      liveValues(info_, commodity, quote ? quote->buyPrice : 0, quote ? quote->sellPrice : 0);
  const auto show = [this](const char* name, double value, bool coloured) {
    auto* l = label(name);
    l->setText(twoDecimals(value));
    // The colour follows the unrounded value, so 0.004 prints as 0.00 in red.
    if (coloured) l->setTextColor(signColour(value));
  };
  show("floatProfit", v.floatProfit, true);
  show("pingcangPrice", v.closePrice, false);
  show("holdingProfit", v.holdingProfit, true);
  show("allProfit", v.allProfit, true);
}

// ---- Quote_HoldingDetailsQueryShortCell ---------------------------------------

Quote_HoldingDetailsQueryShortCell::Quote_HoldingDetailsQueryShortCell(Quote_ListTab& tab)
    : Quote_HoldingDetailsRowCell("Quote_HoldingDetailsQueryShortCell", tab) {
  buildCommon();
  const int w = detailsRowWidth();
  changeLongBtn = outlined(contentView(), "changeLongBtn", Quote_text("detailsMore"), {w - 58, 6, 48, 24}, kQuote_Red,
                           [this] {
                             if (onChangeLong) onChangeLong();
                           });
}

// ---- Quote_HoldingDetailsQueryLongCell ----------------------------------------

Quote_HoldingDetailsQueryLongCell::Quote_HoldingDetailsQueryLongCell(Quote_ListTab& tab)
    : Quote_HoldingDetailsRowCell("Quote_HoldingDetailsQueryLongCell", tab) {
  buildCommon();
  QWidget* c = contentView();
  const int w = detailsRowWidth();
  const int half = (w - 20) / 2;
  const auto fire = [](std::function<void()>& action) {
    // Refers to the member callback itself and not to a copy, so a callback assigned after
    // construction is the one that runs. An unset one does nothing.
    return [&action] {
      if (action) action();
    };
  };
  changeShortBtn = outlined(c, "changeShortBtn", Quote_text("detailsLess"), {w - 58, 6, 48, 24}, kQuote_Red,
                            fire(onChangeShort));
  captioned("bail", "detailsBail", 10, 130, half);
  captioned("holdingID", "detailsHoldingID", 10 + half, 130, half);
  // The row gives up 52 for the withdraw button. With half = 177 the value spans 54 to 131, and
  // the button 135 to 183, just short of the right column at 187.
  captioned("stopLoss", "detailsStopLoss", 10, 154, half - 52, 44);
  cheXiaoZhiSunBtn = outlined(c, "cheXiaoZhiSunBtn", Quote_text("withdrawStop"), {10 + half - 52, 155, 48, 20},
                              kQuote_Blue, fire(onCheXiaoZhiSun));
  captioned("stopProfit", "detailsStopProfit", 10 + half, 154, half - 52, 44);
  cheXiaoZhiYingBtn = outlined(c, "cheXiaoZhiYingBtn", Quote_text("withdrawStop"), {w - 10 - 52, 155, 48, 20},
                               kQuote_Blue, fire(onCheXiaoZhiYing));
  captioned("orderTime", "detailsOrderTime", 10, 178, w - 20);
  // Three equal buttons with gaps of 10: at width 375 each is 111 wide, starting at 10, 131 and
  // 252.
  const int third = (w - 40) / 3;
  zhiSunZhiYingBtn = outlined(c, "zhiSunZhiYingBtn", Quote_text("setStopsButton"), {10, 214, third, 30}, kQuote_Red,
                              fire(onZhiSunZhiYing));
  shiJiaPingCangBtn = outlined(c, "shiJiaPingCangBtn", Quote_text("shiJiaPingCang"), {20 + third, 214, third, 30},
                               kQuote_Red, fire(onShiJiaPingCang));
  hangQingBtn = outlined(c, "hangQingBtn", Quote_text("quoteChart"), {30 + 2 * third, 214, third, 30}, kQuote_Red,
                         fire(onHangQing));
}

void Quote_HoldingDetailsQueryLongCell::matchData(const Quote_HoldingDetailsInfo& position) {
  Quote_HoldingDetailsRowCell::matchData(position);
  label("bail")->setText(twoDecimals(position.bail()));
  label("stopLoss")->setText(orDashes(position.stopLoss()));
  label("stopProfit")->setText(orDashes(position.stopProfit()));
  label("holdingID")->setText(QString::fromStdString(position.holdingID.value_or("")));
  label("orderTime")->setText(QString::fromStdString(position.orderTime.value_or("")));
  // Set on every fill, in both directions, because a reused row may have hidden the button for its
  // earlier position.
  cheXiaoZhiSunBtn->setVisible(position.stopLoss() != 0);
  cheXiaoZhiYingBtn->setVisible(position.stopProfit() != 0);
}

int Quote_HoldingDetailsQueryLongCell::chexiaozhisunWidth() const {
  // isVisibleTo asks whether the button itself was hidden inside the row; isVisible would also be
  // false while the row is not on screen, and the width would wrongly be 0.
  return cheXiaoZhiSunBtn->isVisibleTo(contentView()) ? cheXiaoZhiSunBtn->width() : 0;
}

int Quote_HoldingDetailsQueryLongCell::chexiaozhiyingWidth() const {
  return cheXiaoZhiYingBtn->isVisibleTo(contentView()) ? cheXiaoZhiYingBtn->width() : 0;
}

void Quote_HoldingDetailsQueryLongCell::removeOrderView() {
  // The QPointer turns null when the panel is destroyed, so a second call does nothing and no
  // reset is needed.
  if (orderView_) delete orderView_.data();
}

void Quote_HoldingDetailsQueryLongCell::initZhiYingZhiSunView() {
  removeOrderView();
  // The panel is built from info_, so matchData has to come first. The content view is its parent
  // and destroys it with the row.
  auto* panel = new Quote_ZDPC_OrderView(tab_, info_, contentView());
  // Starts where the content ends, so the row needs 280 + 140 = 420 of height to show all of it.
  panel->setGeometry(0, kHeight, detailsRowWidth(), kPanelHeight);
  panel->show();
  orderView_ = panel;
}

void Quote_HoldingDetailsQueryLongCell::initShiJiaPingCangView() {
  removeOrderView();
  // Shares orderView_ with the stop panel, so opening either one replaces the other.
  auto* panel = new Quote_SJPC_OrderView(tab_, info_, contentView());
  panel->setGeometry(0, kHeight, detailsRowWidth(), kPanelHeight);
  panel->show();
  orderView_ = panel;
}
