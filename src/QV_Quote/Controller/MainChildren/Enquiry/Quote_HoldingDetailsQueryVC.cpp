/*
 * Asks for the trader's open positions and shows one table section per position, so a section
 * number is also an index into dataArray_. The commodity filter lives in currentCommodityID_; the
 * picker and the search both set it, refresh the field's text and ask again. Accepted replies go
 * through setPositions, which sorts, filters and redraws. The long row is remembered by section
 * and its open panel by holding number, and the cell and height code read the two together.
 * Withdrawing a stop goes from the row through a confirmation to submitStop, and success asks for
 * the list again.
 */
#include "QV_Quote/Controller/MainChildren/Enquiry/Quote_HoldingDetailsQueryVC.h"

#include <algorithm>

#include "QV_Quote/Controller/Quote_SearchViewController.h"
#include "QV_Quote/CustomView/Quote_CellParts.h"
#include "QV_TradeKit/Screens/TradeKit_QuerySupport.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"

namespace {

// Treated as an accepted answer, so a reply without rows empties the list instead of leaving the
// former positions on screen.
constexpr std::int64_t kDetailsNothingToList = -202;

}  // namespace

Quote_HoldingDetailsQueryVC::Quote_HoldingDetailsQueryVC() {
  // Row 0 is there even when the market's commodities are not, so front() can be used without a
  // check. Its commodityID is not filled in here, and the request turns a missing ID into an empty
  // text. The list is copied now and does not follow later changes.
  Quote_CommodityQueryInfo placeholder;
  placeholder.commodityName = Quote_text("commodityPick").toStdString();
  commodityArray_.push_back(placeholder);
  if (const auto commodities = state_ ? state_->commodities() : nullptr)
    commodityArray_.insert(commodityArray_.end(), commodities->list.begin(), commodities->list.end());
}

void Quote_HoldingDetailsQueryVC::loadView() {
  Quote_ListTab::loadView();
  QWidget* root = view();
  root->setObjectName(QStringLiteral("quoteHoldingDetails"));
  bar_ = new platform::ui::View(root);
  bar_->setObjectName(QStringLiteral("commodityBar"));
  bar_->setBackgroundColor(Qt::white);
  auto* frame = new platform::ui::View(bar_);
  frame->setObjectName(QStringLiteral("commodityFrame"));
  frame->setBorderWidth(1);
  frame->setBorderColor(kQuote_Grey);
  frame->setCornerRadius(3);
  commodityTF_ = new platform::ui::TextField(frame);
  commodityTF_->setObjectName(QStringLiteral("commodityTF"));
  commodityTF_->setBorderStyle(platform::ui::TextField::BorderStyle::None);
  commodityTF_->setCaretHidden(true);
  platform::ui::setFormReturnButton(bar_, quote_parts::outlined(bar_, "searchButton", Quote_text("detailsSearch"),
                                                                {0, 8, 56, 32}, kQuote_Red, [this] { searchCommodity(); }));
  commodityInfoPickerView_ = new platform::ui::Picker(root);
  commodityInfoPickerView_->setObjectName(QStringLiteral("commodityInfoPickerView"));
  commodityInfoPickerView_->hide();
}

void Quote_HoldingDetailsQueryVC::viewDidLoad() {
  Quote_ListTab::viewDidLoad();
  setLogoTitle(Quote_text("holdingDetailsQueryTitle"));
  showPickedName();
  addToolbarToKeyboard();
  commodityInfoPickerView_->setDataSource(this);
  commodityInfoPickerView_->setDelegate(this);
  commodityTF_->setInputView(commodityInfoPickerView_);
  commodityTF_->addAction(platform::ui::TextFieldEvent::EditingDidBegin, [this](platform::ui::TextField& field) {
    adaptKeyboardHeightByTextField(&field);
    // The picker opens on the commodity listed (the placeholder for all).
    int row = 0;
    // Starts at 1 to pass over the placeholder. If the chosen commodity is at index 3 the picker
    // opens on row 3; with no choice or no match it opens on row 0.
    for (std::size_t i = 1; i < commodityArray_.size(); ++i)
      if (currentCommodityID_ && !currentCommodityID_->empty() && commodityArray_[i].commodityID == currentCommodityID_)
        row = int(i);
    commodityInfoPickerView_->selectRow(row);
  });
  commodityTF_->addAction(platform::ui::TextFieldEvent::EditingDidEnd, [this](platform::ui::TextField&) {
    recoverViewFrame();
    takePickerRow(commodityInfoPickerView_->selectedRow());
  });
  reloadOn({Quote_MemoryData::kTradeNotification, Quote_MemoryData::kOrderStatusNotification});
  queryHoldingDetailsCommodityData();
}

void Quote_HoldingDetailsQueryVC::viewDidLayoutSubviews() {
  Quote_ListTab::viewDidLayoutSubviews();
  const QRect area = view()->rect();
  bar_->setGeometry(0, 0, area.width(), kBarHeight);
  if (auto* frame = bar_->findChild<QWidget*>(QStringLiteral("commodityFrame"))) {
    // On a view 360 wide the frame runs from 8 to 288 and the search button from 296 to 352, which
    // leaves gaps of 8.
    frame->setGeometry(8, 8, area.width() - 80, 32);
    commodityTF_->setGeometry(6, 1, frame->width() - 12, 30);
  }
  if (auto* search = bar_->findChild<QWidget*>(QStringLiteral("searchButton")))
    search->setGeometry(area.width() - 64, 8, 56, 32);
  table_->setGeometry(0, kBarHeight, area.width(), std::max(0, area.height() - kBarHeight));
}

QString Quote_HoldingDetailsQueryVC::titleForRow(platform::ui::Picker&, int row, int) {
  if (row < 0 || std::size_t(row) >= commodityArray_.size()) return {};
  return QString::fromStdString(commodityArray_[std::size_t(row)].commodityName.value_or(""));
}

void Quote_HoldingDetailsQueryVC::showPickedName() {
  // The commodity listed, or the placeholder for every commodity.
  const Quote_CommodityQueryInfo* shown = &commodityArray_.front();
  if (currentCommodityID_ && !currentCommodityID_->empty())
    for (const auto& entry : commodityArray_)
      if (entry.commodityID == currentCommodityID_) shown = &entry;
  // Compares addresses, not names. Another entry can be reached only inside the branch where an ID
  // is set, so currentCommodityID_ has a value when it is dereferenced below.
  const bool placeholder = shown == &commodityArray_.front();
  commodityTF_->setText(placeholder ? QString::fromStdString(shown->commodityName.value_or(""))
                                    : QString::fromStdString(shown->commodityName.value_or(*currentCommodityID_)));
}

void Quote_HoldingDetailsQueryVC::takePickerRow(int row) {
  if (row < 0 || std::size_t(row) >= commodityArray_.size()) return;
  const auto& entry = commodityArray_[std::size_t(row)];
  // Set before the two calls below, which both read it. Panel choices made under the former filter
  // are dropped with it.
  currentCommodityID_ = entry.commodityID;
  selectDic_.clear();
  showPickedName();
  queryHoldingDetailsCommodityData();
}

void Quote_HoldingDetailsQueryVC::searchCommodity() {
  Quote_searchCommodityFor(*this, alive_);
}

void Quote_HoldingDetailsQueryVC::didChooseCommodity(const std::optional<Quote_CommodityQueryInfo>& commodity) {
  currentCommodityID_ = std::string();
  if (commodity) currentCommodityID_ = commodity->commodityID.value_or("");
  showPickedName();
  queryHoldingDetailsCommodityData();
}

void Quote_HoldingDetailsQueryVC::queryHoldingDetailsCommodityData() {
  if (!state_) return;
  auto request = std::make_shared<Quote_HoldingDetailQueryRequestVO>();
  request->userID = state_->session().traderID;
  request->commodityID = currentCommodityID_.value_or("");
  request->marketID = std::string();
  request->sessionID = state_->sessionText();
  // The predicate decides which codes count as accepted. An accepted reply replaces the rows, even
  // with none; otherwise the old rows stay and the table is only redrawn.
  query<Quote_HoldingDetailQueryResponseVO>(
      request, [](std::int64_t code) { return code == 0 || code == kDetailsNothingToList; },
      [this](const TradeKit_Exchange<Quote_HoldingDetailQueryResponseVO>& answer) {
        if (answer.accepted() && answer.reply) {
          const auto& list = answer.reply->resultList;
          const auto* rows = list && list->holdingDetailsArray ? &*list->holdingDetailsArray : nullptr;
          setPositions(rows ? std::vector<Quote_HoldingDetailsInfo>(rows->begin(), rows->end())
                            : std::vector<Quote_HoldingDetailsInfo>{});
        } else {
          table_->reloadData();
        }
        if (headerView()) headerView()->setVisible(dataArray_.empty());
        // Moved out and cleared before it runs, so it fires once and may set a new hook from
        // inside without losing it. It also runs when the answer was not accepted.
        if (auto shown = std::move(afterList_)) {
          afterList_ = nullptr;
          shown(*this);
        }
      });
}

void Quote_HoldingDetailsQueryVC::setPositions(std::vector<Quote_HoldingDetailsInfo> rows) {
  // Compared as numbers: in a descending order of texts 99 would come before 100, while here 100
  // comes first. Rows with equal numbers keep the reply's order.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    return platform::numtext::longLongValue(a.holdingID.value_or("")) >
           platform::numtext::longLongValue(b.holdingID.value_or(""));
  });
  dataArray_.clear();
  for (auto& row : rows)
    if (row.holdingQuantity() >= 1) dataArray_.push_back(std::move(row));
  table_->reloadData();
  if (headerView()) headerView()->setVisible(dataArray_.empty());
}

// The pointer aims into dataArray_ and lasts until the next setPositions; take a copy to keep a
// position longer. A negative or too large section gives null, as when a tap's section is gone
// after a reload.
const Quote_HoldingDetailsInfo* Quote_HoldingDetailsQueryVC::positionAt(int section) const {
  return section >= 0 && std::size_t(section) < dataArray_.size() ? &dataArray_[std::size_t(section)] : nullptr;
}

// Looked up by holding number, so a choice stays with its position when a new list moves it to
// another section. A stored value other than kStopsPanel reads as the close panel.
Quote_HoldingDetailsQueryVC::Panel Quote_HoldingDetailsQueryVC::panelOf(const Quote_HoldingDetailsInfo& position) const {
  const auto found = selectDic_.find(position.holdingID.value_or(""));
  if (found == selectDic_.end()) return Panel::None;
  return found->second == kStopsPanel ? Panel::Stops : Panel::Close;
}

// Uses the same test and the same panel as cellForRowAtIndexPath; if the two differed, a row would
// get the height of the other form.
double Quote_HoldingDetailsQueryVC::heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path) {
  const auto* position = positionAt(path.section);
  if (!position || path.section != select_index_section_) return Quote_HoldingDetailsQueryShortCell::kHeight;
  return Quote_HoldingDetailsQueryLongCell::heightWith(panelOf(*position));
}

platform::ui::TableViewCell* Quote_HoldingDetailsQueryVC::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                               platform::ui::IndexPath path) {
  const int section = path.section;
  // Unchecked index: it relies on the table asking only for sections that
  // numberOfSectionsInTableView counted, so a change of dataArray_ has to be followed by
  // reloadData.
  const Quote_HoldingDetailsInfo& position = dataArray_[std::size_t(section)];
  if (section == select_index_section_) {
    auto* cell = dynamic_cast<Quote_HoldingDetailsQueryLongCell*>(
        table.dequeueReusableCell(QStringLiteral("Quote_HoldingDetailsQueryLongCell")));
    if (!cell) cell = new Quote_HoldingDetailsQueryLongCell(*this);
    const Panel panel = panelOf(position);
    cell->matchData(position, panel);
    if (panel != Panel::None) addToolbarToKeyboard();  // the panel's fields get the keyboard bar
    // Set on every use, since a reused cell still carries the callbacks of its former section.
    cell->onChangeForm = [this, section] { changeShortCell(section); };
    cell->onPanel = [this, section](Panel chosen) {
      togglePanel(section, chosen == Panel::Stops ? kStopsPanel : kClosePanel);
    };
    cell->onWithdraw = [this, section](bool stopLoss) { askWithdrawal(section, stopLoss); };
    cell->onQuotation = [this, section] { hangQingClick(section); };
    return cell;
  }
  auto* cell = dynamic_cast<Quote_HoldingDetailsQueryShortCell*>(
      table.dequeueReusableCell(QStringLiteral("Quote_HoldingDetailsQueryShortCell")));
  if (!cell) cell = new Quote_HoldingDetailsQueryShortCell(*this);
  cell->matchData(position);
  cell->onChangeForm = [this, section] { changeLongCell(section); };
  return cell;
}

void Quote_HoldingDetailsQueryVC::changeLongCell(int section) {
  if (!positionAt(section)) return;
  select_index_section_ = section;  // one long row at a time
  table_->reloadData();
}

void Quote_HoldingDetailsQueryVC::changeShortCell(int section) {
  if (!positionAt(section)) return;
  select_index_section_ = kCollapsed;  // the position's panel choice stays
  table_->reloadData();
}

void Quote_HoldingDetailsQueryVC::togglePanel(int section, int panel) {
  const auto* position = positionAt(section);
  if (!position) return;
  const std::string key = position->holdingID.value_or("");
  const auto found = selectDic_.find(key);
  // The same button again closes its panel, the other one swaps it: with 1 stored, pressing 1
  // erases the entry and pressing 2 stores 2. A position therefore has at most one panel open.
  if (found != selectDic_.end() && found->second == panel)
    selectDic_.erase(found);
  else
    selectDic_[key] = panel;
  table_->reloadData();
}

void Quote_HoldingDetailsQueryVC::askWithdrawal(int section, bool stopLoss) {
  const auto* shown = positionAt(section);
  if (!shown) return;
  // A copy, because a broadcast can replace dataArray_ while the alert is open and leave the
  // pointer dangling.
  const Quote_HoldingDetailsInfo position = *shown;  // the position of the tap
  auto alert = platform::ui::AlertController::alertControllerWithTitle(
      Quote_text("promptInfo"), Quote_text(stopLoss ? "closeStopLossSure" : "closeStopProfitSure")
                                    .arg(QString::fromStdString(position.holdingID.value_or(""))));
  std::weak_ptr<bool> alive = alive_;
  alert->addAction(Quote_text("confirmButtonTitile"), platform::ui::AlertActionStyle::Default,
                   [this, alive, position, stopLoss] {
                     // The alert can outlast the screen, so the screen is touched only while the
                     // flag can still be locked and is true.
                     if (const auto held = alive.lock(); held && *held) submitStop(position, stopLoss);
                   });
  alert->addAction(Quote_text("cancelButtonTitile"), platform::ui::AlertActionStyle::Default, {},
                   platform::ui::AlertActionRole::Harmless);
  presentViewController(alert, true);
}

void Quote_HoldingDetailsQueryVC::submitStop(const Quote_HoldingDetailsInfo& position, bool stopLoss) {
  // Copied into locals that the request builder captures by value, so it does not depend on the
  // caller's position still existing when it runs. The key made from the number is the same for
  // both stops: holding 1024 gives withdraw_loss_profit:1024 for stop-loss and take-profit alike.
  const std::string holdingID = position.holdingID.value_or("");
  const std::string code = position.commodityID.value_or("");
  Quote_SendActions actions;
  actions.who = "Quote_HoldingDetailsQueryVC";
  actions.successKey = "stopLossProfitSucceed";
  actions.unknownKey = "stopWithdrawOutcomeUnknown";
  std::weak_ptr<bool> alive = alive_;
  actions.accepted = [this, alive] {
    if (const auto held = alive.lock(); held && *held) queryHoldingDetailsCommodityData();
  };
  // A lost reply posts the order status notification, which this list
  // observes: it asks again then.
  Quote_sendChange<Quote_WithdrawLossProfitResponseVO>(
      *this, alive_, exchanger_, "withdraw_loss_profit:" + holdingID,
      [holdingID, code, stopLoss](const Quote_OrderIdentity& who) {
        return Quote_withdrawStopRequest(who, holdingID, code, stopLoss);
      },
      Quote_MemoryData::kHoldStatusNotification, std::move(actions));
}

void Quote_HoldingDetailsQueryVC::hangQingClick(int section) {
  const auto* position = positionAt(section);
  // Does nothing when the section is gone or there is no state to open the quotation with.
  if (position && state_)
    TradeKit_openQuotation(*this, *state_, Quote_MemoryData::kTradeModelID, position->commodityID.value_or(""));
}
