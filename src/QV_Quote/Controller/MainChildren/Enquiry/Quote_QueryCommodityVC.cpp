/*
 * Shows the terms of one commodity as three panels of captioned values under a picker field. The
 * panel table fixes the lines and their order, and linesOf turns a commodity record into texts
 * under the same value names, which refreshCommodityInfo writes into the view. viewDidLoad chooses
 * the first commodity to query, and later choices come from the picker, whose rows are read afresh
 * from the shared commodity list. The value names are the link between the two halves, so a line
 * added to the panels needs its match in linesOf.
 */
#include "QV_Quote/Controller/MainChildren/Enquiry/Quote_QueryCommodityVC.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "QV_Quote/Controller/Quote_SearchViewController.h"
#include "QV_Quote/State/Quote_MemoryData.h"
#include "QV_Quote/Tools/Quote_NSUserDefaultsTools.h"
#include "QV_Quote/Tools/Quote_ProcessErrorTool.h"
#include "QV_TradeKit/Screens/TradeKit_GuideOverlay.h"
#include "QV_TradeKit/Screens/TradeKit_QuerySupport.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/Screen.h"

namespace {

// Caption key and value name of each line, in the panels' order.
const std::vector<std::vector<std::pair<const char*, const char*>>> kQuoteCommodityPanels = {
    {{"commodityCaptionID", "commodityID"},
     {"commodityCaptionName", "commodityName"},
     {"commodityCaptionStatus", "status"},
     {"commodityCaptionCtrtSize", "ctrtSize"},
     {"commodityCaptionOrderRange", "pMinToMaxOrder"},
     {"commodityCaptionMaxHolding", "maxHolding"}},
    {{"commodityCaptionCommType", "commType"},
     {"commodityCaptionFee", "feeCoefficient"},
     {"commodityCaptionFeeCharge", "feeCharge"},
     {"commodityCaptionMarginType", "marginType"},
     {"commodityCaptionMarginValue", "marginValue"}},
    {{"commodityCaptionDeferType", "deferAmountType"},
     {"commodityCaptionStepOne", "stepOne"},
     {"commodityCaptionYanOne", "yanOne"},
     {"commodityCaptionStepTwo", "stepTwo"},
     {"commodityCaptionYanTwo", "yanTwo"}},
};

QString quoteC(const char* format, double value) { return QString::fromStdString(platform::numtext::formatC(format, value)); }

// Types other than 1 and 2 give an empty text, which linesOf shows as dashes.
QString quoteByType(std::int16_t type) {
  if (type == 1) return Quote_text("byPercent");
  if (type == 2) return Quote_text("byQuantity");
  return {};
}

}  // namespace

void Quote_CommodityTermsTraits::presentSearch(platform::ui::ViewController& screen,
                                               std::function<void(const std::optional<Record>&)> finish) {
  Quote_presentCommoditySearch(screen, std::move(finish));
}

// Drops trailing zeros and then a bare point: "0.050000" becomes "0.05" and "3.000000" becomes
// "3". The text must have a decimal part, as "%f" gives it, because "100" would shrink to "1".
QString Quote_QueryCommodityVC::changeFloat(const QString& text) {
  QString kept = text;
  while (kept.endsWith(QLatin1Char('0'))) kept.chop(1);
  if (kept.endsWith(QLatin1Char('.'))) kept.chop(1);
  return kept.isEmpty() ? QStringLiteral("0") : kept;
}

// Works from the record alone and returns every line each time, with dashes where a value is
// missing or its code is out of range. Writing the whole result therefore leaves nothing of the
// commodity shown before.
std::vector<Quote_QueryCommodityVC::Line> Quote_QueryCommodityVC::linesOf(const Quote_CommodityQueryInfo& c) {
  const QString dashes = QStringLiteral("--");
  const auto orDashes = [&](const QString& text) { return text.isEmpty() ? dashes : text; };
  std::vector<Line> lines;
  lines.push_back({"commodityID", orDashes(QString::fromStdString(c.commodityID.value_or("")))});
  lines.push_back({"commodityName", orDashes(QString::fromStdString(c.commodityName.value_or("")))});
  static const char* const kStatus[] = {"编辑中", "上市", "退市"};
  // The code is an index from 0 into the table, so the bounds are tested before it is used.
  lines.push_back({"status", c.status() >= 0 && c.status() <= 2 ? QString::fromUtf8(kStatus[c.status()]) : dashes});
  // The unit follows the number directly, so a size of 10 reads "10.00" and then the unit.
  lines.push_back({"ctrtSize", quoteC("%.2f", c.ctrtSize()) + QString::fromStdString(c.commodityUnit.value_or(""))});
  lines.push_back({"pMinToMaxOrder", QStringLiteral("%1-%2").arg(c.pMinOrder()).arg(c.pMaxOrder())});
  lines.push_back({"maxHolding", QString::number(c.maxHolding())});
  // The coefficient is a percentage or an amount per quantity depending on the type. With an
  // unknown type the number could not be read correctly, so dashes replace it.
  const bool feeKnown = c.commType() == 1 || c.commType() == 2;
  lines.push_back({"commType", c.commType() == 1   ? QStringLiteral("按百分比")
                               : c.commType() == 2 ? QStringLiteral("按交易数量")
                                                   : dashes});
  // Six decimals are formatted and the idle zeros cut: 0.0008 passes through "0.000800" and comes
  // out as "0.0008".
  lines.push_back({"feeCoefficient", feeKnown ? changeFloat(quoteC("%f", c.feeCoefficient())) : dashes});
  static const char* const kCharge[] = {"单边建仓", "单边平仓", "双边建平", "隔夜建平"};
  // These codes start at 1, unlike the status codes, hence the shift: 1 takes the first text and 4
  // the last.
  lines.push_back({"feeCharge", c.feeCharge() >= 1 && c.feeCharge() <= 4 ? QString::fromUtf8(kCharge[c.feeCharge() - 1])
                                                                          : dashes});
  lines.push_back({"marginType", orDashes(quoteByType(c.marginType()))});
  // The same rule as for the fee: a margin value is shown only when its type says how to read it.
  const bool marginKnown = c.marginType() == 1 || c.marginType() == 2;
  lines.push_back(
      {"marginValue", marginKnown ? QString::fromStdString(platform::numtext::shortestText(c.marginValue())) : dashes});
  lines.push_back({"deferAmountType", orDashes(quoteByType(c.deferAmountType()))});
  // Both the list and the array inside it may be absent, and either gap gives null. The pointer
  // looks into the record, so it holds only while c does.
  const auto* tiers =
      c.deferAmountList && c.deferAmountList->deferAmountArray ? &*c.deferAmountList->deferAmountArray : nullptr;
  const char* const stepNames[] = {"stepOne", "stepTwo"};
  const char* const yanNames[] = {"yanOne", "yanTwo"};
  // Runs for both tiers whatever the record holds, so a commodity with one tier gets dashes in the
  // second; tiers past the second are not shown.
  for (std::size_t i = 0; i < 2; ++i) {
    if (tiers && i < tiers->size()) {
      const auto& tier = (*tiers)[i];
      lines.push_back({stepNames[i], QStringLiteral("%1%2%3%4")
                                         .arg(tier.steplow())
                                         .arg(Quote_text("zhi"))
                                         .arg(tier.stepValue())
                                         .arg(Quote_text("day"))});
      lines.push_back({yanNames[i], changeFloat(quoteC("%f", tier.yanValue()))});
    } else {
      lines.push_back({stepNames[i], dashes});
      lines.push_back({yanNames[i], dashes});
    }
  }
  return lines;
}

// Builds the table from the panel list and puts the picker field above it. The picker is made here
// but gets its data source and delegate in viewDidLoad.
void Quote_QueryCommodityVC::loadView() {
  auto* root = new platform::ui::View;
  root->setObjectName(QStringLiteral("quoteQueryCommodity"));
  root->setBackgroundColor(QColor(248, 247, 247));
  root->resize(platform::ui::Screen::width(), platform::ui::Screen::height());
  std::vector<TradeKit_CaptionValueTable::Panel> panels;
  for (const auto& lines : kQuoteCommodityPanels) {
    panels.emplace_back();
    for (const auto& [caption, name] : lines) panels.back().push_back({Quote_text(caption), name});
  }
  table_ = std::make_unique<TradeKit_CaptionValueTable>(root, panels, QColor(203, 204, 204));
  // Dashes stand in each line until the first terms arrive.
  for (const auto& lines : kQuoteCommodityPanels)
    for (const auto& line : lines) table_->setValue(line.second, QStringLiteral("--"));
  // The commodity field over the panels; its input view is the picker.
  auto* bar = new platform::ui::View(table_->content());
  bar->setObjectName(QStringLiteral("commodityBar"));
  bar->setBackgroundColor(Qt::white);
  bar->setBorderWidth(1);
  bar->setBorderColor(kQuote_Grey);
  bar->setCornerRadius(3);
  bar->setMinimumHeight(40);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(8, 4, 8, 4);
  commodityTF_ = new platform::ui::TextField(bar);
  commodityTF_->setObjectName(QStringLiteral("commodityTF"));
  commodityTF_->setBorderStyle(platform::ui::TextField::BorderStyle::None);
  // The text is picked rather than typed, so no caret is shown.
  commodityTF_->setCaretHidden(true);
  commodityTF_->setPlaceholder(Quote_text("commodityPick"));
  row->addWidget(commodityTF_, 1);
  // The bar is already a child of the table's content; inserting it at index 0 of the column puts
  // it above the panels.
  if (auto* column = qobject_cast<QVBoxLayout*>(table_->content()->layout())) column->insertWidget(0, bar);
  commodityInfoPickerView_ = new platform::ui::Picker(root);
  commodityInfoPickerView_->setObjectName(QStringLiteral("commodityInfoPickerView"));
  commodityInfoPickerView_->hide();
  setView(root);
}

void Quote_QueryCommodityVC::viewDidLoad() {
  TradeKit_CommodityTermsVC::viewDidLoad();
  setLogoTitle(Quote_text("commodityInfoQueryTitle"));
  // Without a commodity list there is nothing to choose from, so no query is sent and the dashes
  // stay.
  const auto commodities = state_ ? state_->commodities() : nullptr;
  if (commodities && !commodities->list.empty()) {
    // The remembered commodity comes first, then the one current in the module, then the head of
    // the list, which exists because the list was found not empty.
    if (const auto remembered = Quote_NSUserDefaultsTools::lastCommodityID()) {
      currentCommodityID_ = *remembered;
    } else if (const auto current = state_->commodityInfo()) {
      currentCommodityID_ = current->commodityID.value_or("");
    } else {
      currentCommodityID_ = commodities->list.front().commodityID.value_or("");
    }
    queryTerms();
  }
  addToolbarToKeyboard();
  commodityInfoPickerView_->setDataSource(this);
  commodityInfoPickerView_->setDelegate(this);
  commodityTF_->setInputView(commodityInfoPickerView_);
  // Opens the picker on the commodity now shown, using the list's index from ID to row. An ID not
  // in the list leaves the picker where it was.
  commodityTF_->addAction(platform::ui::TextFieldEvent::EditingDidBegin, [this](platform::ui::TextField& field) {
    adaptKeyboardHeightByTextField(&field);
    const auto list = state_ ? state_->commodities() : nullptr;
    if (!list) return;
    const auto found = list->index.find(currentCommodityID_);
    if (found != list->index.end()) commodityInfoPickerView_->selectRow(int(found->second));
  });
  // The row is taken when editing ends, not while the wheel turns, so passing over rows chooses
  // nothing.
  commodityTF_->addAction(platform::ui::TextFieldEvent::EditingDidEnd, [this](platform::ui::TextField&) {
    recoverViewFrame();
    takePickerRow(commodityInfoPickerView_->selectedRow());
  });
  // Return takes the picked commodity and closes the picker, as its 确定 does.
  commodityTF_->addAction(platform::ui::TextFieldEvent::EditingDidEndOnExit, [](platform::ui::TextField&) {});
}

// The list is fetched on each call and may be missing, which counts as no rows.
int Quote_QueryCommodityVC::numberOfRows(platform::ui::Picker&, int) {
  const auto list = state_ ? state_->commodities() : nullptr;
  return list ? int(list->list.size()) : 0;
}

QString Quote_QueryCommodityVC::titleForRow(platform::ui::Picker&, int row, int) {
  const auto list = state_ ? state_->commodities() : nullptr;
  // The row is tested against the list as it is now, which need not be the one the picker counted.
  if (!list || row < 0 || std::size_t(row) >= list->list.size()) return {};
  return QString::fromStdString(list->list[std::size_t(row)].commodityName.value_or(""));
}

void Quote_QueryCommodityVC::takePickerRow(int row) {
  const auto list = state_ ? state_->commodities() : nullptr;
  // An empty list has no row to take: nothing happens.
  if (!list || row < 0 || std::size_t(row) >= list->list.size()) return;
  chooseCommodity(list->list[std::size_t(row)].commodityID.value_or(""));
}

// Needs commodityInfo_ to be set, as the name is read from it without a test.
void Quote_QueryCommodityVC::showTerms() {
  commodityTF_->setText(QString::fromStdString(commodityInfo_->commodityName.value_or("")));
  refreshCommodityInfo();
}

void Quote_QueryCommodityVC::refreshCommodityInfo() {
  if (!commodityInfo_ || !table_) return;
  for (const Line& line : linesOf(*commodityInfo_)) table_->setValue(line.name, line.text);
}

// Gives an empty text before loadView has made the table.
QString Quote_QueryCommodityVC::value(const char* name) const { return table_ ? table_->value(name) : QString(); }
