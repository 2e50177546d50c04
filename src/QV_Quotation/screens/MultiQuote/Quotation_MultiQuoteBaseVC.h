#pragma once

// A market's quote list: one row per commodity of one quotation market in the
// server's order, under a title band whose sortable titles choose the sort
// column. The list asks the server (sort request, type 26) only for the rows
// in view, merges each answer in place and redraws only the rows that
// changed; a refresh thread of its own asks again at the user's interval.
//
// One class serves the issue, quote and time-bargain lists: they differ in
// their columns, sortable titles, notification names, thread name and the
// trade mode they open the detail screen with (Quotation_QuoteListConfig).
// The band, the notice, the detail screen and the refresh thread are the
// list base's (Quotation_BandListVC). The quote-list container sets the
// market, hands each sort answer over and starts and stops the thread. Main
// thread.

#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "QV_Quotation/QuoteList/Quotation_QuoteListModel.h"
#include "QV_Quotation/screens/Base/Quotation_BandListVC.h"
#include "QV_Quotation/screens/MultiQuote/Quotation_QuoteRowCell.h"

// The band and rows of one quote list: "Code" among the sortable titles is the fixed part's.
using Quotation_QuoteListConfig = Quotation_BandConfig;

class Quotation_MultiQuoteBaseVC : public Quotation_BandListVC {
 public:
  explicit Quotation_MultiQuoteBaseVC(Quotation_QuoteListConfig config);

  const Quotation_QuoteListConfig& config() const { return band_; }
  const Quotation_QuoteListModel& model() const { return model_; }

  // ---- what the container calls ----
  const std::string& hqMarketID() const { return hqMarketID_; }
  void setHqMarketID(const std::string& marketID) { hqMarketID_ = marketID; }
  // Shows the market from its first rows: placeholders for the market's
  // commodities, stamps cleared, the rows from the top to the bottom of the
  // screen asked for.
  void initMarketData();
  // Merges one sort answer and redraws the rows it changed.
  void reloadTableView(const Quotation_SortResponseVO& answer);
  // The refresh button and a (re)connection: a full request for the visible
  // rows; when the market's commodity count changed, the rows are built anew.
  void refreshMarket();
  // No market to show: the rows are dropped and the table hidden.
  void clean();
  void setPreAskDataDate(std::int32_t date) { model_.setPreAskDataDate(date); }
  void setPreAskDataTime(std::int32_t time) { model_.setPreAskDataTime(time); }

  // ---- requests ----
  void askForDataOnce();
  void askForDataOnTimer() override;

  // ---- the title band ----
  // A tap on a column title.
  void titleButtonClickedWithButton(platform::ui::Button& button, const std::string& key);
  bool isVerticalMoving() const { return isVerticalMoving_; }

  // ---- table ----
  int numberOfRowsInSection(platform::ui::TableView&, int) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
  void didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
  void scrollViewDidEndDragging(platform::ui::ScrollView&, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(platform::ui::ScrollView&) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  QWidget* makeFixedTitle(QWidget* band) override;
  void titleTapped(platform::ui::Button& button, const std::string& key) override {
    titleButtonClickedWithButton(button, key);
  }
  void tableDidScroll() override;

 private:
  void fill(Quotation_QuoteRowCell& cell, std::int64_t row) const;
  void send(const std::optional<Quotation_QuoteListModel::Request>& request);
  void endVerticalScroll();
  std::optional<Quotation_QuoteListModel::VisibleRows> visibleRows() const;
  std::int64_t commodityNumOfMarket() const;

  Quotation_QuoteListModel model_;
  std::string hqMarketID_;
  bool isVerticalMoving_ = false;
};
