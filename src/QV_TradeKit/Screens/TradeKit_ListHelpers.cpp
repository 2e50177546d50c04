/*
 * Decides when a list reloads on coming back into sight, which of its sections is unfolded, and
 * whether two date texts form a valid range. The reload rule works from a pair of calls, one on
 * disappearing and one on appearing, with a flag that can force the reload. The date range fills
 * both fields with the same day and reads them back as text on each check.
 */
#include "QV_TradeKit/Screens/TradeKit_ListHelpers.h"

#include <chrono>

#include "platform/ui/Pickers.h"
#include "platform/ui/TextInput.h"

TradeKit_RefreshRule::TradeKit_RefreshRule(std::shared_ptr<platform::Clock> clock)
    : clock_(clock ? std::move(clock) : platform::Clock::defaultClock()) {}

void TradeKit_RefreshRule::didDisappear() { disappearedAt_ = clock_->now(); }

bool TradeKit_RefreshRule::shouldReloadOnAppear() {
  // Reading and clearing are one atomic step, so a flag set from another thread at this moment is
  // either seen now or kept for the next appearance.
  bool reload = refreshFlag_.exchange(false);
  if (disappearedAt_) {
    // Whole seconds out of sight, the fraction dropped.
    const auto away = std::chrono::duration_cast<std::chrono::seconds>(clock_->now() - *disappearedAt_).count();
    // An absence of 20.9 seconds counts as 20 and does not reload; 21.0 does.
    if (away >= kReloadAfterSeconds) reload = true;
  }
  return reload;
}

TradeKit_ExpandableRows::Reload TradeKit_ExpandableRows::toggle(int section) {
  if (selectIndexSection_ == section) {
    selectIndexSection_ = kFoldedBack;
    return Reload::Row;
  }
  // With section 2 long, a tap on 5 changes two rows, so the table reloads; from either none-value
  // only row 5 changes.
  const bool anotherLong = selectIndexSection_ != kNone && selectIndexSection_ != kFoldedBack;
  selectIndexSection_ = section;
  return anotherLong ? Reload::Table : Reload::Row;
}

TradeKit_DateRange::TradeKit_DateRange(platform::ui::TextField& start, platform::ui::TextField& end, QDate today)
    : start_(&start), end_(&end) {
  auto* picker = new platform::ui::DatePicker(&start, platform::ui::DatePicker::Mode::Date);
  picker->hide();
  picker->setMaximumDate(QDateTime(today, QTime(23, 59, 59)));  // no day after today
  picker->setDate(QDateTime(today, QTime(0, 0)));
  picker->bindToField(start, kFormat);
  picker->bindToField(end, kFormat);
  picker_ = picker;
  start.setText(today.toString(kFormat));
  end.setText(today.toString(kFormat));
}

bool TradeKit_DateRange::isOrdered(const QString& start, const QString& end) {
  // Text that does not parse, including the empty text of a field already destroyed, gives an
  // invalid date and so fails the check below.
  const QDate from = QDate::fromString(start, kFormat);
  const QDate to = QDate::fromString(end, kFormat);
  return from.isValid() && to.isValid() && from <= to;
}

bool TradeKit_DateRange::isOrdered() const { return isOrdered(startText(), endText()); }

QString TradeKit_DateRange::startText() const { return start_ ? start_->text() : QString(); }

QString TradeKit_DateRange::endText() const { return end_ ? end_->text() : QString(); }
