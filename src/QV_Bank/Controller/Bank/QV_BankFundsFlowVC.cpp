/*
 * Lays a bar with two date fields and a search button over a table and fills that table from the
 * server. loadView makes the controls, and viewDidLoad ties the date range to them and then asks
 * for the first rows. An accepted reply in queryFundsFlow replaces dataArray_ and texts_ together
 * and reloads the table, which calls back for its cells through cellForRowAtIndexPath and
 * fillCell. The row buttons change only expandable_, from which both the cell kind and the row
 * height are read.
 */
#include "QV_Bank/Controller/Bank/QV_BankFundsFlowVC.h"

#include <QDateTime>

#include "platform/foundation/Dispatch.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/Pickers.h"
#include "platform/ui/Screen.h"
#include "util/Views/FormScreenSupport.h"

namespace {

// The bar's controls start at 8 and are 30 high, so 46 leaves 8 points below them before the table
// begins.
constexpr int kBankFlowRangeBar = 46;

// A row's label named `name` (made once per cell).
platform::ui::Label* bankFlowLabel(platform::ui::TableViewCell& cell, const char* name, bool bold = false) {
  // A recycled cell already has its labels, so they are found by object name rather than stacked
  // anew. The font and colour are set only on creation, so a name must be used with the same
  // `bold` each time.
  auto* label = cell.contentView()->findChild<platform::ui::Label*>(QString::fromLatin1(name));
  if (label) return label;
  label = new platform::ui::Label(cell.contentView());
  label->setObjectName(QString::fromLatin1(name));
  QFont font = label->font();
  font.setPixelSize(bold ? 15 : 13);
  font.setBold(bold);
  label->setFont(font);
  label->setTextColor(bold ? QColor(51, 51, 51) : QColor(102, 102, 102));
  label->setAdjustsFontSizeToFitWidth(true);
  return label;
}

}  // namespace

QV_BankFundsFlowVC::QV_BankFundsFlowVC() = default;

void QV_BankFundsFlowVC::loadView() {
  using namespace platform::ui;
  auto* root = QV_Bank_rootView(screenName());
  startDateTF_ = QV_Bank_field(root, "startDateTF");
  endDateTF_ = QV_Bank_field(root, "endDateTF");
  for (TextField* field : {startDateTF_, endDateTF_}) field->setTextAlignment(Qt::AlignHCenter);
  // viewDidLayoutSubviews finds this label again by the same key, so the two strings must stay
  // alike.
  auto* to = QV_Bank_caption(root, "QV_Bank_dateTo");
  to->setTextAlignment(Qt::AlignHCenter);
  searchBtn_ = QV_Bank_button(root, "searchBtn", "QV_Bank_searchButton", true);
  searchBtn_->setCornerRadius(2);
  searchBtn_->addAction([this](Button&) { searchBtnClick(); });
  mainTableView_ = new TableView(root);
  mainTableView_->setObjectName(QStringLiteral("mainTableView"));
  mainTableView_->setBackgroundColor(Qt::transparent);
  mainTableView_->setSeparatorStyle(TableView::SeparatorStyle::None);
  mainTableView_->setDataSource(this);
  mainTableView_->setDelegate(this);
  setView(root);
}

void QV_BankFundsFlowVC::viewDidLoad() {
  QV_BankBaseVC::viewDidLoad();
  // Needs the fields made in loadView, and must come before queryFundsFlow below, which uses
  // range_ without a null check.
  range_ = std::make_unique<TradeKit_DateRange>(*startDateTF_, *endDateTF_, QDate::currentDate());
  if (auto* picker = range_->picker()) picker->setMaximumDate(QDateTime::currentDateTime());
  for (platform::ui::TextField* field : {startDateTF_, endDateTF_}) field->setCaretHidden(true);
  setFormMainButton(view(), searchBtn_);
  addToolbarToKeyboard();
  FormScreenSupport::onBackgroundTap(view(), [this] { hiddenKeyBoard(); });
  // The empty-list view lies over the empty table.
  if (headerView()) {
    platform::ui::layout::setOverlay(headerView());
    headerView()->raise();
  }
  // The block runs later on the main queue, when the screen may be gone. The flag is therefore
  // tested inside the queued block, just before `this` is used, and not when the notification
  // comes in.
  std::weak_ptr<bool> alive = this->alive();
  fundsChanged_ = platform::NotificationCenter::defaultCenter().addObserver(
      kQV_Bank_FundsChangedNotification, [this, alive](const platform::Notification&) {
        platform::dispatch::mainQueue().async([this, alive] {
          if (const auto held = alive.lock(); held && *held) queryFundsFlow();
        });
      });
  queryFundsFlow();
}

void QV_BankFundsFlowVC::viewDidLayoutSubviews() {
  QV_BankBaseVC::viewDidLayoutSubviews();
  if (!mainTableView_ || !view()) return;
  const int width = view()->width();
  // Both fields share what the margins, the 24-point label, the 70-point button and a 10-point gap
  // leave. At a width of 375 that is 251 / 2 = 125: the fields span 10 to 135 and 159 to 284, and
  // the button starts at 295.
  const int field = (width - 20 - 24 - 70 - 10) / 2;
  startDateTF_->setGeometry(10, 8, field, 30);
  if (auto* to = view()->findChild<platform::ui::Label*>(QStringLiteral("QV_Bank_dateTo")))
    to->setGeometry(10 + field, 8, 24, 30);
  endDateTF_->setGeometry(34 + field, 8, field, 30);
  searchBtn_->setGeometry(width - 80, 8, 70, 30);
  mainTableView_->setGeometry(0, kBankFlowRangeBar, width, view()->height() - kBankFlowRangeBar);
}

void QV_BankFundsFlowVC::hiddenKeyBoard() {
  startDateTF_->resignFirstResponder();
  endDateTF_->resignFirstResponder();
}

void QV_BankFundsFlowVC::searchBtnClick() {
  hiddenKeyBoard();
  queryFundsFlow();
}

void QV_BankFundsFlowVC::queryFundsFlow() {
  if (!state()) return;
  if (!range_->isOrdered()) {
    QV_Bank_showAlert(QV_Bank_text("QV_Bank_startDate_endDate_error"));
    return;
  }
  auto request = std::make_shared<QV_BankFundsRecordsRequestVO>();
  fillSession(*request);
  request->startDate = range_->startText().toStdString();
  request->endDate = range_->endText().toStdString();
  // Only the latest query's rows are shown.
  const int ask = ++flowAsk_;
  sendQuery<QV_BankFundsRecordsResponseVO>(
      std::move(request), true, [this, ask](const TradeKit_Exchange<QV_BankFundsRecordsResponseVO>& answer) {
        // An overtaken or unaccepted answer returns before anything is touched, so the rows and
        // the empty-list view stay as they are.
        if (ask != flowAsk_ || !answer.accepted()) return;
        dataArray_.clear();
        // The texts depend on the market, so they are made again with the rows they will describe;
        // without a state an empty market ID is used.
        texts_ = QV_BankFundsFlowTexts::forMarket(state() ? state()->marketID() : std::string());
        if (answer.reply->resultList && answer.reply->resultList->fundsRecordsQueryArray)
          dataArray_ = *answer.reply->resultList->fundsRecordsQueryArray;
        mainTableView_->reloadData();
        if (headerView()) headerView()->setVisible(dataArray_.empty());
      });
}

void QV_BankFundsFlowVC::replaceCellClass(int section) {
  // A section that is already long is turned away because toggle would fold it; folding belongs to
  // replaceShortCell.
  if (section < 0 || section >= int(dataArray_.size()) || expandable_.isLong(section)) return;
  hiddenKeyBoard();
  // The answer of toggle tells whether one row is enough to reload or the whole table is needed,
  // as when another section's height changes too.
  if (expandable_.toggle(section) == TradeKit_ExpandableRows::Reload::Table)
    mainTableView_->reloadData();
  else
    mainTableView_->reloadRows({platform::ui::IndexPath{section, 0}}, platform::ui::RowAnimation::Fade);
}

void QV_BankFundsFlowVC::replaceShortCell(int section) {
  if (!expandable_.isLong(section)) return;
  hiddenKeyBoard();
  expandable_.toggle(section);
  mainTableView_->reloadRows({platform::ui::IndexPath{section, 0}}, platform::ui::RowAnimation::Fade);
}

platform::ui::TableViewCell* QV_BankFundsFlowVC::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                       platform::ui::IndexPath path) {
  // Short and long cells have separate reuse pools, because a long cell carries two more labels
  // and a button with another title and action. With one pool, a reused cell could show leftovers
  // of the other kind.
  const bool isLong = expandable_.isLong(path.section);
  const QString identifier = isLong ? QStringLiteral("longCell") : QStringLiteral("shortCell");
  auto* cell = table.dequeueReusableCell(identifier);
  if (!cell) {
    cell = new platform::ui::TableViewCell(identifier);
    cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    cell->setBackgroundColor(QColor(255, 255, 255));
  }
  fillCell(*cell, path.section, isLong);
  return cell;
}

void QV_BankFundsFlowVC::fillCell(platform::ui::TableViewCell& cell, int section, bool isLong) {
  using namespace platform::ui;
  // The optional is dereferenced on the next line, so it must hold a value by then.
  if (!texts_) texts_ = QV_BankFundsFlowTexts::forMarket(state() ? state()->marketID() : std::string());
  const QV_BankFundsFlowRow row = texts_->rowOf(dataArray_[std::size_t(section)]);
  // Before the first layout the table has no width, and the screen's width stands in.
  const int width = mainTableView_->width() > 0 ? mainTableView_->width() : Screen::width();
  // Two columns inside 12-point margins: at 375 wide, half is 351 / 2 = 175, so the columns start
  // at 12 and 187.
  const int half = (width - 24) / 2;
  cell.resize(width, int(isLong ? kLongHeight : kShortHeight));
  const auto captioned = [](const char* key, const std::string& value) {
    return QV_Bank_text(key) + QStringLiteral("：") + QString::fromStdString(value);
  };
  const auto place = [&](const char* name, const QString& text, int x, int y, int w, bool bold = false) {
    auto* label = bankFlowLabel(cell, name, bold);
    label->setText(text);
    label->setGeometry(x, y, w, 20);
    label->show();
  };
  // The name ends at width - 88, clear of the button that starts at width - 80.
  place("bankNameLabel", QString::fromStdString(row.bankName), 12, 8, width - 100, true);
  place("typeLabel", captioned("QV_Bank_flow_type", row.type), 12, 32, half);
  place("statusLabel", captioned("QV_Bank_flow_status", row.status), 12 + half, 32, half);
  place("tradeMoneyLabel", captioned("QV_Bank_flow_money", row.money), 12, 54, width - 24);
  place("recordNumberLabel", captioned("QV_Bank_flow_recordNumber", row.recordNumber), 12, 76, half);
  place("marketNumberLabel", captioned("QV_Bank_flow_marketNumber", row.marketNumber), 12 + half, 76, half);
  // These labels end at 104 + 20 = 124, within the long height of 137 but below the short one of
  // 102.
  if (isLong) {
    place("dateLabel", captioned("QV_Bank_flow_date", row.date), 12, 104, half);
    place("noteLabel", captioned("QV_Bank_flow_note", row.note), 12 + half, 104, half);
  }
  const char* buttonName = isLong ? "changShortBtn" : "changeLongBtn";
  auto* button = cell.contentView()->findChild<Button*>(QString::fromLatin1(buttonName));
  if (!button) {
    button = new Button(QV_Bank_text(isLong ? "QV_Bank_flow_fold" : "QV_Bank_flow_unfold"), cell.contentView(),
                        Button::Type::Custom);
    button->setObjectName(QString::fromLatin1(buttonName));
    button->setTitleColor(QColor(70, 145, 241));
    // `isLong` can be fixed at creation since a cell never changes its kind. The section can't, as
    // cells are recycled, so it is read from the tag at the tap.
    button->addAction([this, isLong](Button& b) {
      if (isLong)
        replaceShortCell(b.tag());
      else
        replaceCellClass(b.tag());
    });
  }
  // Set on each fill, for a reused button still carries the section it served before.
  button->setTag(section);
  button->setGeometry(width - 80, 4, 70, 28);
  button->show();
}
