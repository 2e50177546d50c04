#pragma once

// The drop-down list under the market logon screen's market field: with an
// empty field it shows the markets chosen recently (most recent first), else
// the markets whose search key matches the typed text. A chosen market goes
// to the delegate and moves to the front of the recent list. The recent list
// is read from the market-history file at creation; the logon screen writes
// it back. Main thread.

#include <QPointer>
#include <QRect>
#include <string>
#include <vector>

#include "HttpTrade/Shared/SharedRecords.h"
#include "QV_TradeManager/Controller/TraderFilter/TradeManager_MarketSearch.h"
#include "platform/ui/Controls.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"

class TradeManager_SelectedMarketAndHistoryInputViewDelegate {
 public:
  virtual ~TradeManager_SelectedMarketAndHistoryInputViewDelegate() = default;
  virtual void didSelectRowWithInfo(const MarketVO& market) = 0;
};

class TradeManager_SelectedMarketAndHistoryInputView : public platform::ui::View,
                                                       public platform::ui::TableViewDataSource,
                                                       public platform::ui::TableViewDelegate {
  Q_OBJECT

 public:
  static constexpr const char* kCellIdentifier = "Cell";
  static constexpr int kNameLabelTag = 2;

  // Hidden at first. The delegate is not owned.
  TradeManager_SelectedMarketAndHistoryInputView(const QRect& frame,
                                                 TradeManager_SelectedMarketAndHistoryInputViewDelegate* delegate,
                                                 QWidget* parent = nullptr);
  ~TradeManager_SelectedMarketAndHistoryInputView() override;

  // The market field began editing / changed.
  void textBegin(platform::ui::TextField& field);
  void TextChange(platform::ui::TextField& field);
  // The clear button: empties the recent list and deletes its file.
  void cleanHistory();
  void closeSearch() {}

  // Moves `market` to the front of the recent list (an entry of the same
  // market ID is taken out first; the list has no length limit).
  void moveToFront(const MarketVO& market);

  std::vector<MarketVO> tempHistoryArray;  // most recent first
  bool textFeldisNull() const { return textFeldisNull_; }
  // The markets the list shows now, in row order.
  std::vector<MarketVO> displayedMarkets() const;
  platform::ui::TableView* tableView() const { return tableView_; }
  QWidget* noResultView() const { return noResultView_; }
  QWidget* historyView() const { return historyView_; }
  platform::ui::Button* cleanButton() const { return cleanButton_; }
  void setDelegate(TradeManager_SelectedMarketAndHistoryInputViewDelegate* delegate) { delegate_ = delegate; }

  // Table.
  int numberOfRowsInSection(platform::ui::TableView&, int) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
  double heightForHeaderInSection(platform::ui::TableView&, int) override;
  double heightForFooterInSection(platform::ui::TableView&, int) override;
  QWidget* viewForHeaderInSection(platform::ui::TableView&, int) override;
  QWidget* viewForFooterInSection(platform::ui::TableView&, int) override;
  void didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
  void scrollViewWillBeginDragging(platform::ui::ScrollView&) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void searchPass(const QString& text);

  TradeManager_SelectedMarketAndHistoryInputViewDelegate* delegate_;
  TradeManager_MarketSearch search_;
  std::vector<std::string> tempArray_;
  std::vector<std::string> tempSearchArray_;
  TradeManager_MarketSearchRunner runner_;
  bool textFeldisNull_ = true;
  platform::ui::TableView* tableView_ = nullptr;
  QPointer<QWidget> noResultView_;
  QPointer<QWidget> historyView_;
  QPointer<QWidget> historyHeader_;
  QPointer<platform::ui::Button> cleanButton_;
};
