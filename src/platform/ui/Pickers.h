#pragma once

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QListWidget;
class QCalendarWidget;
class QTimeEdit;

// Pickers in the phone's vocabulary: a wheel of rows per column (here a list
// per column whose chosen row is marked) and a date picker. Both are meant as
// a text field's input view (TextField::setInputView); bindToField writes the
// chosen row or date into the field.
namespace platform::ui {

class Picker;
class TextField;

class PickerDataSource {
 public:
  virtual ~PickerDataSource() = default;
  virtual int numberOfComponents(Picker&) { return 1; }
  virtual int numberOfRows(Picker&, int component) = 0;
};

class PickerDelegate {
 public:
  virtual ~PickerDelegate() = default;
  virtual QString titleForRow(Picker&, int /*row*/, int /*component*/) { return {}; }
  // A custom row view (owned by the picker from then on); nullptr for the title.
  virtual QWidget* viewForRow(Picker&, int /*row*/, int /*component*/) { return nullptr; }
  virtual double rowHeight(Picker&, int /*component*/) { return 32; }
  virtual void didSelectRow(Picker&, int /*row*/, int /*component*/) {}
};

class Picker : public QWidget {
  Q_OBJECT
 public:
  using SelectAction = std::function<void(Picker&, int row, int component)>;

  explicit Picker(QWidget* parent = nullptr);
  ~Picker() override;

  void setDataSource(PickerDataSource* ds) { dataSource_ = ds; reloadAllComponents(); }  // not owned
  void setDelegate(PickerDelegate* d) { delegate_ = d; reloadAllComponents(); }            // not owned
  // A one-column picker of these titles, without a data source.
  void setTitles(std::vector<QString> titles);

  int numberOfComponents() const;
  int numberOfRows(int component) const;
  QString titleForRow(int row, int component = 0) const;
  void reloadAllComponents();
  void reloadComponent(int component);

  // Chooses a row from code; tells nobody.
  void selectRow(int row, int component = 0, bool animated = false);
  // The chosen row; -1 when the column is empty.
  int selectedRow(int component = 0) const;

  // Runs after the delegate's didSelectRow on every user choice.
  void addSelectAction(SelectAction action) { actions_.push_back(std::move(action)); }
  // Acts as a user's choice of a row.
  void chooseRow(int row, int component = 0);

  // Makes the picker the field's input view; a user's choice in column 0
  // writes that row's title into the field being edited. One picker may be
  // bound to several fields.
  void bindToField(TextField& field);

  void setShowsSelectionIndicator(bool) {}  // always shown
  QSize sizeHint() const override { return QSize(320, 216); }

 private:
  void rebuild();
  void fillColumn(int component);
  QListWidget* column(int component) const;

  PickerDataSource* dataSource_ = nullptr;
  PickerDelegate* delegate_ = nullptr;
  std::optional<std::vector<QString>> titles_;
  std::vector<QListWidget*> columns_;
  std::vector<int> selected_;
  std::vector<SelectAction> actions_;
  bool filling_ = false;
};

// A date (and time) picker with optional bounds.
class DatePicker : public QWidget {
  Q_OBJECT
 public:
  enum class Mode { Date, Time, DateAndTime };
  using Action = std::function<void(DatePicker&)>;

  explicit DatePicker(QWidget* parent = nullptr, Mode mode = Mode::Date);

  QDateTime date() const { return date_; }
  // From code, clamped into the bounds; tells nobody.
  void setDate(const QDateTime& date, bool animated = false);
  void setMinimumDate(const std::optional<QDateTime>& d);
  void setMaximumDate(const std::optional<QDateTime>& d);
  std::optional<QDateTime> minimumDate() const { return min_; }
  std::optional<QDateTime> maximumDate() const { return max_; }
  Mode mode() const { return mode_; }

  // Runs on every user choice (the phone's value-changed).
  void addAction(Action action) { actions_.push_back(std::move(action)); }
  // Acts as a user's choice: clamped into the bounds, then the actions run.
  void chooseDate(const QDateTime& date);

  // Makes the picker the field's input view; a user's choice writes the date
  // into the field being edited in `format` (Qt date format).
  void bindToField(TextField& field, const QString& format = QStringLiteral("yyyy-MM-dd"));

  // The phone's picker height, or more when the calendar needs more to show
  // its six weeks whole.
  // The phone's picker height, or more when the calendar needs more to show
  // its six weeks whole.
  QSize sizeHint() const override;

 private:
  QDateTime clamped(const QDateTime& d) const;
  void showDate();
  void markUnpickableDays();
  void userChanged();

  Mode mode_;
  QDateTime date_;
  std::optional<QDateTime> min_;
  std::optional<QDateTime> max_;
  QCalendarWidget* calendar_ = nullptr;
  QTimeEdit* time_ = nullptr;
  std::vector<Action> actions_;
  bool updating_ = false;
};

}  // namespace platform::ui
