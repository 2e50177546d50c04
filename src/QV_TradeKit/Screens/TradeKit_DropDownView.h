#pragma once

// A trading module's drop-down option list: a clear view over the whole
// screen holding a dark bubble and a table of option texts at the place the
// screen gives (under the button that opened it). A tap on an option is
// reported to the screen (the view stays; hiding it is the screen's
// business); a tap outside the table hides the view. The table scrolls
// (without bouncing) when its rows are taller than its area, as three
// options are, so that every option can be reached. Main thread.

#include <QRectF>
#include <QString>
#include <functional>
#include <vector>

#include "platform/ui/TableView.h"

class TradeKit_DropDownView : public QWidget,
                              public platform::ui::TableViewDataSource,
                              public platform::ui::TableViewDelegate {
  Q_OBJECT

 public:
  static constexpr double kRowHeight = 33;  // turn-date's lists: 30
  static constexpr const char* kTableName = "dropDownTable";

  // The height of the list area for `count` options: 30 per option and 20,
  // at most half the screen's height.
  static double listHeight(std::size_t count, double screenHeight);

  // `listFrame`: where the list stands (its height from listHeight()), in
  // the view's (the screen's) coordinates. Texts are shown without spaces.
  TradeKit_DropDownView(const QRectF& listFrame, std::vector<QString> options, QWidget* parent = nullptr);

  // Called with the row of the chosen option.
  void setOnSelectRow(std::function<void(int)> onSelectRow) { onSelectRow_ = std::move(onSelectRow); }
  // The options' row height (kRowHeight when not set).
  void setRowHeight(double height);
  platform::ui::TableView* tableView() const { return table_; }
  const QRectF& tableViewFrame() const { return listFrame_; }

  int numberOfRowsInSection(platform::ui::TableView&, int) override { return int(options_.size()); }
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table,
                                                      platform::ui::IndexPath indexPath) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QRectF listFrame_;
  std::vector<QString> options_;
  platform::ui::TableView* table_;
  std::function<void(int)> onSelectRow_;
};
