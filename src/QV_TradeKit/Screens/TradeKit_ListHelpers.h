#pragma once

// Helpers of a trading module's list screens: when a list reloads on
// appearing, which record of a list is unfolded, and the two date fields of a
// date-range query.

#include <QDate>
#include <QPointer>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>

#include "platform/foundation/VelkThread.h"
#include "platform/ui/Pickers.h"
#include "platform/ui/TextInput.h"


// A list reloads when it appears again after 21 whole seconds or more out of
// sight, or when something it observes set its flag (any thread) meanwhile;
// appearing clears the flag. Main thread, but for setRefreshFlag().
class TradeKit_RefreshRule {
 public:
  static constexpr long long kReloadAfterSeconds = 21;

  explicit TradeKit_RefreshRule(std::shared_ptr<platform::Clock> clock = nullptr);
  // The list went out of sight now.
  void didDisappear();
  // Something changed that the list shows: reload on the next appearance.
  void setRefreshFlag() { refreshFlag_.store(true); }
  bool refreshFlag() const { return refreshFlag_.load(); }
  // The list appears: whether it reloads. Clears the flag.
  bool shouldReloadOnAppear();

 private:
  std::shared_ptr<platform::Clock> clock_;
  std::optional<platform::Clock::TimePoint> disappearedAt_;
  std::atomic<bool> refreshFlag_{false};
};

// One record per section, drawn short; a button unfolds it. At most one is
// long at a time.
class TradeKit_ExpandableRows {
 public:
  static constexpr int kNone = -1;
  static constexpr int kFoldedBack = -1000;  // also none: a record was folded back
  enum class Reload { Row, Table };

  bool isLong(int section) const { return selectIndexSection_ == section; }
  int selectIndexSection() const { return selectIndexSection_; }
  // The record's button was tapped: folds it back when it is long, else
  // unfolds it. The whole table reloads when another record was long (it
  // folds), else only that row.
  Reload toggle(int section);
  // The list was reloaded with new records: none is long.
  void reset() { selectIndexSection_ = kNone; }

 private:
  int selectIndexSection_ = kNone;
};

// The start and end fields of a date-range query, edited through one
// date-only picker and written "yyyy-MM-dd". Main thread.
class TradeKit_DateRange {
 public:
  static constexpr const char* kFormat = "yyyy-MM-dd";

  // Both fields start at `today`; the picker belongs to `start`'s window.
  TradeKit_DateRange(platform::ui::TextField& start, platform::ui::TextField& end, QDate today);
  platform::ui::DatePicker* picker() const { return picker_; }
  // Whether a query may be sent: both texts are dates and the start is not
  // later than the end (equal dates pass).
  static bool isOrdered(const QString& start, const QString& end);
  bool isOrdered() const;
  QString startText() const;
  QString endText() const;

 private:
  QPointer<platform::ui::TextField> start_;
  QPointer<platform::ui::TextField> end_;
  QPointer<platform::ui::DatePicker> picker_;
};
