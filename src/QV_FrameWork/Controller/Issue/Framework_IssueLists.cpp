/*
 * Shows three lists of commodity issues: upcoming, open for subscription now, and past
 * performance. The shared list screen owns the loading path: its viewDidLoad builds the table and
 * sends the request from makeRequest, and the reply goes through clearRows and takeRows before the
 * table is reloaded. The subclasses supply the request, the grouping of the rows into sections,
 * and the cells and headers. The upcoming list is grouped by issue date, the other two by market.
 * One cell class serves all three lists, with its market line, button and value columns chosen at
 * construction.
 */
#include "QV_FrameWork/Controller/Issue/Framework_IssueLists.h"

#include <QVBoxLayout>

#include <algorithm>
#include <set>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "QV_FrameWork/Controller/Logon/Framework_AccountExchange.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageArtwork.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageSupport.h"
#include "QV_FrameWork/Controller/MainTab/Framework_MainTabBarVC.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "QV_FrameWork/Utils/Framework_FormatTools.h"
#include "QV_FrameWork/Utils/Framework_NSUserDefaultsTools.h"
#include "QV_FrameWork/Utils/Framework_SystemTools.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"

using platform::ui::IndexPath;
using platform::ui::TableView;

namespace {

// Each identifier stands for one fixed build of the cell. The upcoming list uses two, so that a
// reused cell with a market line never turns up for a row without one.
constexpr const char* kUpcomingLongCellID = "Framework_UpcomingSubscribeCell";
constexpr const char* kUpcomingShortCellID = "Framework_UpcomingSubscribeCell2";
constexpr const char* kNowCellID = "Framework_NowSubscribeVCCell";
constexpr const char* kPerformanceCellID = "Framework_PerformanceVCCell";
constexpr int kIssueMarketRowHeight = 28;
constexpr int kIssueNameRowHeight = 24;
constexpr int kIssueButtonWidth = 64;

platform::ui::Label* issueLabel(QWidget* parent, const QString& name, double size, QColor colour, bool bold = false) {
  auto* label = new platform::ui::Label(parent);
  label->setObjectName(name);
  label->setFont(bold ? platform::ui::boldSystemFont(size) : platform::ui::systemFont(size));
  label->setTextColor(colour);
  // A text too long for its label is shrunk before it is cut, down to three quarters of its size:
  // 15 may become 11.25.
  label->setAdjustsFontSizeToFitWidth(true);
  label->setMinimumScaleFactor(0.75);
  return label;
}

// The order of the keys is the order of the columns, and so decides which index
// cellForRowAtIndexPath must pass to value().
std::vector<QString> issueCaptions(std::initializer_list<const char*> keys) {
  std::vector<QString> captions;
  for (const char* key : keys) captions.push_back(mainpage::text(key));
  return captions;
}

}  // namespace

// ---- grouping and texts ----

Framework_IssueSections<Framework_WillSubscribeCommodityResponseRecVO> groupIssueRowsByDate(
    const std::vector<Framework_WillSubscribeCommodityResponseRecVO>& rows) {
  Framework_IssueSections<Framework_WillSubscribeCommodityResponseRecVO> sections;
  std::set<std::string> dates;
  for (const auto& row : rows) {
    // Rows without an issue date are collected under the empty string, which sorts before every
    // other key.
    const std::string date = row.issueDate.value_or("");
    dates.insert(date);
    sections.rows[date].push_back(row);
  }
  // The set removes duplicates and sorts the dates as text, while the rows of one date keep the
  // order of the reply. Dates "2016-03-02", "2016-03-01", "2016-03-02" give two keys, the 1st and
  // then the 2nd, the latter holding the first and third rows. Text order equals calendar order
  // only for dates written year first with fixed width.
  sections.keys.assign(dates.begin(), dates.end());
  return sections;
}

// Tells whether a row opens a new run of equal market IDs within its section. Markets A, A, B, A
// give true, false, true, true: only neighbours are compared, so a market that comes back later
// gets its market line again. The first row and a row past the end count as a start, which also
// keeps rows[row - 1] within range.
bool startsIssueMarketRun(const std::vector<Framework_WillSubscribeCommodityResponseRecVO>& rows, std::size_t row) {
  if (row == 0 || row >= rows.size()) return true;
  return rows[row - 1].marketID.value_or("") != rows[row].marketID.value_or("");
}

QString issueAmountText(const std::optional<std::string>& price) {
  return QString::fromStdString(Framework_FormatTools::getFormatResult(mainpage::numberOf(price), 13));
}

QString issueSettlementText(const std::optional<std::string>& price) {
  // A missing or empty price is caught before the number conversion; a price of "0" still goes on
  // to the formatter.
  if (!price || price->empty()) return QStringLiteral("--");
  return issueAmountText(price);
}

QString issueLimitCountText(const std::optional<std::string>& count) {
  // The comparison is on the text itself: exactly "0" is shown as "--", while "3" becomes "3天".
  if (count == "0") return QStringLiteral("--");
  return QString::fromStdString(count.value_or("")) + QStringLiteral("天");
}

QString issueRiseText(const std::optional<std::string>& rise) {
  const std::string text = Framework_FormatTools::getFormatResult(mainpage::numberOf(rise), 6);
  // The formatter may itself answer "--"; the percent sign is added only to a real figure.
  return text == "--" ? QStringLiteral("--") : QString::fromStdString(text) + QLatin1Char('%');
}

// ---- cell ----

Framework_IssueCell::Framework_IssueCell(const QString& reuseIdentifier, bool withMarket,
                                         const std::vector<QString>& captions, bool withButton)
    : Framework_MainPageTableCell(reuseIdentifier) {
  setSelectionStyle(SelectionStyle::None);
  QWidget* content = contentView();
  // The market picture and name are created only for this build; layoutSubviews tests the name
  // label to decide whether the market line takes up space.
  if (withMarket) {
    marketImage_ = new platform::ui::ImageView(content);
    marketImage_->setObjectName(QStringLiteral("marketImage"));
    marketImage_->setContentMode(platform::ui::ImageView::ContentMode::ScaleAspectFit);
    marketName_ = issueLabel(content, QStringLiteral("marketName"), 14, QColor(51, 51, 51), true);
  }
  commodityName_ = issueLabel(content, QStringLiteral("commodityName"), 15, QColor(34, 34, 34), true);
  commodityID_ = issueLabel(content, QStringLiteral("commodityID"), 13, QColor(136, 136, 136));
  // Captions and values grow in step, so index i means the same column in both lists;
  // layoutSubviews relies on their equal length.
  for (std::size_t i = 0; i < captions.size(); ++i) {
    auto* caption = issueLabel(content, QStringLiteral("caption%1").arg(i), 11, QColor(153, 153, 153));
    caption->setText(captions[i]);
    captions_.push_back(caption);
    values_.push_back(issueLabel(content, QStringLiteral("value%1").arg(i), 13, QColor(51, 51, 51)));
  }
  if (withButton) {
    subscribeBtn_ = new platform::ui::Button(mainpage::text("subscribeBtn"), content, platform::ui::Button::Type::Custom);
    subscribeBtn_->setObjectName(QStringLiteral("subscribeBtn"));
    subscribeBtn_->setBackgroundColor(mainpage::kIssueRed);
    subscribeBtn_->setBackgroundColor(QColor(200, 40, 40), platform::ui::ControlState::Highlighted);
    subscribeBtn_->setTitleColor(Qt::white);
    subscribeBtn_->setTitleFont(platform::ui::systemFont(14));
    subscribeBtn_->setCornerRadius(4);
    subscribeBtn_->setFocusPolicy(Qt::StrongFocus);
  }
}

// Places the parts from top to bottom: the market line if there is one, the name and ID side by
// side, then the columns with each caption above its value. With a market line the captions start
// at 28 + 24 + 2 = 54, without one at 2 + 24 + 2 = 28.
void Framework_IssueCell::layoutSubviews() {
  Framework_MainPageTableCell::layoutSubviews();
  const int width = contentView()->width();
  int y = 2;
  if (marketName_) {
    marketImage_->setGeometry(12, 5, 20, 20);
    marketName_->setGeometry(38, 3, width - 50, 24);
    y = kIssueMarketRowHeight;
  }
  // Space kept free on the right: 64 + 20 = 84 with a button, otherwise a margin of 12. At width
  // 320 with a button, the name is (320 - 84) / 2 = 118 wide and the ID runs from 134 to 236,
  // clear of the button at 244.
  const int right = subscribeBtn_ ? kIssueButtonWidth + 20 : 12;
  commodityName_->setGeometry(12, y, (width - right) / 2, kIssueNameRowHeight);
  commodityID_->setGeometry(16 + (width - right) / 2, y, (width - right) / 2 - 16, kIssueNameRowHeight);
  y += kIssueNameRowHeight + 2;
  const std::size_t columns = values_.size();
  // Without columns the sum of the weights would be zero, so the division below is skipped.
  if (columns > 0) {
    // A column without a weight of its own counts as 1, so a cell that was given no weights gets
    // equal columns.
    const auto weight = [this](std::size_t i) { return i < weights_.size() ? weights_[i] : 1.0; };
    double shares = 0;
    for (std::size_t i = 0; i < columns; ++i) shares += weight(i);
    // At width 320 without a button there are 320 - 12 - 12 = 296 to divide. Weights 1.1, 1.1,
    // 0.85, 0.85, 1.1 add up to 5, so a share is 59.2 and the columns are about 65 and 50 wide.
    const double share = (width - 12 - right) / shares;
    double x = 12;
    for (std::size_t i = 0; i < columns; ++i) {
      const double span = share * weight(i);
      captions_[i]->setGeometry(static_cast<int>(x), y, static_cast<int>(span) - 4, 15);
      values_[i]->setGeometry(static_cast<int>(x), y + 15, static_cast<int>(span) - 4, 17);
      // The position is summed in floating point and cut to whole units only when a label is
      // placed, so rounding errors do not add up across the columns.
      x += span;
    }
  }
  if (subscribeBtn_) subscribeBtn_->setGeometry(width - kIssueButtonWidth - 12, (height() - 30) / 2, kIssueButtonWidth, 30);
}

// ---- the shared list ----

Framework_IssueListVC::~Framework_IssueListVC() {
  // The table is given this object as plain data source and delegate, so both links are cut here
  // in case the table outlives it. The table is created in viewDidLoad, hence the test.
  if (tableView_) {
    tableView_->setDataSource(nullptr);
    tableView_->setDelegate(nullptr);
  }
}

void Framework_IssueListVC::viewDidLoad() {
  Framework_BaseViewController::viewDidLoad();
  auto* fill = new QVBoxLayout(view());
  fill->setContentsMargins(0, 0, 0, 0);
  tableView_ = new TableView(view());
  tableView_->setObjectName(QStringLiteral("issueTable"));
  tableView_->setBackgroundColor(QColor(243, 243, 243));
  tableView_->setSeparatorInset({0, 12, 0, 0});
  fill->addWidget(tableView_);
  auto* empty = new platform::ui::Label(mainpage::text("issueNoResult"), view());
  empty->setObjectName(QStringLiteral("noResultView"));
  empty->setTextColor(QColor(150, 150, 150));
  empty->setTextAlignment(Qt::AlignHCenter);
  empty->setGeometry(0, 60, platform::ui::Screen::width(), 30);
  // Hidden until the first outcome is known; finishLoading decides whether it shows.
  empty->hide();
  noResultView_ = empty;
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  // This must come last: without a channel initData fails at once, and finishLoading then already
  // needs the notice label.
  initData();
}

// Rebuilds the market lookup and starts one request. If two markets share an ID, the later one
// replaces the earlier, and a market without an ID is kept under the empty string.
void Framework_IssueListVC::initData() {
  marketDic_.clear();
  for (const auto& market : *Framework_MemoryData::GetInstance()->allMarketInfoArray())
    marketDic_[market.marketID.value_or("")] = market;
  showActivityIndicatorView();
  const auto channel = Framework_MemoryData::GetInstance()->tarlo_httpTrade();
  if (!channel) {
    // The missing channel takes the same path as a failed exchange, so the indicator shown above
    // is taken down again.
    didFailWithError(HttpTrade::errorWithCode(4));
    return;
  }
  channel->sendAsynchronousRequestVO(makeRequest(), this);
}

// Returns a pointer into marketDic_, or null for an unknown ID. The pointer is valid only until
// initData clears the map, so callers use it at once and do not store it.
const Orvane_MarketResponseRecVO* Framework_IssueListVC::marketOf(const std::string& marketID) const {
  const auto found = marketDic_.find(marketID);
  return found == marketDic_.end() ? nullptr : &found->second;
}

void Framework_IssueListVC::didReceiveResponseVO(std::shared_ptr<ResponseVO> response) {
  if (!response) return;
  // The old rows are dropped before the reply is judged, so a refused reply does not leave the
  // rows of an earlier one behind.
  clearRows();
  const velk::VelkRecord* result = response->resultRecord();
  const velk::Text* message = result ? result->textField("MESSAGE") : nullptr;
  // Success means that the MESSAGE field is there, has a value and is empty. A missing field, a
  // field without a value and any text all count as a refusal.
  const bool accepted = message && *message && (*message)->empty();
  if (!accepted) {
    const velk::Text* code = result ? result->textField("RETCODE") : nullptr;
    // A missing return code is passed on as 0 and a missing message as an empty text.
    Framework_SystemTools::processErrorResponse(response.get(), code ? velk::retCodeOf(*code) : 0,
                                                message && *message ? **message : std::string());
  } else if (takeRows(*response)) {
    // Reached only if takeRows recognised the type of the reply; otherwise the table is not
    // reloaded.
    tableView_->reloadData();
  }
  // Runs for accepted, refused and unrecognised replies alike, so the indicator stops in each
  // case.
  finishLoading();
}

void Framework_IssueListVC::didFailWithError(const VelkError& error) {
  framework_account::reportExchangeFailure(listName(), error);
  finishLoading();
}

// Common end of success and failure: it stops the indicator and matches the notice to the rows now
// held. The notice is raised because it shares its parent with the table, which would otherwise be
// able to cover it.
void Framework_IssueListVC::finishLoading() {
  hideActivityIndicatorView();
  if (!noResultView_) return;
  noResultView_->setVisible(!hasRows());
  noResultView_->raise();
}

void Framework_IssueListVC::didSelectRowAtIndexPath(TableView& table, IndexPath position) {
  // A tap on the row itself has no further effect here, so only its highlight is removed.
  table.deselectRow(position, true);
}

// Builds a section header 30 high with the market's logo and name. An unknown market still gets
// its header, with both left blank. The view has no parent when it is returned, so the receiver
// has to take it over.
QWidget* Framework_IssueListVC::marketHeader(const std::string& marketID, int labelTop) {
  const Orvane_MarketResponseRecVO* market = marketOf(marketID);
  auto* header = new platform::ui::View;
  header->setBackgroundColor(QColor(243, 243, 243));
  header->setGeometry(0, 0, platform::ui::Screen::width(), 30);
  auto* name = new platform::ui::Label(header);
  name->setObjectName(QStringLiteral("headerMarketName"));
  name->setFont(platform::ui::fontNamed(QStringLiteral("Arial"), 14));
  // labelTop is taken off at the top and the bottom, which keeps the label centred: 0 gives a
  // height of 30, 5 gives 20 starting at y = 5.
  name->setGeometry(30, labelTop, platform::ui::Screen::width() - 40, 30 - 2 * labelTop);
  auto* logo = new platform::ui::ImageView(header);
  logo->setObjectName(QStringLiteral("headerMarketLogo"));
  logo->setContentMode(platform::ui::ImageView::ContentMode::ScaleAspectFit);
  logo->setGeometry(8, 5, 20, 20);
  if (market) {
    name->setText(QString::fromStdString(market->marketName.value_or("")));
    setImageWithImageView(
        logo, market->logo.value_or(""), Framework_MemoryData::GetInstance()->tarlo_fileServer().value_or(""), "");
  }
  return header;
}

namespace {

template <class Request>
std::shared_ptr<RequestVO> issueListRequest() {
  auto request = std::make_shared<Request>();
  request->pinsCode = Framework_NSUserDefaultsTools::activeCode();
  // The session ID is filled in only while a user is logged on; otherwise the request keeps its
  // initial value.
  if (const auto user = Framework_MemoryData::GetInstance()->logonUserInfo()) request->sessionID = user->sessionID;
  return request;
}

template <class Reply, class Row>
const std::vector<Row>* issueReplyRows(const ResponseVO& response) {
  // Static, so that the address returned for an empty reply stays valid after the call.
  static const std::vector<Row> kNone;
  const auto* reply = dynamic_cast<const Reply*>(&response);
  // Null means a reply of another type, which is different from a reply of the right type without
  // rows; that one yields the empty list. In the remaining case the pointer leads into the reply
  // itself and must not be used after the reply is gone.
  if (!reply) return nullptr;
  if (!reply->resultList || !reply->resultList->recs) return &kNone;
  return &*reply->resultList->recs;
}

}  // namespace

// ---- upcoming subscriptions ----

void Framework_IssueUpcomingSubscribeVC::viewDidLoad() {
  // The base creates the table, so it has to run first. The cell builders run later, when the
  // table needs a cell, and therefore hold their own copy of the captions.
  Framework_IssueListVC::viewDidLoad();
  const auto captions = issueCaptions({"issuePriceCaption", "issueQTYCaption", "storageQTYCaption", "listingDateCaption"});
  tableView()->registerCell(QString::fromLatin1(kUpcomingLongCellID),
                            [captions](const QString& id) { return new Framework_IssueCell(id, true, captions, false); });
  tableView()->registerCell(QString::fromLatin1(kUpcomingShortCellID), [captions](const QString& id) {
    return new Framework_IssueCell(id, false, captions, false);
  });
}

std::shared_ptr<RequestVO> Framework_IssueUpcomingSubscribeVC::makeRequest() const {
  return issueListRequest<Framework_WillSubscribeCommodityRequestVO>();
}

bool Framework_IssueUpcomingSubscribeVC::takeRows(const ResponseVO& reply) {
  const auto* rows = issueReplyRows<Framework_WillSubscribeCommodityResponseVO, Row>(reply);
  if (!rows) return false;
  // The rows are copied into the sections here, so nothing refers to the reply once this method
  // has returned.
  sections_ = groupIssueRowsByDate(*rows);
  return true;
}

int Framework_IssueUpcomingSubscribeVC::numberOfSectionsInTableView(TableView&) {
  return static_cast<int>(sections_.keys.size());
}

int Framework_IssueUpcomingSubscribeVC::numberOfRowsInSection(TableView&, int section) {
  // A section outside the current keys has no rows; the test also keeps a negative number from
  // being turned into a huge index.
  if (section < 0 || section >= static_cast<int>(sections_.keys.size())) return 0;
  return static_cast<int>(sections_.rowsOf(static_cast<std::size_t>(section)).size());
}

double Framework_IssueUpcomingSubscribeVC::heightForRowAtIndexPath(TableView&, IndexPath position) {
  if (position.section < 0 || position.section >= static_cast<int>(sections_.keys.size())) return kShortRowHeight;
  // Uses the same test as cellForRowAtIndexPath, and the two must stay in agreement: a long cell
  // in a short row would have no room for its market line.
  return startsIssueMarketRun(sections_.rowsOf(static_cast<std::size_t>(position.section)),
                              static_cast<std::size_t>(position.row))
             ? kLongRowHeight
             : kShortRowHeight;
}

platform::ui::TableViewCell* Framework_IssueUpcomingSubscribeVC::cellForRowAtIndexPath(TableView& table,
                                                                                      IndexPath position) {
  const auto& rows = sections_.rowsOf(static_cast<std::size_t>(position.section));
  const auto row = static_cast<std::size_t>(position.row);
  const bool long_ = startsIssueMarketRun(rows, row);
  // The cast relies on the builders registered in viewDidLoad, which create a Framework_IssueCell
  // for both identifiers.
  auto* cell = static_cast<Framework_IssueCell*>(
      table.dequeueReusableCell(QString::fromLatin1(long_ ? kUpcomingLongCellID : kUpcomingShortCellID)));
  // at() throws for a row outside the section, so the position must come from the counts reported
  // above.
  const Row& record = rows.at(row);
  cell->commodityName()->setText(QString::fromStdString(record.commodityName.value_or("")));
  cell->commodityID()->setText(QString::fromStdString(record.commodityID.value_or("")));
  cell->value(0)->setText(issueAmountText(record.issuePrice));
  cell->value(1)->setText(QString::fromStdString(record.issueQTY.value_or("")));
  cell->value(2)->setText(QString::fromStdString(record.storageQTY.value_or("")));
  cell->value(3)->setText(QString::fromStdString(record.listingDate.value_or("")));
  if (long_) {
    const Orvane_MarketResponseRecVO* market = marketOf(record.marketID.value_or(""));
    cell->marketName()->setText(market ? QString::fromStdString(market->marketName.value_or("")) : QString());
    // A reused cell may still hold the picture of another market; it is cleared first, so an
    // unknown market shows none.
    cell->marketImage()->setImage({});
    if (market)
      setImageWithImageView(cell->marketImage(), market->logo.value_or(""),
                            Framework_MemoryData::GetInstance()->tarlo_fileServer().value_or(""), "");
  }
  return cell;
}

QWidget* Framework_IssueUpcomingSubscribeVC::viewForHeaderInSection(TableView&, int section) {
  auto* header = new platform::ui::View;
  header->setBackgroundColor(QColor(243, 243, 243));
  header->setGeometry(0, 0, platform::ui::Screen::width(), 30);
  auto* icon = new platform::ui::ImageView(mainpage::artwork::loudspeaker(), header);
  icon->setGeometry(8, 6, 20, 17);
  auto* caption = new platform::ui::Label(mainpage::text("issueStartDate"), header);
  caption->setFont(platform::ui::fontNamed(QStringLiteral("Arial"), 14));
  caption->setTextColor(mainpage::kIssueRed);
  caption->setTextAlignment(Qt::AlignRight);
  // The caption ends at 30 + 94 = 124 and is aligned right, so its text stands directly before the
  // date, which starts at 126.
  caption->setGeometry(30, 0, 94, 30);  // between the horn picture and the date
  auto* date = new platform::ui::Label(QString::fromStdString(sections_.keys.at(static_cast<std::size_t>(section))),
                                       header);
  date->setObjectName(QStringLiteral("headerDate"));
  date->setFont(platform::ui::fontNamed(QStringLiteral("Arial"), 14));
  date->setTextColor(mainpage::kIssueRed);
  date->setGeometry(126, 0, 140, 30);
  return header;
}

// ---- current subscriptions ----

void Framework_IssueNowSubscribeVC::viewDidLoad() {
  // As in the upcoming list, the base must create the table before a cell can be registered. One
  // build is enough here, because the market stands in the section header.
  Framework_IssueListVC::viewDidLoad();
  const auto captions = issueCaptions({"issuePriceCaption", "issueQuantityCaption", "listingDateCaption"});
  tableView()->registerCell(QString::fromLatin1(kNowCellID),
                            [captions](const QString& id) { return new Framework_IssueCell(id, false, captions, true); });
}

std::shared_ptr<RequestVO> Framework_IssueNowSubscribeVC::makeRequest() const {
  return issueListRequest<Framework_SubscribingCommodityRequestVO>();
}

bool Framework_IssueNowSubscribeVC::takeRows(const ResponseVO& reply) {
  const auto* rows = issueReplyRows<Framework_SubscribingCommodityResponseVO, Row>(reply);
  if (!rows) return false;
  // The section keys are market IDs here, which is what lets viewForHeaderInSection hand a key
  // straight to marketHeader.
  sections_ = groupIssueRowsByMarket(*rows);
  return true;
}

int Framework_IssueNowSubscribeVC::numberOfSectionsInTableView(TableView&) {
  return static_cast<int>(sections_.keys.size());
}

int Framework_IssueNowSubscribeVC::numberOfRowsInSection(TableView&, int section) {
  if (section < 0 || section >= static_cast<int>(sections_.keys.size())) return 0;
  return static_cast<int>(sections_.rowsOf(static_cast<std::size_t>(section)).size());
}

platform::ui::TableViewCell* Framework_IssueNowSubscribeVC::cellForRowAtIndexPath(TableView& table,
                                                                                 IndexPath position) {
  auto* cell = static_cast<Framework_IssueCell*>(table.dequeueReusableCell(QString::fromLatin1(kNowCellID)));
  const Row& record =
      sections_.rowsOf(static_cast<std::size_t>(position.section)).at(static_cast<std::size_t>(position.row));
  cell->commodityName()->setText(QString::fromStdString(record.commodityName.value_or("")));
  cell->commodityID()->setText(QString::fromStdString(record.commodityID.value_or("")));
  cell->value(0)->setText(issueAmountText(record.price));
  cell->value(1)->setText(QString::fromStdString(record.quantity.value_or("")));
  cell->value(2)->setText(QString::fromStdString(record.listingDate.value_or("")));
  // The button finds its record by the row it is shown for now (a reused
  // cell's button is given the new position).
  platform::ui::Button* button = cell->subscribeBtn();
  // The tap handler does not read this number; it works with the position captured below.
  button->setTag(position.section * 10 + position.row);
  // Without this a reused button would keep its earlier handlers, and one tap would also open the
  // records of rows it was shown for before.
  button->removeAllActions();
  button->addAction([this, position](platform::ui::Button&) { gotoIssueViewBtnclick(position); });
  return cell;
}

QWidget* Framework_IssueNowSubscribeVC::viewForHeaderInSection(TableView&, int section) {
  return marketHeader(sections_.keys.at(static_cast<std::size_t>(section)), 0);
}

void Framework_IssueNowSubscribeVC::gotoIssueViewBtnclick(IndexPath position) {
  // The position was captured when the cell was filled, and the rows may have been replaced since.
  // Section and row are therefore checked against the present data before the record is read.
  if (position.section < 0 || position.section >= static_cast<int>(sections_.keys.size())) return;
  const auto& rows = sections_.rowsOf(static_cast<std::size_t>(position.section));
  if (position.row < 0 || position.row >= static_cast<int>(rows.size())) return;
  const Row& record = rows[static_cast<std::size_t>(position.row)];
  SubscribeVO subscribe;
  subscribe.commodityID = record.commodityID;
  subscribe.marketID = record.marketID;
  const auto store = Framework_MemoryData::GetInstance();
  const auto tabs = store->mainTabBarController();
  if (!tabs) return;
  // The trade tab is selected before the screen is requested, so the user still arrives there if
  // no manager or no screen is available.
  tabs->setSelectedIndex(Framework_MainTabBarVC::kTradeIndex);
  const auto manager = store->tradeManagerCommunicate();
  auto screen = manager ? manager->gotoIssueView(subscribe) : nullptr;
  if (!screen) return;
  // The new screen needs the tab's item before it takes the place of the old one; after the move
  // in the next statement, screen is empty and must not be used.
  screen->setTabBarItem(Framework_MainTabBarVC::makeTabItem(Framework_MainTabBarVC::kTradeIndex));
  tabs->replaceViewController(Framework_MainTabBarVC::kTradeIndex, std::move(screen));
  tabs->setSelectedIndex(Framework_MainTabBarVC::kTradeIndex);
}

// ---- issue performance ----

void Framework_IssuePerformanceVC::viewDidLoad() {
  Framework_IssueListVC::viewDidLoad();
  // Five captions, matching value(0) to value(4) in cellForRowAtIndexPath; a change in one place
  // needs the same change in the other.
  const auto captions = issueCaptions(
      {"issuePriceCaption", "settlementCaption", "limitCountCaption", "upRangeCaption", "listingDateCaption"});
  tableView()->registerCell(QString::fromLatin1(kPerformanceCellID), [captions](const QString& id) {
    auto* cell = new Framework_IssueCell(id, false, captions, false);
    // One weight for each caption, in the same order; layoutSubviews divides the width in
    // proportion to them.
    cell->setColumnWeights({1.1, 1.1, 0.85, 0.85, 1.1});  // prices and the date wider than count and rise
    return cell;
  });
}

std::shared_ptr<RequestVO> Framework_IssuePerformanceVC::makeRequest() const {
  return issueListRequest<Framework_TradedCommoditiesRequestVO>();
}

bool Framework_IssuePerformanceVC::takeRows(const ResponseVO& reply) {
  const auto* rows = issueReplyRows<Framework_TradedCommoditiesResponseVO, Row>(reply);
  if (!rows) return false;
  sections_ = groupIssueRowsByMarket(*rows);
  return true;
}

int Framework_IssuePerformanceVC::numberOfSectionsInTableView(TableView&) {
  return static_cast<int>(sections_.keys.size());
}

int Framework_IssuePerformanceVC::numberOfRowsInSection(TableView&, int section) {
  if (section < 0 || section >= static_cast<int>(sections_.keys.size())) return 0;
  return static_cast<int>(sections_.rowsOf(static_cast<std::size_t>(section)).size());
}

platform::ui::TableViewCell* Framework_IssuePerformanceVC::cellForRowAtIndexPath(TableView& table,
                                                                                IndexPath position) {
  auto* cell = static_cast<Framework_IssueCell*>(table.dequeueReusableCell(QString::fromLatin1(kPerformanceCellID)));
  const Row& record =
      sections_.rowsOf(static_cast<std::size_t>(position.section)).at(static_cast<std::size_t>(position.row));
  cell->commodityName()->setText(QString::fromStdString(record.commodityName.value_or("")));
  cell->commodityID()->setText(QString::fromStdString(record.commodityID.value_or("")));
  cell->value(0)->setText(issueAmountText(record.issuePrice));
  cell->value(1)->setText(issueSettlementText(record.yestodayBlancePrice));
  cell->value(2)->setText(issueLimitCountText(record.limitCount));
  cell->value(3)->setText(issueRiseText(record.uprange));
  // The constructor makes the values dark grey. Every cell of this table gets red in this column,
  // so a reused cell needs no reset.
  cell->value(3)->setTextColor(Qt::red);
  cell->value(4)->setText(QString::fromStdString(record.listingDate.value_or("")));
  return cell;
}

QWidget* Framework_IssuePerformanceVC::viewForHeaderInSection(TableView&, int section) {
  // With 5 the name label is 20 high and starts at y = 5, level with the logo.
  return marketHeader(sections_.keys.at(static_cast<std::size_t>(section)), 5);
}
