/*
 * Shows the bills the server returns as one table section each and turns taps into requests or new
 * screens. queryBillData() fills dataArray_ through showList(), and the table callbacks read that
 * array by section. Unfolding a section makes cellForRowAtIndexPath() start a load of the bill's
 * control codes, which placeControls() turns into buttons whose tags lead back into
 * btnClickHandle(). Callbacks that may come late test alive_ before touching the controller. When
 * the list or the unfolded section changes, controlLoads_ is invalidated before the table is
 * reloaded, because the reload can start a new load.
 */
#include "QV_Issue/Controller/Issue_BillQueryViewController.h"

#include "QV_Issue/Controller/Issue_ChangeOutcome.h"

#include "QV_Issue/Controller/Issue_QuerySupport.h"
#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_Issue/State/Issue_MemoryData.h"
#include "QV_Issue/Tools/Issue_ProcessErrorTool.h"
#include "QV_Issue/Tools/Issue_SelectItemsUtil.h"
#include "HttpTrade/Log/VelkLog.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"

namespace {

QString billQueryText(const char* key) { return platform::ui::Bundle::named(IssueTrade::kBundleName).text(key); }

platform::ui::Image billQueryImage(const std::string& file) {
  return platform::ui::Image::fromFile(platform::ui::Bundle::named(IssueTrade::kBundleName).path() / file);
}

// An absent value and an empty one both read "--", so a caption is not left with nothing after it.
QString billQueryValue(const velk::Text& text) {
  return QString::fromStdString(text && !text->empty() ? *text : std::string("--"));
}

// The status text of a bill: its option's text, "billStatus6" for "-1".
QString billQueryStatusText(const velk::Text& status) {
  // An absent status becomes the empty key and goes through the option lookup like other codes;
  // "-1" is answered before it, so the option list need not hold that code.
  const std::string key = status.value_or("");
  if (key == "-1") return billQueryText("billStatus6");
  return QString::fromStdString(
      Issue_SelectItemsUtil::getSelectItemsValue(Issue_SelectItemsUtil::getBillStatusSelectItems(), key));
}

// The texts of an action that changes a bill: the question asked before it and the message after
// it succeeds, both as bundle keys. A new action needs a row here, a case in btnClickHandle() and
// a case with its request type in sendAction().
struct BillQueryAction {
  int code;
  const char* question;
  const char* success;
};
constexpr BillQueryAction kBillQueryActions[] = {
    {1, "billControl_is_cancle_bill", "issuebillUnRegisterFeesSuccess"},
    {3, "billControl_is_makeSure_outwarehouse", "issueOutwarehouseSuccess"},
    {5, "billControl_is_makeSure_deliveryOnline", "issueOnlineSuccess"},
    {6, "billControl_is_cancle_deliveryOnline", "issueCancelOnlineSuccess"},
};

// The pointer leads into a constant table and stays valid for the whole run. A code without a row
// gives null, which callers take as nothing to do.
const BillQueryAction* billQueryActionOf(int code) {
  for (const auto& action : kBillQueryActions)
    if (action.code == code) return &action;
  return nullptr;
}

void billQueryAlert(const QString& title, const QString& message) {
  auto alert = platform::ui::AlertController::alertControllerWithTitle(title, message);
  alert->addAction(billQueryText("confirmButtonTitile"), platform::ui::AlertActionStyle::Default);
  platform::ui::Window::presentOnKeyWindow(alert, true);
}

// The labels of a bill cell, by object name, in rows of two.
void billQueryMakeLabels(platform::ui::TableViewCell* cell, bool longCell) {
  using platform::ui::Label;
  const int width = platform::ui::Screen::width();
  // Two columns with room left for the fold button. At a width of 360 a column is 150 wide, so the
  // labels end at 10 + 2 * 150 = 310, and the button starts at 360 - 44 = 316.
  const int column = (width - 60) / 2;
  auto make = [cell](const char* name, int x, int y, int w) {
    auto* label = new Label(cell->contentView());
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(x, y, w, 20);
    QFont font = label->font();
    font.setPixelSize(13);
    label->setFont(font);
    label->setTextColor(QColor(51, 51, 51));
    return label;
  };
  // The first row shifts the column border by 20 in favour of the bill number: at a column of 150
  // it spans 10 to 180, and the status starts at 180 with 130 left.
  make("billLoadingID", 10, 8, column + 20);
  make("billLoadingStatue", 30 + column, 8, column - 20)->setTextColor(QColor(233, 48, 56));
  make("commodityID", 10, 32, column);
  make("deliverQuantity", 10 + column, 32, column);
  make("warehouseName", 10, 56, column);
  make("deliverDate", 10 + column, 56, column);
  if (longCell) make("registerDate", 10, 78, 2 * column);
}

void billQuerySet(platform::ui::TableViewCell* cell, const char* name, const QString& text) {
  // A label the cell doesn't have is skipped. That lets both cell kinds be filled by the same
  // calls, although only the long one has "registerDate".
  if (auto* label = cell->contentView()->findChild<platform::ui::Label*>(QString::fromLatin1(name)))
    label->setText(text);
}

// Removes the control buttons at once; they are deleted later, since the
// tapped one may still be running its action.
void billQueryEmptyArea(QWidget* area) {
  // Only direct children are taken, since a button's title label goes with its button. The search
  // returns its own list, so taking children out of the area does not disturb the loop.
  for (QWidget* child : area->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    child->hide();
    // Taking the button out of the area now, not at its later deletion, keeps it from being found
    // again by the next emptying or drawn among the new buttons.
    child->setParent(nullptr);
    child->deleteLater();
  }
}

}  // namespace

// exchanger_ and controlLoads_ are built from state_, so state_ has to stay declared before them:
// members are initialised in the order of their declaration.
Issue_BillQueryViewController::Issue_BillQueryViewController(std::shared_ptr<platform::Clock> clock)
    : state_(Issue_MemoryData::current()), exchanger_(state_), controlLoads_(state_), refreshRule_(std::move(clock)) {}

// The flag is cleared first. While the destructor runs, alive_ still exists and a weak pointer to
// it can still be locked, so a callback arriving then is stopped by the value and not by the lock.
Issue_BillQueryViewController::~Issue_BillQueryViewController() {
  *alive_ = false;
  controlLoads_.invalidate();
}

void Issue_BillQueryViewController::loadView() {
  const auto list = TradeKit_makeListView(*this, "issueBillQuery", "mainTableView", QColor(248, 247, 247));
  tableView_ = list.table;
  setView(list.root);
}

void Issue_BillQueryViewController::viewDidLoad() {
  Issue_BaseViewController::viewDidLoad();
  setLogoTitle(billQueryText("billQueryTitle"));
  tableView_->setGeometry(view()->rect());
  // The callbacks hold the flag weakly: after the controller is gone lock() gives null, and during
  // its destruction the flag reads false. Both cases must be tested before this is used.
  std::weak_ptr<bool> alive = alive_;
  tableView_->setRefreshHeader([this, alive] {
    if (alive.lock() && *alive.lock()) queryBillData();
  });
  // The notification is tied to refreshRule_, and viewDidAppear() asks that rule whether to
  // reload.
  billTokens_ = TradeKit_observeForRefresh({kIssue_BillStatusNotification}, refreshRule_, alive_, {}, "提货单通知");
  queryBillData();
}

void Issue_BillQueryViewController::viewDidAppear(bool animated) {
  Issue_BaseViewController::viewDidAppear(animated);
  // The view may have been resized since viewDidLoad(), so the table is fitted to it again.
  tableView_->setGeometry(view()->rect());
  if (refreshRule_.shouldReloadOnAppear()) queryBillData();
}

void Issue_BillQueryViewController::viewDidDisappear(bool animated) {
  Issue_BaseViewController::viewDidDisappear(animated);
  // The counterpart of shouldReloadOnAppear(): the rule has to hear of each disappearance to judge
  // the next appearance.
  refreshRule_.didDisappear();
}

// Asks for the whole list; the reply replaces dataArray_ and is not merged into it. Without a
// state there is no trader or session to ask for, and nothing is sent.
void Issue_BillQueryViewController::queryBillData() {
  if (!state_) return;
  auto request = std::make_shared<Issue_BillLoadingQueryRequestVO>();
  request->userID = state_->session().traderID;
  request->sessionID = state_->sessionText();
  std::weak_ptr<bool> alive = alive_;
  const bool sent = exchanger_.exchange<Issue_BillLoadingQueryResponseVO>(
      "bill_loading_query", std::move(request), nullptr, [this, alive](const Issue_OrderResult& result) {
        if (alive.lock() && *alive.lock()) showList(result);
      });
  // Shown only for a request that went out, because the reply is what hides it, through
  // finishReply(). Shown after an unsent one it would have no reply to end it.
  if (sent) showActivityIndicatorView();
}

// Only an accepted reply replaces the rows; after the other outcomes the earlier list stays on
// screen. Each outcome ends in finishReply(), so the waiting signs stop after a failure as well.
void Issue_BillQueryViewController::showList(const Issue_OrderResult& result) {
  switch (result.outcome) {
    case Issue_OrderOutcome::Accepted: {
      // A reply of another type, without a result list or without its array counts as an empty
      // list, not as an error.
      const auto reply = std::dynamic_pointer_cast<const Issue_BillLoadingQueryResponseVO>(result.reply);
      dataArray_ = Issue_sortBillsByRegisterDate(reply && reply->resultList
                                                     ? reply->resultList->billLoadingQueryArray.value_or(
                                                           std::vector<Issue_BillLoadingQueryInfo>{})
                                                     : std::vector<Issue_BillLoadingQueryInfo>{});
      // The unfolded index stays: the bill now standing there is unfolded.
      controlLoads_.invalidate();
      // The reload comes after the invalidation, since building the unfolded cell starts a new
      // control load that has to remain current.
      tableView_->reloadData();
      break;
    }
    case Issue_OrderOutcome::Refused: Issue_ProcessErrorTool::processErrorResponse(state_, result.code, result.message); break;
    case Issue_OrderOutcome::Invalid:
    case Issue_OrderOutcome::Unknown:
      VLOG_ERROR("%s occur error=%s", "Issue_BillQueryViewController", result.message.c_str());
      Issue_ProcessErrorTool::processNSError(result.message);
      break;
    // A dropped exchange shows no message, but it still has to end the indicator below.
    case Issue_OrderOutcome::Dropped: break;
  }
  finishReply();
}

void Issue_BillQueryViewController::finishReply() {
  if (tableView_->refreshHeader()) tableView_->refreshHeader()->endRefreshing();
  hideActivityIndicatorView();
  tableView_->setVisible(!dataArray_.empty());  // the no-data view takes its place
  if (headerView()) headerView()->setVisible(dataArray_.empty());
}

// Resolves the unfolded index to its bill. The index outlives a reload of the list, so it can
// point past the end: with index 4 and a new list of three bills the result is null. The pointer
// leads into dataArray_ and holds only until the next list arrives, so code that runs later has to
// copy what it needs.
const Issue_BillLoadingQueryInfo* Issue_BillQueryViewController::expandedBill() const {
  const int section = rows_.selectIndexSection();
  if (section < 0 || section >= static_cast<int>(dataArray_.size())) return nullptr;
  return &dataArray_[static_cast<std::size_t>(section)];
}

// An already unfolded section is left alone, because toggle() would fold it.
void Issue_BillQueryViewController::replaceCellClass(int section) {
  if (section < 0 || section >= static_cast<int>(dataArray_.size()) || rows_.isLong(section)) return;
  // Controls still loading belong to the bill unfolded until now, and their answer must not be
  // placed once the rows change.
  controlLoads_.invalidate();
  // toggle() changes the state and also says how much to redraw, so it has to run before either
  // reload.
  if (rows_.toggle(section) == TradeKit_ExpandableRows::Reload::Table)
    tableView_->reloadData();
  else
    tableView_->reloadRows({platform::ui::IndexPath{section, 0}}, platform::ui::RowAnimation::Fade);
}

// Acts only on the unfolded section, where toggle() folds. No other row changes then, so one row
// is redrawn and the result of toggle() is not needed.
void Issue_BillQueryViewController::replaceShortCell(int section) {
  if (!rows_.isLong(section)) return;
  controlLoads_.invalidate();
  rows_.toggle(section);
  tableView_->reloadRows({platform::ui::IndexPath{section, 0}}, platform::ui::RowAnimation::Fade);
}

double Issue_BillQueryViewController::heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path) {
  // The index is tested before the bill is read, because the unfolded index may lie beyond a
  // shorter list.
  if (!rows_.isLong(path.section) || path.section >= static_cast<int>(dataArray_.size())) return kIssue_BillShortHeight;
  const auto& bill = dataArray_[static_cast<std::size_t>(path.section)];
  // cellForRowAtIndexPath() calls the same function with the same arguments to decide whether the
  // control area shows, so row height and content agree.
  return Issue_billExpandedHeight(bill.billLoadingStatue.value_or(""), bill.isNot());
}

platform::ui::TableViewCell* Issue_BillQueryViewController::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                                  platform::ui::IndexPath path) {
  using namespace platform::ui;
  // Long and short cells have different children, so each kind has its own reuse identifier. A
  // reused cell then already has the right labels, button and area, and only its content is set
  // again.
  const bool isLong = rows_.isLong(path.section);
  const QString identifier = isLong ? QStringLiteral("Issue_BillQueryViewController_longCell")
                                    : QStringLiteral("Issue_BillQueryViewController_shortCell");
  auto* cell = table.dequeueReusableCell(identifier);
  const int width = Screen::width();
  if (!cell) {
    cell = new TableViewCell(identifier);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    billQueryMakeLabels(cell, isLong);
    auto* toggle = new Button(cell->contentView(), Button::Type::Custom);
    toggle->setObjectName(isLong ? QStringLiteral("changeShortBtn") : QStringLiteral("replaceBtn"));
    toggle->setGeometry(width - 44, 30, 34, 34);
    toggle->setImage(billQueryImage(isLong ? "up.png" : "down.png"));
    // The section is read from the tag at the tap and not captured here, because a reused cell can
    // stand for another section later. The tag is set on each fill below.
    if (isLong)
      toggle->addAction([this](Button& b) { replaceShortCell(b.tag()); });
    else
      toggle->addAction([this](Button& b) { replaceCellClass(b.tag()); });
    // The area gets no geometry here; that is set on each fill, for new and reused cells alike.
    if (isLong) {
      auto* area = new View(cell->contentView());
      area->setObjectName(QString::fromLatin1(kControlAreaName));
      area->setBackgroundColor(QColor(255, 255, 255));
    }
  }
  // The index needs no test as long as the table knows the current number of sections. For that
  // reason a change of dataArray_ has to be followed by a reload.
  const auto& bill = dataArray_[static_cast<std::size_t>(path.section)];
  billQuerySet(cell, "billLoadingID", billQueryText("billNumber") + billQueryValue(bill.billLoadingID));
  billQuerySet(cell, "billLoadingStatue", billQueryStatusText(bill.billLoadingStatue));
  billQuerySet(cell, "commodityID",
               billQueryValue(bill.commodityID) + QLatin1Char(' ') + QString::fromStdString(bill.commodityName.value_or("")));
  billQuerySet(cell, "deliverQuantity", billQueryText("billQuantity") + billQueryValue(bill.deliverQuantity) +
                                            QLatin1Char('/') + billQueryValue(bill.deliverRate));
  billQuerySet(cell, "warehouseName", billQueryValue(bill.warehouseName));
  billQuerySet(cell, "deliverDate", billQueryText("billDeliverDate") + billQueryValue(bill.deliverDate));
  billQuerySet(cell, "registerDate", billQueryText("billRegisterDate") + billQueryValue(bill.registerDate));
  if (auto* toggle = cell->contentView()->findChild<Button*>(isLong ? QStringLiteral("changeShortBtn")
                                                                     : QStringLiteral("replaceBtn")))
    toggle->setTag(path.section);
  if (isLong) {
    auto* area = cell->contentView()->findChild<View*>(QString::fromLatin1(kControlAreaName));
    // A height above kIssue_BillLongHeight means the row was given room for controls; otherwise
    // the area is hidden, as it would reach past the row.
    const double height = Issue_billExpandedHeight(bill.billLoadingStatue.value_or(""), bill.isNot());
    area->setGeometry(0, 100, width, static_cast<int>(kIssue_BillLongControlsHeight - 100));
    // A reused cell may still hold the buttons of another bill. They go before the load starts, so
    // they can't be tapped for this bill while its own are awaited.
    billQueryEmptyArea(area);
    area->setVisible(height > kIssue_BillLongHeight);
    std::weak_ptr<bool> alive = alive_;
    // The table may delete the cell before the answer comes. QPointer then turns null, where a
    // plain pointer would dangle.
    QPointer<QWidget> areaRef(area);
    controlLoads_.load(bill.billLoadingID.value_or(""), bill.billLoadingStatue.value_or(""), bill.isNot(),
                       [this, alive, areaRef](const Issue_BillControlLoads::Result& result) {
                         if (alive.lock() && *alive.lock()) placeControls(areaRef, result);
                       });
  }
  return cell;
}

// Builds the buttons from the codes the load returned. Failures are reported and leave the area as
// it was emptied by the cell fill.
void Issue_BillQueryViewController::placeControls(QPointer<QWidget> area, const Issue_BillControlLoads::Result& result) {
  using namespace platform::ui;
  switch (result.outcome) {
    case Issue_OrderOutcome::Accepted: break;
    case Issue_OrderOutcome::Refused:
      Issue_ProcessErrorTool::processErrorResponse(state_, result.code, result.message);
      return;
    case Issue_OrderOutcome::Invalid:
    case Issue_OrderOutcome::Unknown:
      VLOG_ERROR("%s occur error=%s", "Issue_BillQueryViewController", result.message.c_str());
      Issue_ProcessErrorTool::processNSError(result.message);
      return;
    case Issue_OrderOutcome::Dropped: return;
  }
  if (!area) return;
  // Emptied again, because the area may have received buttons since the fill, and a second set
  // would lie on top of the first.
  billQueryEmptyArea(area);
  if (result.codes.empty()) {
    area->setVisible(false);
    return;
  }
  area->setVisible(true);
  const auto controls = Issue_SelectItemsUtil::getBillControlsDictionary();
  const int width = Screen::width();
  int k = 0;
  for (const std::string& code : result.codes) {
    // Counted from one, so the first code stands at the right edge and the rest follow to its
    // left. At a width of 360 the buttons start at 315, 270 and 225, each 40 wide with a gap of 5.
    ++k;
    auto* button = new Button(area, Button::Type::Custom);
    button->setObjectName(QStringLiteral("billControl") + QString::fromStdString(code));
    button->setGeometry(width - 45 * k, 5, 40, area->height() - 10);
    // The tag carries the code as a number into btnClickHandle(), so the button needs no reference
    // to its bill.
    button->setTag(static_cast<int>(platform::numtext::intValue(code)));
    // The image above its title, both inside the button's frame.
    button->setContentEdgeInsets(EdgeInsets{4, 0, 20, 0});
    auto* title = new Label(button);
    title->setObjectName(QStringLiteral("billControlTitle"));
    // The title lies over the lower part of the button, and clicks on it have to reach the button.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    title->setGeometry(0, button->height() - 20, button->width(), 16);
    title->setAlignment(Qt::AlignCenter);
    title->setTextColor(QColor(119, 119, 119));
    QFont font = title->font();
    font.setPixelSize(11);
    title->setFont(font);
    const auto found = controls.find(code);
    // A code the dictionary doesn't know still gets a button and keeps its place in the row, but
    // without image and title.
    if (found != controls.end()) {
      button->setImage(billQueryImage(found->second.image));
      title->setText(QString::fromStdString(found->second.name));
      button->setAccessibleName(title->text());
    }
    button->addAction([this](Button& b) { btnClickHandle(b.tag()); });
    // Qt does not show a child added to a parent that is already visible until it is told to.
    button->show();
  }
}

// The bill is looked up at the tap through the unfolded index. Codes 1, 3, 5 and 6 change the bill
// and ask first, 2, 4, 7 and 9 open a screen, 8 shows labels, and other codes do nothing.
void Issue_BillQueryViewController::btnClickHandle(int code) {
  const Issue_BillLoadingQueryInfo* bill = expandedBill();
  if (!bill) return;
  switch (code) {
    case 1:
    case 3:
    case 5:
    case 6: confirmAction(code, *bill); break;
    case 2:
    case 4:
    case 7:
    case 9: openBillScreen(code, *bill); break;
    case 8: showLabels(bill->billLoadingID.value_or("")); break;
    default: break;
  }
}

void Issue_BillQueryViewController::confirmAction(int code, const Issue_BillLoadingQueryInfo& bill) {
  const BillQueryAction* action = billQueryActionOf(code);
  if (!action) return;
  auto alert = platform::ui::AlertController::alertControllerWithTitle(billQueryText("promptInfo"),
                                                                       billQueryText(action->question));
  // The alert is presented on the key window and can outlast this controller, so its button tests
  // the flag first.
  std::weak_ptr<bool> alive = alive_;
  // The bill is the one tapped, even when the list changes before the user confirms.
  const std::string billID = bill.billLoadingID.value_or("");
  alert->addAction(billQueryText("confirmButtonTitile"), platform::ui::AlertActionStyle::Default,
                   [this, alive, code, billID] {
                     if (alive.lock() && *alive.lock()) sendAction(code, billID);
                   });
  alert->addAction(billQueryText("cancelButtonTitile"), platform::ui::AlertActionStyle::Default, {},
                   platform::ui::AlertActionRole::Harmless);
  platform::ui::Window::presentOnKeyWindow(alert, true);
}

void Issue_BillQueryViewController::sendAction(int code, const std::string& billID) {
  // confirmAction() passes an empty ID for a bill that has none, and such a bill cannot be named
  // in a request.
  if (!state_ || billID.empty()) return;
  const BillQueryAction* action = billQueryActionOf(code);
  if (!action) return;
  const std::string trader = state_->session().traderID;
  const std::string session = state_->sessionText();
  // Points to a text of the constant action table, so the callback can keep it after this method
  // returns.
  const char* success = action->success;
  Issue_ChangeActions actions;
  actions.screen = "Issue_BillQueryViewController";
  actions.state = state_;
  // The list is asked again because the bill's status, and with it the allowed controls, may now
  // differ.
  actions.accepted = [this, success](const Issue_OrderResult&) {
    queryBillData();
    billQueryAlert(billQueryText("promptInfo"), billQueryText(success));
  };
  // The server may or may not have carried out the change. The list is asked again so that the
  // real status appears, and the message does not claim success or failure.
  actions.unknown = [this](const Issue_OrderResult&) {
    queryBillData();
    Issue_ProcessErrorTool::processMessage(billQueryText("billOutcomeUnknown").toStdString());
  };
  // Bill and code together: bill "1001" with code 3 gives "1001/3", so two actions on one bill, or
  // one action on two bills, have different keys.
  const std::string key = billID + "/" + std::to_string(code);
  // The four request types share these three fields but are filled through a template parameter,
  // so one generic lambda serves them all.
  auto fill = [&](auto request) {
    request->userID = trader;
    request->billID = billID;
    request->sessionID = session;
    return request;
  };
  Issue_sendChange(
      *this, alive_,
      [&](Issue_OrderExchanger::Done done) {
        // Each case pairs a request type with its reply type and returns whether it was sent. The
        // sender captures locals by reference, so it has to be called before sendAction() returns.
        // Unlike the queries, which pass null, these exchanges name the bill notification.
        switch (code) {
          case 1:
            return exchanger_.exchange<Issue_BillLoadingCancelResponseVO>(
                key, fill(std::make_shared<Issue_BillLoadingCancelRequestVO>()), kIssue_BillStatusNotification,
                std::move(done));
          case 3:
            return exchanger_.exchange<Issue_MakeSureOutBoundResponseVO>(
                key, fill(std::make_shared<Issue_MakesureOutBoundRequestVO>()), kIssue_BillStatusNotification,
                std::move(done));
          case 5:
            return exchanger_.exchange<Issue_MakeSureOnlineDistributionResponseVO>(
                key, fill(std::make_shared<Issue_MakesureOnlineDistributionRequestVO>()),
                kIssue_BillStatusNotification, std::move(done));
          case 6:
            return exchanger_.exchange<Issue_CancelOnlineDistributionResponseVO>(
                key, fill(std::make_shared<Issue_CancelOnlineDistributionRequestVO>()),
                kIssue_BillStatusNotification, std::move(done));
          default: return false;
        }
      },
      std::move(actions));
}

void Issue_BillQueryViewController::showLabels(const std::string& billID) {
  if (!state_ || billID.empty()) return;
  auto request = std::make_shared<Issue_BillLabelledQueryRequestVO>();
  request->userID = state_->session().traderID;
  request->billID = billID;
  request->sessionID = state_->sessionText();
  std::weak_ptr<bool> alive = alive_;
  // The bill ID is part of the key, so label queries for different bills are told apart.
  const bool sent = exchanger_.exchange<Issue_BillLabelledQueryResponseVO>(
      "labels/" + billID, std::move(request), nullptr, [this, alive](const Issue_OrderResult& result) {
        if (!alive.lock() || !*alive.lock()) return;
        // Before the outcome is examined, so a dropped exchange, which shows no message, also ends
        // the indicator.
        hideActivityIndicatorView();
        if (result.outcome == Issue_OrderOutcome::Accepted) {
          const auto reply = std::dynamic_pointer_cast<const Issue_BillLabelledQueryResponseVO>(result.reply);
          const std::string message =
              reply && reply->resultList ? Issue_billLabelsMessage(reply->resultList->billLabelledQueryArray.value_or(
                                                           std::vector<Issue_BillLabelledQueryInfo>{}))
                                       : std::string();
          billQueryAlert(billQueryText("labeledTitle"), QString::fromStdString(message));
        } else if (result.outcome == Issue_OrderOutcome::Refused) {
          Issue_ProcessErrorTool::processErrorResponse(state_, result.code, result.message);
        } else if (result.outcome != Issue_OrderOutcome::Dropped) {
          Issue_ProcessErrorTool::processNSError(result.message);
        }
      });
  if (sent) showActivityIndicatorView();
}

// Code 9 is the last branch and would also take a code not listed, so callers have to pass only 2,
// 4, 7 or 9, as btnClickHandle() does.
void Issue_BillQueryViewController::openBillScreen(int code, const Issue_BillLoadingQueryInfo& bill) {
  const char* identifier = code == 2   ? "Issue_SetBillPasswordViewController"
                           : code == 4 ? "Issue_OnlineDeliverViewController"
                           : code == 7 ? "Issue_ChooseNumberViewController"
                                       : "Issue_DeliverDetailViewController";
  auto screen = platform::ui::Storyboard(IssueTrade::kBillStoryboard).instantiateViewControllerWithIdentifier(identifier);
  if (!screen) return;
  // Handed over before the push, so the screen has its bill when it appears. The reference leads
  // into dataArray_, which the next list replaces, so a screen has to copy what it wants to keep.
  if (auto* handOver = dynamic_cast<Issue_BillHandOver*>(screen.get())) handOver->setBillLoadingDetailInfo(bill);
  if (auto* navigation = navigationController()) navigation->pushViewController(screen, true);
}
