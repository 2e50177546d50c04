/*
 * Two input panels, one of columns of rows and one of a calendar and a time, that can write what
 * the user picks into a text field. A user's choice goes through chooseRow() or chooseDate(),
 * which store it first and then run the registered actions; selectRow() and setDate() store and
 * show a value without running them. Since the inner Qt widgets signal changes made by code as
 * well, filling_ and updating_ mark those stretches and the handlers ignore what arrives then.
 */
#include "platform/ui/Pickers.h"

#include <QCalendarWidget>
#include <QLocale>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QTextCharFormat>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/ui/TextInput.h"

namespace platform::ui {

namespace {
// A day the date picker does not take: beyond its bounds, or of another month.
const QColor kUnpickableDay(200, 200, 200);
}  // namespace

// ---- Picker ---------------------------------------------------------------

Picker::Picker(QWidget* parent) : QWidget(parent) {
  // No column is made here: until titles are set or a reload runs, column() returns null and
  // selectedRow() returns -1.
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setAutoFillBackground(true);
  resize(sizeHint());
}

Picker::~Picker() = default;

void Picker::setTitles(std::vector<QString> titles) {
  titles_ = std::move(titles);
  reloadAllComponents();
}

int Picker::numberOfComponents() const {
  // A data source takes precedence over the titles, and a negative count from it is taken as zero.
  if (dataSource_) return std::max(0, dataSource_->numberOfComponents(const_cast<Picker&>(*this)));
  // An empty list of titles still makes one column, without rows; only when no titles were ever
  // set is there none.
  return titles_ ? 1 : 0;
}

int Picker::numberOfRows(int component) const {
  if (component < 0 || component >= numberOfComponents()) return 0;
  if (dataSource_) return std::max(0, dataSource_->numberOfRows(const_cast<Picker&>(*this), component));
  return titles_ ? int(titles_->size()) : 0;
}

QString Picker::titleForRow(int row, int component) const {
  if (row < 0 || row >= numberOfRows(component)) return {};
  // A delegate takes precedence, so titles given by setTitles() are not used as row texts while
  // one is set.
  if (delegate_) return delegate_->titleForRow(const_cast<Picker&>(*this), row, component);
  if (titles_ && component == 0) return (*titles_)[row];
  return {};
}

QListWidget* Picker::column(int component) const {
  return component >= 0 && component < int(columns_.size()) ? columns_[component] : nullptr;
}

void Picker::reloadAllComponents() { rebuild(); }

void Picker::reloadComponent(int component) {
  // An index without a built column may mean that the number of components has changed, so
  // everything is rebuilt.
  if (component < 0 || component >= int(columns_.size())) {
    rebuild();
    return;
  }
  fillColumn(component);
}

void Picker::rebuild() {
  const int n = numberOfComponents();
  // Columns are dropped and added at the end only, so the component number each remaining column's
  // handler captured stays right.
  while (int(columns_.size()) > n) {
    delete columns_.back();
    columns_.pop_back();
  }
  // Must precede fillColumn(), which indexes this list. Remaining columns keep their selected row
  // and new ones start at 0.
  selected_.resize(n, 0);
  while (int(columns_.size()) < n) {
    const int component = int(columns_.size());
    auto* list = new QListWidget(this);
    list->setFocusPolicy(Qt::NoFocus);
    list->setFrameShape(QFrame::NoFrame);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette pal = list->palette();
    pal.setColor(QPalette::Highlight, QColor(232, 232, 237));
    pal.setColor(QPalette::HighlightedText, Qt::black);
    pal.setColor(QPalette::Text, QColor(51, 51, 51));
    list->setPalette(pal);
    list->setFont(systemFont(18));
    connect(list, &QListWidget::currentRowChanged, this, [this, component](int row) {
      if (filling_ || row < 0) return;
      chooseRow(row, component);
    });
    layout()->addWidget(list);
    columns_.push_back(list);
  }
  for (int c = 0; c < n; ++c) fillColumn(c);
}

void Picker::fillColumn(int component) {
  QListWidget* list = column(component);
  if (!list) return;
  // Clearing the list and setting its current row both emit currentRowChanged; without the flag a
  // reload would count as a choice by the user.
  filling_ = true;
  list->clear();
  const int rows = numberOfRows(component);
  const int h = delegate_ ? int(delegate_->rowHeight(*this, component)) : 32;
  for (int r = 0; r < rows; ++r) {
    auto* item = new QListWidgetItem(list);
    // A height of 0, or a fraction such as 0.5 cut to 0, becomes 1, so that each row keeps some
    // height.
    item->setSizeHint(QSize(0, std::max(1, h)));
    QWidget* custom = delegate_ ? delegate_->viewForRow(*this, r, component) : nullptr;
    if (custom) {
      // The list takes ownership of the widget and discards it with the row at the next fill.
      list->setItemWidget(item, custom);
    } else {
      item->setText(titleForRow(r, component));
      item->setTextAlignment(Qt::AlignCenter);
    }
  }
  int& sel = selected_[component];
  // The selection survives a reload as far as it can: row 5 becomes row 2 when only three rows are
  // left.
  sel = rows == 0 ? 0 : std::clamp(sel, 0, rows - 1);
  if (rows > 0) {
    list->setCurrentRow(sel);
    list->scrollToItem(list->item(sel), QAbstractItemView::PositionAtCenter);
  }
  filling_ = false;
}

void Picker::selectRow(int row, int component, bool) {
  QListWidget* list = column(component);
  if (!list || row < 0 || row >= list->count()) return;
  selected_[component] = row;
  filling_ = true;
  list->setCurrentRow(row);
  list->scrollToItem(list->item(row), QAbstractItemView::PositionAtCenter);
  filling_ = false;
}

int Picker::selectedRow(int component) const {
  QListWidget* list = column(component);
  // An empty column has no selection, although selected_ holds 0 for it.
  if (!list || list->count() == 0) return -1;
  return selected_[component];
}

void Picker::chooseRow(int row, int component) {
  QListWidget* list = column(component);
  if (!list || row < 0 || row >= list->count()) return;
  // The selection is stored before anyone is told, so the delegate and the actions read the new
  // row from selectedRow().
  selectRow(row, component);
  if (delegate_) delegate_->didSelectRow(*this, row, component);
  // Iterates over a copy, so an action may register another one without upsetting the loop; the
  // new one runs from the next choice on.
  const auto actions = actions_;
  for (const SelectAction& a : actions) a(*this, row, component);
}

void Picker::bindToField(TextField& field) {
  field.setInputView(this);
  QPointer<TextField> target(&field);
  addSelectAction([target](Picker& picker, int row, int component) {
    // One picker can serve several fields, each with its own action; only the field being edited,
    // with this picker still as its input view, takes the text. Only the first column is written.
    if (component != 0 || !target || !target->isEditing() || target->inputView() != &picker) return;
    target->setText(picker.titleForRow(row, 0));
  });
}

// ---- DatePicker -----------------------------------------------------------

DatePicker::DatePicker(QWidget* parent, Mode mode) : QWidget(parent), mode_(mode) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setAutoFillBackground(true);
  date_ = QDateTime::currentDateTime();
  if (mode != Mode::Time) {
    calendar_ = new QCalendarWidget(this);
    // The phone's picker speaks the application's language, whatever the desktop's.
    calendar_->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setGridVisible(false);
    calendar_->setFont(systemFont(14));
    // Days of the months before and after are drawn greyed, as days beyond the bounds are.
    QPalette days = calendar_->palette();
    days.setColor(QPalette::Disabled, QPalette::Text, kUnpickableDay);
    calendar_->setPalette(days);
    calendar_->setFocusPolicy(Qt::NoFocus);
    for (QWidget* w : calendar_->findChildren<QWidget*>()) w->setFocusPolicy(Qt::NoFocus);
    // Grey marks are set just for the page in sight, so each turn of the page needs them again.
    connect(calendar_, &QCalendarWidget::currentPageChanged, this, [this] { markUnpickableDays(); });
    connect(calendar_, &QCalendarWidget::clicked, this, [this] { userChanged(); });
    connect(calendar_, &QCalendarWidget::activated, this, [this] { userChanged(); });
    layout->addWidget(calendar_, 1);
  }
  if (mode != Mode::Date) {
    time_ = new QTimeEdit(this);
    time_->setDisplayFormat(QStringLiteral("HH:mm"));
    time_->setFont(systemFont(18));
    time_->setAlignment(Qt::AlignCenter);
    connect(time_, &QTimeEdit::timeChanged, this, [this] { userChanged(); });
    layout->addWidget(time_, mode == Mode::Time ? 1 : 0);
  }
  showDate();
  resize(sizeHint());
}

QSize DatePicker::sizeHint() const {
  // At least 216 high, more when the calendar and the time field together need it.
  const int needed = layout() ? layout()->sizeHint().height() : 0;
  return QSize(320, std::max(216, needed));
}

QDateTime DatePicker::clamped(const QDateTime& d) const {
  QDateTime out = d;
  // The upper bound is applied last, so it decides if the two bounds ever cross.
  if (min_ && out < *min_) out = *min_;
  if (max_ && out > *max_) out = *max_;
  return out;
}

void DatePicker::showDate() {
  updating_ = true;
  if (calendar_) {
    // Without a bound the limit goes back to a wide range, so that a bound taken away does not
    // stay in force in the calendar. The limits come before the selected date, which the calendar
    // checks against them.
    calendar_->setMinimumDate(min_ ? min_->date() : QDate(100, 1, 1));
    calendar_->setMaximumDate(max_ ? max_->date() : QDate(9999, 12, 31));
    calendar_->setSelectedDate(date_.date());
    markUnpickableDays();
  }
  if (time_) time_->setTime(date_.time());
  updating_ = false;
}

void DatePicker::markUnpickableDays() {
  if (!calendar_) return;
  // The calendar only takes no taps on days beyond its bounds; they are
  // drawn greyed, as the phone's picker draws them, on the page shown (six
  // weeks from the week of the month's first day).
  calendar_->setDateTextFormat(QDate(), QTextCharFormat());
  QTextCharFormat unpickable;
  unpickable.setForeground(kUnpickableDay);
  const QDate first(calendar_->yearShown(), calendar_->monthShown(), 1);
  // The page shows 42 days and starts at most a week before the 1st, so this span covers it
  // wherever the month begins. Whole days are compared: the day of a bound stays pickable even if
  // the bound falls in its middle.
  for (QDate day = first.addDays(-7); day <= first.addDays(42); day = day.addDays(1))
    if ((min_ && day < min_->date()) || (max_ && day > max_->date())) calendar_->setDateTextFormat(day, unpickable);
}

void DatePicker::setDate(const QDateTime& date, bool) {
  date_ = clamped(date);
  showDate();
}

void DatePicker::setMinimumDate(const std::optional<QDateTime>& d) {
  min_ = d;
  // Moving a bound can move the date with it, without running the actions.
  date_ = clamped(date_);
  showDate();
}

void DatePicker::setMaximumDate(const std::optional<QDateTime>& d) {
  max_ = d;
  date_ = clamped(date_);
  showDate();
}

void DatePicker::userChanged() {
  if (updating_) return;
  // Starts from the current value and replaces only the parts that have a widget: in Date mode a
  // time of 09:30 stays 09:30 when another day is tapped.
  QDateTime d = date_;
  if (calendar_) d.setDate(calendar_->selectedDate());
  if (time_) d.setTime(time_->time());
  chooseDate(d);
}

void DatePicker::chooseDate(const QDateTime& date) {
  // With a lower bound at 10:00, choosing 09:00 on that day gives 10:00; showDate() then puts the
  // corrected value back into the widgets, and the actions read it through date().
  date_ = clamped(date);
  showDate();
  const auto actions = actions_;
  for (const Action& a : actions) a(*this);
}

void DatePicker::bindToField(TextField& field, const QString& format) {
  field.setInputView(this);
  QPointer<TextField> target(&field);
  addAction([target, format](DatePicker& picker) {
    // As with Picker, a field that is not being edited or now has another input view is left
    // alone. Binding by itself writes nothing; the text comes with the first choice.
    if (!target || !target->isEditing() || target->inputView() != &picker) return;
    target->setText(picker.date().toString(format));
  });
}

}  // namespace platform::ui
