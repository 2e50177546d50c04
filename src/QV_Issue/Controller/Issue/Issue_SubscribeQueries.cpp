/*
 * Supplies the subscription screens: an issue list, a placement list, three date-range queries,
 * the menu that opens those queries, and their registration. In each list screen, sendQuery fills
 * a request with the session and dates, and fetch takes a function that turns the reply into
 * display rows. The issue and placement lists also keep the raw records, because a tap on a
 * section looks up its record by index before the order or confirmation screen is pushed.
 * Notifications make these two lists reload: the issue list on a later appearance, the placement
 * list through a task on the main queue. Registration must run before a tap can open a screen by
 * name.
 */
#include "QV_Issue/Controller/Issue/Issue_SubscribeQueries.h"

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Issue/Controller/Issue/Issue_SubscribeOrderVC.h"
#include "QV_Issue/Entry/IssueTrade.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Controls.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"

// ---- issue list --------------------------------------------------------------

Issue_IssueCommodityVC::Issue_IssueCommodityVC(std::shared_ptr<platform::Clock> clock)
    : Issue_SubscribeListVC({"issueCommodityTitle", 104, 104, false, "subscribeApply", false}),
      refreshRule_(std::move(clock)) {}

void Issue_IssueCommodityVC::viewDidLoad() {
  Issue_SubscribeListVC::viewDidLoad();
  std::weak_ptr<bool> held = alive();
  // The handler only sets a flag; the reload itself waits for viewDidAppear, so several changes in
  // a row send no query of their own.
  changed_ = platform::NotificationCenter::defaultCenter().addObserver(
      kIssue_ChangeIssueOrderNotification, [this, held](const platform::Notification& note) {
        // The captured this may outlive the screen, so the weak token is checked before any member
        // is touched.
        if (const auto live = held.lock(); !live || !*live) return;
        refreshRule_.setRefreshFlag();
        VLOG_INFO("%s状态变化通知%s", note.name.c_str(), platform::describe(note).c_str());
      });
}

// The base class runs first, then the rule decides whether this appearance needs a new query. It
// is told of disappearances as well, so both overrides must keep reporting to it.
void Issue_IssueCommodityVC::viewDidAppear(bool animated) {
  Issue_SubscribeListVC::viewDidAppear(animated);
  if (refreshRule_.shouldReloadOnAppear()) query();
}

void Issue_IssueCommodityVC::viewDidDisappear(bool animated) {
  Issue_SubscribeListVC::viewDidDisappear(animated);
  refreshRule_.didDisappear();
}

void Issue_IssueCommodityVC::sendQuery(const std::string& start, const std::string& end) {
  auto request = std::make_shared<Issue_IssueCommodityRequestVO>();
  fillSession(*request, start, end);
  request->commodityID = std::string();  // every open issue
  // The rows and dataArray_ are built in the same order from one reply, so section 2 on screen is
  // dataArray_[2] in btnClickHandle. Sorting or filtering one without the other would open the
  // wrong issue. Clearing first means that a reply without a list leaves no old records behind.
  fetch<Issue_IssueCommodityResponseVO>(request, [this](const Issue_IssueCommodityResponseVO& reply) {
    dataArray_.clear();
    if (reply.resultList && reply.resultList->issueCommodityArray) dataArray_ = *reply.resultList->issueCommodityArray;
    std::vector<Issue_ListRow> rows;
    for (const auto& row : dataArray_) rows.push_back(Issue_issueCommodityRow(row));
    return rows;
  });
}

void Issue_IssueCommodityVC::btnClickHandle(int section) {
  // The section comes from the screen while dataArray_ changes with each reply, so an index past
  // the end is ignored: with 3 records, 0 to 2 pass. The state is needed too, as the trader is
  // built from it.
  if (section < 0 || section >= static_cast<int>(dataArray_.size()) || !state()) return;
  auto screen = platform::ui::Storyboard(IssueTrade::kBillStoryboard)
                    .instantiateViewControllerWithIdentifier(IssueTrade::kIssueOrderIdentifier);
  // The storyboard returns a general screen; if none is found or it has another type, the cast
  // gives null and the tap does nothing.
  auto order = std::dynamic_pointer_cast<Issue_IssueOrderVC>(screen);
  if (!order) return;
  // One copy of the session supplies the trader, the market and the address, so these three belong
  // together even if the shared state changes meanwhile.
  const auto session = state()->session();
  order->setCommodityID(dataArray_[static_cast<std::size_t>(section)].commodityID.value_or(""));
  TraderVO trader;
  trader.traderID = session.traderID;
  trader.sessionID = state()->sessionText();
  trader.marketID = session.marketID;
  order->setTrader(trader);
  order->setCommodityURL(session.communicateURL);
  // The push comes last because the order screen expects its inputs before its view loads.
  if (auto* navigation = navigationController()) navigation->pushViewController(order, true);
}

// ---- placement list ----------------------------------------------------------

Issue_ReissueCommodityVC::Issue_ReissueCommodityVC()
    : Issue_SubscribeListVC({"reissueQueryTitle", 100, 220, false, "reissuePlacement", true}) {}

void Issue_ReissueCommodityVC::viewDidLoad() {
  Issue_SubscribeListVC::viewDidLoad();
  std::weak_ptr<bool> held = alive();
  placed_ = platform::NotificationCenter::defaultCenter().addObserver(
      kIssue_ReissueSuccessNotification, [this, held](const platform::Notification&) {
        // The reload is posted to the main queue, and the token is checked when the task runs, not
        // when it is posted, since the screen may go away in between.
        platform::dispatch::mainQueue().async([this, held] {
          if (const auto live = held.lock(); live && *live) query();
        });
      });
}

void Issue_ReissueCommodityVC::sendQuery(const std::string& start, const std::string& end) {
  auto request = std::make_shared<Issue_ReissueCommodityRequestVO>();
  fillSession(*request, start, end);
  auto namer = [this](const std::string& code) { return getCommodityNameWithCommodityID(code); };
  // As in the issue list, dataArray_ must match the rows index for index, because
  // placementBtnClick picks its record by section. The namer turns commodity codes into names
  // while the rows are built.
  fetch<Issue_ReissueCommodityResponseVO>(request, [this, namer](const Issue_ReissueCommodityResponseVO& reply) {
    dataArray_.clear();
    if (reply.resultList && reply.resultList->reissueCommodityArray)
      dataArray_ = *reply.resultList->reissueCommodityArray;
    std::vector<Issue_ListRow> rows;
    for (const auto& row : dataArray_) rows.push_back(Issue_reissueRow(row, namer));
    return rows;
  });
}

void Issue_ReissueCommodityVC::placementBtnClick(int section) {
  if (section < 0 || section >= static_cast<int>(dataArray_.size())) return;
  // The choice holds either a refusal, which is a text key shown in an alert, or an offer to pass
  // on. A refused record ends here and never reaches the confirmation screen.
  const Issue_PlacementChoice choice = Issue_placementChoice(dataArray_[static_cast<std::size_t>(section)]);
  if (choice.refusal) {
    auto alert = platform::ui::AlertController::alertControllerWithTitle(text("promptInfo"), text(choice.refusal->c_str()));
    alert->addAction(text("confirmButtonTitile"), platform::ui::AlertActionStyle::Default);
    platform::ui::Window::presentOnKeyWindow(alert, true);
    return;
  }
  auto sure = std::dynamic_pointer_cast<Issue_ReissueCommoditySureVC>(
      platform::ui::Storyboard(IssueTrade::kBillStoryboard).instantiateViewControllerWithIdentifier(kIssue_ReissueSureIdentifier));
  if (!sure) return;
  sure->setOffer(choice.offer);
  if (auto* navigation = navigationController()) navigation->pushViewController(sure, true);
}

// ---- date-range queries ------------------------------------------------------

Issue_IssueOrderQueryVC::Issue_IssueOrderQueryVC()
    : Issue_SubscribeListVC({"issueOrderQueryTitle", 100, 240, true, nullptr, false}) {}

QString Issue_IssueOrderQueryVC::rangeErrorText() const { return QStringLiteral("结束日期不应小于开始日期，请重新选择!"); }

void Issue_IssueOrderQueryVC::sendQuery(const std::string& start, const std::string& end) {
  auto request = std::make_shared<Issue_IssueOrderQueryRequestVO>();
  fillSession(*request, start, end);
  // Nothing is captured and no records are kept, since this screen has no action that needs them
  // later. A missing list gives empty rows.
  fetch<Issue_IssueOrderQueryResponseVO>(request, [](const Issue_IssueOrderQueryResponseVO& reply) {
    std::vector<Issue_ListRow> rows;
    if (reply.resultList && reply.resultList->orderQueryArray)
      for (const auto& row : *reply.resultList->orderQueryArray) rows.push_back(Issue_issueOrderQueryRow(row));
    return rows;
  });
}

Issue_IssueTradeQueryVC::Issue_IssueTradeQueryVC()
    : Issue_SubscribeListVC({"issueTradeQueryTitle", 100, 190, true, nullptr, false}) {}

QString Issue_IssueTradeQueryVC::rangeErrorText() const { return QStringLiteral("结束日期不应小于开始日期！"); }

void Issue_IssueTradeQueryVC::sendQuery(const std::string& start, const std::string& end) {
  auto request = std::make_shared<Issue_IssueTradeQueryRequestVO>();
  fillSession(*request, start, end);
  auto namer = [this](const std::string& code) { return getCommodityNameWithCommodityID(code); };
  fetch<Issue_IssueTradeQueryResponseVO>(request, [namer](const Issue_IssueTradeQueryResponseVO& reply) {
    std::vector<Issue_ListRow> rows;
    if (reply.resultList && reply.resultList->tradeQueryArray)
      for (const auto& row : *reply.resultList->tradeQueryArray) rows.push_back(Issue_issueTradeQueryRow(row, namer));
    return rows;
  });
}

Issue_HReissueCommodityVC::Issue_HReissueCommodityVC()
    : Issue_SubscribeListVC({"hReissueQueryTitle", 100, 220, true, nullptr, false}) {}

void Issue_HReissueCommodityVC::sendQuery(const std::string& start, const std::string& end) {
  auto request = std::make_shared<Issue_HReissueCommodityRequestVO>();
  fillSession(*request, start, end);
  auto namer = [this](const std::string& code) { return getCommodityNameWithCommodityID(code); };
  // Rows come from the same Issue_reissueRow as in the placement list, so a change to that
  // function shows on both screens.
  fetch<Issue_HReissueCommodityResponseVO>(request, [namer](const Issue_HReissueCommodityResponseVO& reply) {
    std::vector<Issue_ListRow> rows;
    if (reply.resultList && reply.resultList->hReissueCommodityArray)
      for (const auto& row : *reply.resultList->hReissueCommodityArray) rows.push_back(Issue_reissueRow(row, namer));
    return rows;
  });
}

// ---- query menu --------------------------------------------------------------

namespace {

struct IssueQueryMenuRow {
  const char* titleKey;
  const char* identifier;
};
// Indexed as [section][row]: section 1, row 0 is the hReissueQueryTitle entry. Section 1 has just
// one real entry, and the null pair only fills up the array.
constexpr IssueQueryMenuRow kIssueQueryMenu[2][2] = {
    {{"issueOrderQueryTitle", "Issue_IssueOrderQueryVC"}, {"issueTradeQueryTitle", "Issue_IssueTradeQueryVC"}},
    {{"hReissueQueryTitle", "Issue_HReissueCommodityVC"}, {nullptr, nullptr}}};

QString issueQueryMenuText(const char* key) { return platform::ui::Bundle::named(IssueTrade::kBundleName).text(key); }

}  // namespace

void Issue_QueryEnquiryViewController::loadView() {
  auto* root = new platform::ui::View;
  root->setObjectName(QStringLiteral("issueQueryEnquiry"));
  root->setBackgroundColor(QColor(248, 247, 247));
  root->resize(platform::ui::Screen::width(), platform::ui::Screen::height());
  tableView_ = new platform::ui::TableView(root, platform::ui::TableView::Style::Grouped);
  tableView_->setObjectName(QStringLiteral("queryEnquiryTable"));
  tableView_->setRowHeight(48);
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  setView(root);
}

void Issue_QueryEnquiryViewController::viewDidLoad() {
  Issue_BaseViewController::viewDidLoad();
  // Lays out at once, so the table fills the view without waiting for the first layout pass.
  viewDidLayoutSubviews();
}

void Issue_QueryEnquiryViewController::viewDidLayoutSubviews() {
  Issue_BaseViewController::viewDidLayoutSubviews();
  if (tableView_ && view()) tableView_->setGeometry(view()->rect());
}

platform::ui::TableViewCell* Issue_QueryEnquiryViewController::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                                     platform::ui::IndexPath path) {
  // Lookup and creation must use the same identifier, or no cell would ever be reused.
  static const QString kIdentifier = QStringLiteral("QueryEnquiryCell");
  auto* cell = table.dequeueReusableCell(kIdentifier);
  if (!cell) {
    cell = new platform::ui::TableViewCell(kIdentifier);
    cell->setAccessoryType(platform::ui::TableViewCell::Accessory::DisclosureIndicator);
  }
  // Set outside the branch because a reused cell still carries the title of its former row. The
  // accessory is the same for all rows, so setting it at creation is enough.
  cell->textLabel()->setText(issueQueryMenuText(kIssueQueryMenu[path.section][path.row].titleKey));
  return cell;
}

void Issue_QueryEnquiryViewController::didSelectRowAtIndexPath(platform::ui::TableView& table,
                                                               platform::ui::IndexPath path) {
  // Deselecting comes before the null check, so the highlight goes away even when nothing opens.
  table.deselectRow(path, true);
  const char* identifier = kIssueQueryMenu[path.section][path.row].identifier;
  if (!identifier) return;
  // The identifier serves as both storyboard name and screen name, so the menu table and the
  // registrations below must use identical strings.
  auto screen = platform::ui::Storyboard(identifier).instantiateViewControllerWithIdentifier(identifier);
  if (screen && navigationController()) navigationController()->pushViewController(screen, true);
}

// ---- registration ------------------------------------------------------------

void Issue_registerSubscribeScreens() {
  using platform::ui::Storyboard;
  const auto registered = Storyboard::registeredScreens();
  // A snapshot of the pairs registered before this call. A pair already present keeps its factory,
  // so another registration made earlier wins. Board and identifier count together: the same
  // identifier under another board does not block the new one.
  const std::set<std::pair<std::string, std::string>> taken(registered.begin(), registered.end());
  const auto add = [&taken](const std::string& board, const std::string& identifier, Storyboard::Factory factory) {
    if (!taken.count({board, identifier})) Storyboard::registerScreen(board, identifier, std::move(factory));
  };
  add(IssueTrade::kStoryboard, "Issue_IssueCommodityVC", [] { return std::make_shared<Issue_IssueCommodityVC>(); });
  add(IssueTrade::kStoryboard, "Issue_ReissueCommodityVC", [] { return std::make_shared<Issue_ReissueCommodityVC>(); });
  add(IssueTrade::kStoryboard, "Issue_QueryEnquiryViewController",
      [] { return std::make_shared<Issue_QueryEnquiryViewController>(); });
  // The three query screens use their identifier as the board name too, because the menu opens
  // them that way.
  add("Issue_IssueOrderQueryVC", "Issue_IssueOrderQueryVC", [] { return std::make_shared<Issue_IssueOrderQueryVC>(); });
  add("Issue_IssueTradeQueryVC", "Issue_IssueTradeQueryVC", [] { return std::make_shared<Issue_IssueTradeQueryVC>(); });
  add("Issue_HReissueCommodityVC", "Issue_HReissueCommodityVC",
      [] { return std::make_shared<Issue_HReissueCommodityVC>(); });
  // The factories for this board must return the types that btnClickHandle and placementBtnClick
  // cast to; with another type, the tap would silently open nothing.
  add(IssueTrade::kBillStoryboard, IssueTrade::kIssueOrderIdentifier, [] { return std::make_shared<Issue_IssueOrderVC>(); });
  add(IssueTrade::kBillStoryboard, kIssue_ReissueSureIdentifier,
      [] { return std::make_shared<Issue_ReissueCommoditySureVC>(); });
}
