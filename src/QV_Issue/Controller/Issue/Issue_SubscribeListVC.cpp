/*
 * Drives a list of records from request to drawn cells. query() checks the date range, if the
 * style has one, and hands the two texts to the subclass's sendQuery(); the reply returns through
 * fetch() to applyResult(), which replaces rows_ and reloads the table. The table then asks back
 * for cells, which buildCell() draws from rows_, style_ and the unfolded section kept in
 * expandable_. The section number ties these together: it indexes rows_, and the buttons carry it
 * as their tag. loadView() must have created the widgets before viewDidLoad() binds the date range
 * and sends the first query.
 */
#include "QV_Issue/Controller/Issue/Issue_SubscribeListVC.h"

#include <QDateTime>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_Issue/Tools/Issue_ProcessErrorTool.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Controls.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/Pickers.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"

namespace {

constexpr int kIssueListTitleTop = 6;
constexpr int kIssueListFieldTop = 34;
constexpr int kIssueListLine = 22;
// Height kept free above the table for the date bar: fields start at 8, are 30 tall and leave 8
// below, 8 + 30 + 8 = 46.
constexpr int kIssueListRangeBar = 46;

}  // namespace

QString Issue_SubscribeListVC::text(const char* key) {
  return platform::ui::Bundle::named(IssueTrade::kBundleName).text(key);
}

Issue_SubscribeListVC::Issue_SubscribeListVC(Issue_SubscribeListStyle style)
    : style_(style), state_(Issue_MemoryData::current()) {}

// Callbacks hold a weak reference and also test the value, so one that has already locked the flag
// still sees that the screen is going away.
Issue_SubscribeListVC::~Issue_SubscribeListVC() { *alive_ = false; }

void Issue_SubscribeListVC::loadView() {
  using namespace platform::ui;
  auto* root = new View;
  root->setObjectName(QStringLiteral("issueSubscribeList"));
  root->setBackgroundColor(QColor(248, 247, 247));
  root->resize(Screen::width(), Screen::height());
  // The date fields and the search button exist only in this branch and stay null otherwise, so
  // later code has to test style_.dateRange or range_ before it uses them.
  if (style_.dateRange) {
    startDateTF_ = new TextField(root);
    startDateTF_->setObjectName(QStringLiteral("startDateTF"));
    endDateTF_ = new TextField(root);
    endDateTF_->setObjectName(QStringLiteral("endDateTF"));
    for (TextField* field : {startDateTF_, endDateTF_}) {
      field->setBorderStyle(TextField::BorderStyle::RoundedRect);
      field->setTextAlignment(Qt::AlignHCenter);
      QFont font = field->font();
      font.setPixelSize(14);
      field->setFont(font);
    }
    auto* to = new Label(text("subscribeDateTo"), root);
    to->setObjectName(QStringLiteral("dateToLabel"));
    to->setTextAlignment(Qt::AlignHCenter);
    searchButton_ = new Button(text("subscribeSearch"), root, Button::Type::Custom);
    searchButton_->setObjectName(QStringLiteral("btnSearch"));
    searchButton_->setBackgroundColor(QColor(233, 48, 56));
    searchButton_->setTitleColor(QColor(255, 255, 255));
    searchButton_->setCornerRadius(4);
    // Both fields give up the focus before the dates are read, so the query does not run with a
    // date entry still open.
    searchButton_->addAction([this](Button&) {
      startDateTF_->resignFirstResponder();
      endDateTF_->resignFirstResponder();
      query();
    });
  }
  tableView_ = new TableView(root);
  tableView_->setObjectName(QStringLiteral("subscribeTable"));
  tableView_->setAllowsSelection(false);  // a row acts only through its buttons
  tableView_->setBackgroundColor(QColor(248, 247, 247));
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  setView(root);
}

void Issue_SubscribeListVC::viewDidLoad() {
  Issue_BaseViewController::viewDidLoad();
  setLogoTitle(text(style_.titleKey));
  if (style_.dateRange) {
    // range_ works on the two fields made in loadView() and starts from today's date. Its presence
    // is also what tells query() that there are dates to check, so it has to be set before the
    // first query below.
    range_ = std::make_unique<TradeKit_DateRange>(*startDateTF_, *endDateTF_, QDate::currentDate());
    if (auto* picker = range_->picker()) picker->setMaximumDate(QDateTime::currentDateTime());
    setFormMainButton(view(), searchButton_);
    addToolbarToKeyboard();
  }
  // The no-data view lies over the empty table, which stays there to be pulled.
  if (headerView()) {
    platform::ui::layout::setOverlay(headerView());
    headerView()->raise();
  }
  // The refresh handler belongs to the table and captures a raw this, so it tests the flag before
  // touching the screen.
  std::weak_ptr<bool> alive = alive_;
  tableView_->setRefreshHeader([this, alive] {
    if (const auto held = alive.lock(); held && *held) query();
  });
  viewDidLayoutSubviews();
  query();
}

void Issue_SubscribeListVC::viewDidLayoutSubviews() {
  Issue_BaseViewController::viewDidLayoutSubviews();
  if (!tableView_ || !view()) return;
  const QRect area = view()->rect();
  int top = 0;
  if (style_.dateRange) {
    const int w = area.width();
    // Widths taken off: 20 for the outer margins, 24 for the label between the fields, 70 for the
    // button, 10 for the gap before it. At width 320 a field gets (320 - 124) / 2 = 98: start 10
    // to 108, label to 132, end field to 230, button 240 to 310.
    const int field = (w - 20 - 24 - 70 - 10) / 2;
    startDateTF_->setGeometry(10, 8, field, 30);
    if (auto* to = view()->findChild<platform::ui::Label*>(QStringLiteral("dateToLabel")))
      to->setGeometry(10 + field, 8, 24, 30);
    endDateTF_->setGeometry(34 + field, 8, field, 30);
    searchButton_->setGeometry(w - 80, 8, 70, 30);
    top = kIssueListRangeBar;
  }
  tableView_->setGeometry(0, top, area.width(), area.height() - top);
}

QString Issue_SubscribeListVC::rangeErrorText() const { return text("startDate_endDate_error"); }

// Without a date range the request goes out at once with empty texts. With one, a start after the
// end stops here with an alert, and the rows shown stay as they are.
void Issue_SubscribeListVC::query() {
  if (!range_) {
    sendQuery({}, {});
    return;
  }
  if (!range_->isOrdered()) {
    auto alert = platform::ui::AlertController::alertControllerWithTitle(text("promptInfo"), rangeErrorText());
    alert->addAction(text("confirmButtonTitile"), platform::ui::AlertActionStyle::Default);
    platform::ui::Window::presentOnKeyWindow(alert, true);
    // No request follows, so applyResult() will not run to end a pull; the refresh header has to
    // be stopped here.
    if (auto* header = tableView_->refreshHeader()) header->endRefreshing();
    return;
  }
  sendQuery(range_->startText().toStdString(), range_->endText().toStdString());
}

// Only Accepted touches rows_, and only there is result.reply dereferenced. The steps after the
// switch run for all outcomes, Dropped included, so the activity indicator and the refresh header
// stop however the request ended.
void Issue_SubscribeListVC::applyResult(const Issue_OrderResult& result,
                                        const std::function<std::vector<Issue_ListRow>(const ResponseVO&)>& rowsOf) {
  switch (result.outcome) {
    case Issue_OrderOutcome::Accepted:
      rows_ = rowsOf(*result.reply);
      tableView_->reloadData();
      break;
    case Issue_OrderOutcome::Refused: Issue_ProcessErrorTool::processErrorResponse(state_, result.code, result.message); break;
    case Issue_OrderOutcome::Invalid:
    case Issue_OrderOutcome::Unknown:
      // typeid of *this gives the derived class, so the log tells which of the lists failed.
      VLOG_ERROR("%s occur error=%s", typeid(*this).name(), result.message.c_str());
      Issue_ProcessErrorTool::processNSError(result.message);
      break;
    case Issue_OrderOutcome::Dropped: break;
  }
  hideActivityIndicatorView();
  if (auto* header = tableView_->refreshHeader()) header->endRefreshing();
  // Judged by the rows now held: after a failed query an already filled list keeps the no-data
  // view hidden.
  if (headerView()) headerView()->setVisible(rows_.empty());
}

double Issue_SubscribeListVC::heightOfSection(int section) const {
  return expandable_.isLong(section) ? style_.longHeight : style_.shortHeight;
}

void Issue_SubscribeListVC::toggle(int section) {
  // Equal heights mean there is no second form to switch to. The range check covers a section
  // number that no longer fits the current rows.
  if (section < 0 || section >= static_cast<int>(rows_.size()) || style_.longHeight == style_.shortHeight) return;
  // expandable_ decides how much has to be redrawn: the whole table, or just the row of this
  // section, which is always row 0.
  if (expandable_.toggle(section) == TradeKit_ExpandableRows::Reload::Table)
    tableView_->reloadData();
  else
    tableView_->reloadRows({platform::ui::IndexPath{section, 0}}, platform::ui::RowAnimation::Fade);
}

platform::ui::TableViewCell* Issue_SubscribeListVC::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                          platform::ui::IndexPath path) {
  const bool isLong = expandable_.isLong(path.section);
  // The two forms use separate reuse identifiers, so a short cell is not handed out for a long
  // row.
  const QString identifier = isLong ? QStringLiteral("Issue_SubscribeLongCell") : QStringLiteral("Issue_SubscribeShortCell");
  auto* cell = table.dequeueReusableCell(identifier);
  if (!cell) {
    cell = new platform::ui::TableViewCell(identifier);
    cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
  }
  buildCell(*cell, path.section);
  return cell;
}

void Issue_SubscribeListVC::buildCell(platform::ui::TableViewCell& cell, int section) {
  using namespace platform::ui;
  // A reused cell still holds the widgets of its previous record. findChildren returns a list of
  // its own, so deleting while looping does not disturb the iteration.
  for (QWidget* child : cell.contentView()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    delete child;
  const Issue_ListRow& row = rows_[static_cast<std::size_t>(section)];
  const bool isLong = expandable_.isLong(section);
  const bool expandable = style_.longHeight != style_.shortHeight;
  // Before the table has been laid out its width may be 0; the screen width stands in, as the
  // positions below are computed from it.
  const int width = tableView_->width() > 0 ? tableView_->width() : Screen::width();
  const int height = static_cast<int>(heightOfSection(section));
  cell.resize(width, height);

  auto* title = new Label(row.title, cell.contentView());
  title->setObjectName(QStringLiteral("titleCommodityName"));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  title->setAdjustsFontSizeToFitWidth(true);
  title->setGeometry(12, kIssueListTitleTop, width - 110, 22);

  // A record that does not unfold has no fold button, which leaves the right end of the title row
  // free for the action button.
  const bool actionOnTitleRow = style_.actionKey && !expandable;
  if (expandable) {
    auto* fold = new Button(text(isLong ? "subscribeFold" : "subscribeUnfold"), cell.contentView(), Button::Type::Custom);
    fold->setObjectName(isLong ? QStringLiteral("changeShortBtn") : QStringLiteral("replaceBtn"));
    fold->setTitleColor(QColor(70, 145, 241));
    fold->setTag(section);
    fold->setGeometry(width - 80, 2, 70, 30);
    fold->addAction([this](Button& b) { toggle(b.tag()); });
  }
  // Fields fill two columns row by row. At width 320 a column is (320 - 24) / 2 = 148, so field 0
  // goes to x 12, y 34, field 1 to x 160, y 34, and field 2 to x 12, y 56.
  const int column = (width - 24) / 2;
  int index = 0;
  for (const Issue_ListField& field : row.fields) {
    // Skipped fields do not advance index, so the short form closes up without gaps.
    if (!isLong && !field.inShort) continue;
    // The caption is looked up by the field's name, so a new field in the rows needs a matching
    // "subField_" text in the bundle.
    const QString titleKey = QStringLiteral("subField_") + QString::fromStdString(field.name);
    auto* label = new Label(text(titleKey.toUtf8().constData()) + QStringLiteral("：") + field.value, cell.contentView());
    label->setObjectName(QString::fromStdString(field.name));
    QFont small = label->font();
    small.setPixelSize(12);
    label->setFont(small);
    label->setTextColor(QColor(51, 51, 51));
    label->setAdjustsFontSizeToFitWidth(true);
    label->setGeometry(12 + (index % 2) * column, kIssueListFieldTop + (index / 2) * kIssueListLine, column - 4, 20);
    ++index;
  }
  if (style_.actionKey && (isLong || !style_.actionOnlyWhenLong)) {
    auto* action = new Button(text(style_.actionKey), cell.contentView(), Button::Type::Custom);
    action->setObjectName(QStringLiteral("actionButton"));
    action->setBackgroundColor(QColor(233, 48, 56));
    action->setTitleColor(QColor(255, 255, 255));
    action->setCornerRadius(4);
    action->setTag(section);
    // In the lower position the button follows the cell's height: in a cell 100 high it spans 66
    // to 94, leaving 6 below.
    if (actionOnTitleRow)
      action->setGeometry(width - 80, 4, 70, 28);
    else
      action->setGeometry(width - 90, height - 34, 80, 28);
    action->addAction([this](Button& b) { actionTapped(b.tag()); });
  }
  // Qt keeps a child hidden when it is added to a parent that is already visible, as happens with
  // a reused cell, so the new widgets are shown explicitly.
  for (QWidget* child : cell.contentView()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) child->show();
}
