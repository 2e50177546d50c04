/*
 * Builds a two-column grid of captions and values from one table, then fills the values by finding
 * each label through its object name. On load it picks a starting commodity from the session's
 * list, shows its id and name and calls queryTerms; showTerms leads to refreshCommodityInfo, which
 * writes the held record into the labels. The table's label names tie building and filling
 * together, so a name changed in one place must change in the other. The destructor stores the
 * current commodity id, which the next viewDidLoad looks up.
 */
#include "QV_Issue/Controller/Issue_QueryCommodityVC.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "QV_Issue/Tools/Issue_NSUserDefaultsTools.h"
#include "QV_TradeKit/Screens/TradeKit_GuideOverlay.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Screen.h"

namespace {

// Caption text key and value label name of each line, in order.
const std::pair<const char*, const char*> kIssueCommodityLines[] = {
    {"commodityCaptionID", "commodityID"},
    {"commodityCaptionName", "commodityName"},
    {"commodityCaptionPrevClear", "prevClear"},
    {"commodityCaptionCtrtSize", "ctrtSize"},
    {"commodityCaptionSpread", "spread"},
    {"commodityCaptionLimits", "spreadUpAndDown"},
    {"commodityCaptionFeeType", "deliveryCommType"},
    {"commodityCaptionFees", "buyAndSellChangeBail"},
    {"commodityCaptionRegister", "commodity_billRegisterFees"},
    {"commodityCaptionUnRegister", "commodity_billUnRegisterFees"},
    {"commodityCaptionQuantity", "quantity"},
    {"commodityCaptionOQuantity", "oQuantity"},
    {"commodityCaptionDelivery", "deliveryDate"},
    {"commodityCaptionStatus", "commodityStatus"},
};

// The format must take exactly one double; a literal percent sign is written "%%", as in "%.2f%%".
QString issueCommodityC(const char* format, double value) {
  return QString::fromStdString(platform::numtext::formatC(format, value));
}

}  // namespace

// An empty id is skipped, so a screen that found no commodity leaves the remembered one as it was.
// A disposed state skips the store too.
Issue_QueryCommodityVC::~Issue_QueryCommodityVC() {
  if (state_ && !state_->isDisposed() && !currentCommodityID_.empty())
    Issue_NSUserDefaultsTools::setLastCommodityID(currentCommodityID_);
}

void Issue_QueryCommodityVC::loadView() {
  auto* root = new platform::ui::View;
  root->setObjectName(QStringLiteral("issueQueryCommodity"));
  root->setBackgroundColor(QColor(248, 247, 247));
  root->resize(platform::ui::Screen::width(), platform::ui::Screen::height());
  QWidget* content = platform::ui::ScrollView::makeLayoutContent(root);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(10, 10, 10, 10);
  auto* panel = new platform::ui::View(content);
  panel->setObjectName(QStringLiteral("commodityPanel"));
  panel->setBackgroundColor(QColor(255, 255, 255));
  panel->setBorderWidth(1);
  panel->setBorderColor(QColor(201, 200, 200));
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(12, 6, 12, 6);
  int line = 0;
  // The table order is the row order: "commodityID" lands in row 0 and "commodityStatus", the
  // fourteenth entry, in row 13.
  for (const auto& [captionKey, name] : kIssueCommodityLines) {
    auto* caption = new platform::ui::Label(Issue_queryText(captionKey), panel);
    caption->setTextColor(QColor(120, 120, 120));
    caption->setMinimumHeight(30);
    auto* value = new platform::ui::Label(QStringLiteral("--"), panel);
    value->setObjectName(QString::fromLatin1(name));
    value->setTextColor(QColor(51, 51, 51));
    value->setTextAlignment(Qt::AlignRight);
    value->setMinimumHeight(30);
    // This value is two prices joined by '-', so it may need a smaller font to fit. Wrapping the
    // name in a string_view compares characters; comparing two char pointers would compare
    // addresses.
    if (std::string_view(name) == "spreadUpAndDown") value->setAdjustsFontSizeToFitWidth(true);
    grid->addWidget(caption, line, 0);
    grid->addWidget(value, line, 1);
    ++line;
  }
  column->addWidget(panel);
  // The stretch takes the spare height, so the panel keeps to the top instead of spreading its
  // rows.
  column->addStretch(1);
  setView(root);
}

// Gives null until a view is set, as well as for an unknown name, so callers that may run early
// must check the result. Captions get no object name and cannot be found this way.
platform::ui::Label* Issue_QueryCommodityVC::label(const char* name) const {
  QWidget* root = viewIfLoaded();
  return root ? root->findChild<platform::ui::Label*>(QString::fromLatin1(name)) : nullptr;
}

void Issue_QueryCommodityVC::viewDidLoad() {
  TradeKit_CommodityTermsVC::viewDidLoad();
  setTitle(Issue_queryText("commodityInfoQueryTitle"));
  const auto commodities = state_ ? state_->commodities() : nullptr;
  // With no list the labels keep their "--" and queryTerms is not called. The check also makes
  // front() below valid.
  if (!commodities || commodities->list.empty()) return;
  const Issue_CommodityQueryInfo* start = nullptr;
  // The remembered id may be absent from the current list; find then gives null and the first
  // commodity is used. The pointer leads into the list, which the local commodities keeps alive.
  if (const auto remembered = Issue_NSUserDefaultsTools::lastCommodityID()) start = commodities->find(*remembered);
  if (!start) start = &commodities->list.front();
  currentCommodityID_ = start->commodityID.value_or("");
  label("commodityID")->setText(QString::fromStdString(currentCommodityID_));
  label("commodityName")->setText(QString::fromStdString(start->commodityName.value_or("")));
  queryTerms();
}

// Does nothing without a record, so the labels keep what they already show.
void Issue_QueryCommodityVC::refreshCommodityInfo() {
  if (!commodityInfo_) return;
  const Issue_CommodityQueryInfo& c = *commodityInfo_;
  const auto set = [this](const char* name, const QString& text) {
    if (auto* l = label(name)) l->setText(text);
  };
  set("commodityID", QString::fromStdString(c.commodityID.value_or("")));
  set("commodityName", QString::fromStdString(c.commodityName.value_or("")));
  set("prevClear", Issue_formatted(c.prevClear(), 7));
  set("ctrtSize", issueCommodityC("%.2f", c.ctrtSize()));
  set("spread", issueCommodityC("%.2f", c.spread()));
  set("quantity", QString::number(c.quantity()));
  set("oQuantity", QString::number(c.oQuantity()));
  set("spreadUpAndDown", Issue_formatted(c.spreadDown(), 7) + QLatin1Char('-') + Issue_formatted(c.spreadUp(), 7));
  set("deliveryDate", QString::fromStdString(c.deliveryDate.value_or("")));
  // The rates are printed as they are, not multiplied by 100: 0.5 and 0.3 give "0.50%/0.30%" for
  // type 1. Type 2 uses the shortest text of each number, without fixed decimals. Any other type
  // leaves both lines unchanged.
  if (c.commType() == 1) {
    set("deliveryCommType", Issue_queryText("byPercent"));
    set("buyAndSellChangeBail", issueCommodityC("%.2f%%", c.bOpenComm()) + QLatin1Char('/') +
                                    issueCommodityC("%.2f%%", c.sellChangeBail()));
  } else if (c.commType() == 2) {
    set("deliveryCommType", Issue_queryText("byQuantity"));
    set("buyAndSellChangeBail", QString::fromStdString(platform::numtext::shortestText(c.bOpenComm())) +
                                    QLatin1Char('/') +
                                    QString::fromStdString(platform::numtext::shortestText(c.sellChangeBail())));
  }
  if (c.deliveryCommType() == 1 || c.deliveryCommType() == 2) {
    // The bill fees follow deliveryCommType(), while the open and sell fees above follow
    // commType(), so one screen can mix both styles. A fee of 0.5 shows as "0.50%" for 1 and as
    // "0.50" for 2.
    const char* format = c.deliveryCommType() == 1 ? "%.2f%%" : "%.2f";
    set("commodity_billRegisterFees", issueCommodityC(format, c.billRegisterFees()));
    set("commodity_billUnRegisterFees", issueCommodityC(format, c.billUnRegisterFees()));
  }
  static const char* const kStatusKeys[] = {"currentlyValid", "historyOrJiaoshou", "suspendTrade"};
  // The range test guards the array index: the three keys answer to status 0, 1 and 2, in that
  // order. Another status leaves the label as it was.
  if (c.status() >= 0 && c.status() <= 2) set("commodityStatus", Issue_queryText(kStatusKeys[c.status()]));
}
