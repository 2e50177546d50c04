#pragma once

// What the market quote list (Quotation_MultiQuoteBaseVC) and the
// my-commodity list (Quotation_MyCommodityBaseVC) share: a table of quote
// rows under a title band, whose fixed part (the code column) stays while its
// scrolling part moves sideways with every row and rests on whole columns;
// sortable titles are buttons that show the sort's arrow; the notice under
// the titles while the quotation connection is down; a row opens the
// commodity's detail screen in the list's trade mode; and the refresh thread
// that asks again at the user's interval. A list gives its fixed title, what
// lies under the rows, its own requests and what a title's tap does.
// Main thread.

#include <QPointer>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_Quotation/QuoteList/Quotation_MultiQuoteItemInfo.h"
#include "QV_Quotation/screens/Base/Quotation_BaseVC.h"
#include "QV_Quotation/Thread/Quotation_ListAskDataThread.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableView.h"

struct Quotation_CommodityProperty;
class Quotation_QuoteRowCell;
class Quotation_ResizingView;

// The band and rows of one list.
struct Quotation_BandConfig {
  std::string tradeModeID;            // the detail screen's trade mode: "1", "3", "4"
  QString cellIdentifier;             // the rows' reuse identifier
  std::vector<std::string> columns;   // the rows' columns, "Name" first
  std::vector<std::string> sortable;  // title keys that are buttons
  std::string bandPosts;              // posted when the title band moves
  std::string bandFollows;            // posted by rows whose band moved
  std::string offsetKey;              // the offset's key in both
  std::string threadName;             // the refresh thread's
};

class Quotation_BandListVC : public Quotation_BaseVC,
                             public platform::ui::TableViewDataSource,
                             public platform::ui::TableViewDelegate {
 public:
  ~Quotation_BandListVC() override;

  platform::ui::Button* titleButton(const std::string& key) const;
  platform::ui::ScrollView* titleScrollView() const { return titleScroll_; }
  platform::ui::TableView* contentTableView() const { return table_; }

  // The quotation connection is down / back: the notice under the titles.
  void feedInterrupted();
  void feedRestored();

  // The refresh thread: askForDataOnTimer() on the main queue at the user's interval.
  virtual void askForDataOnTimer() = 0;
  void threadStart();
  void threadClose();
  Quotation_ListAskDataThread* askForDataThread() const { return askForDataThread_.get(); }
  // The clock of the refresh threads made from now on (tests); null: the default clock.
  void setRefreshClock(std::shared_ptr<platform::Clock> clock) { refreshClock_ = std::move(clock); }

  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
  void scrollViewDidScroll(platform::ui::ScrollView&) override;
  void scrollViewWillEndDragging(platform::ui::ScrollView&, QPointF velocity, QPointF& target) override;

 protected:
  explicit Quotation_BandListVC(Quotation_BandConfig band);

  void loadView() override;
  // The band follows the rows (moved by hand), the loading text is read.
  void viewDidLoad() override;
  // The scheme's colours, the table's data source and look.
  void viewWillAppear(bool animated) override;

  // What lies in the root under the band and the rows (made first).
  virtual void makeBackground(QWidget* /*root*/) {}
  // The band's fixed part (the code column's title).
  virtual QWidget* makeFixedTitle(QWidget* band) = 0;
  // A tap on the sortable title `key`.
  virtual void titleTapped(platform::ui::Button& button, const std::string& key) = 0;
  // The root was laid out; the rows start at `top`.
  virtual void laidOut(QSize /*size*/, int /*top*/) {}
  // The table scrolled (not the band).
  virtual void tableDidScroll() {}

  // A row of the table, new or reused, lined up with the band.
  Quotation_QuoteRowCell* rowCell(platform::ui::TableView& table, bool myCommodityRow);
  // The feed's properties of a commodity, or null.
  static std::shared_ptr<const Quotation_CommodityProperty> propertyOf(const std::optional<std::string>& marketID,
                                                                       const std::optional<std::string>& commodityID);
  // Opens the detail screen of the commodity in the list's trade mode.
  void openDetail(const std::optional<std::string>& marketID, const std::optional<std::string>& commodityID);
  // The title `button` of `caption` shows the sort's arrow; the one before loses its own.
  void showSortArrow(platform::ui::Button& button, const QString& caption, bool descending);
  // The caption of column `key` ("" for an unknown one).
  QString captionOf(const std::string& key) const;
  // Lays the root out again (the notice came or went).
  void relayout();

  const Quotation_BandConfig band_;
  const Quotation_MultiQuoteItemInfo::Table captions_;
  QString loadingText_;
  Quotation_ResizingView* root_ = nullptr;
  Quotation_ResizingView* titleBackground_ = nullptr;
  std::map<std::string, platform::ui::Button*, std::less<>> titleButtons_;
  platform::ui::TableView* table_ = nullptr;

 private:
  void layout(QSize size);

  QWidget* fixedTitle_ = nullptr;
  platform::ui::ScrollView* titleScroll_ = nullptr;
  std::vector<QWidget*> titleViews_;  // one per band column, in order
  QPointer<platform::ui::Button> lastSortButton_;
  std::shared_ptr<Quotation_ListAskDataThread> askForDataThread_;
  std::shared_ptr<platform::Clock> refreshClock_;
  platform::ObserverToken titleFollow_;
};
