#pragma once

// The three lists of the issue page, each asked once of the user-and-market
// service when its view loads (a success being an empty MESSAGE):
//   segment 0  upcoming subscriptions ("jjsgsp"), one section per
//              subscription date, earliest first; a row that starts a run
//              of one market shows the market (90 points), the others not (60)
//   segment 1  current subscriptions ("zzsgsp"), one section per market in
//              order of first occurrence; each row's subscribe button puts
//              the trade account manager's subscription screen into tab 3
//   segment 2  issue performance ("sssp"), sections as segment 1; read only
// Main thread.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "HttpTrade/Communicate/ProtocolGetReponseVO.h"
#include "QV_FrameWork/Controller/Base/Framework_BaseViewController.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageCells.h"
#include "QV_FrameWork/Records/MainPageRecords.h"
#include "QV_FrameWork/Records/OrvaneMarketRecords.h"
#include "platform/ui/TableView.h"

class RequestVO;

// Rows grouped into sections: the section keys in order and each key's rows
// in reply order.
template <class Row>
struct Framework_IssueSections {
  std::vector<std::string> keys;
  std::map<std::string, std::vector<Row>> rows;
  const std::vector<Row>& rowsOf(std::size_t section) const { return rows.at(keys.at(section)); }
};

// By market, markets in order of first occurrence.
template <class Row>
Framework_IssueSections<Row> groupIssueRowsByMarket(const std::vector<Row>& rows) {
  Framework_IssueSections<Row> sections;
  for (const Row& row : rows) {
    const std::string key = row.marketID.value_or("");
    auto& group = sections.rows[key];
    if (group.empty()) sections.keys.push_back(key);
    group.push_back(row);
  }
  return sections;
}

// By subscription date, the distinct dates in ascending text order.
Framework_IssueSections<Framework_WillSubscribeCommodityResponseRecVO> groupIssueRowsByDate(
    const std::vector<Framework_WillSubscribeCommodityResponseRecVO>& rows);

// Whether row `row` of an upcoming-subscription section starts a run of its
// market (row 0, or another market than the row above).
bool startsIssueMarketRun(const std::vector<Framework_WillSubscribeCommodityResponseRecVO>& rows, std::size_t row);

// The issue price and the performance columns as shown.
QString issueAmountText(const std::optional<std::string>& price);         // "1,234.50元"
QString issueSettlementText(const std::optional<std::string>& price);     // amount, "--" when empty
QString issueLimitCountText(const std::optional<std::string>& count);     // "3天", "--" for "0"
QString issueRiseText(const std::optional<std::string>& rise);            // "12.30%", "--" for zero

// A cell of caption-over-value columns, optionally under a row naming the
// commodity and, above it, one naming the market. Labels are found by
// object name: "marketName", "marketImage", "commodityName", "commodityID"
// and "value<i>" for column i.
class Framework_IssueCell : public Framework_MainPageTableCell {
  Q_OBJECT

 public:
  Framework_IssueCell(const QString& reuseIdentifier, bool withMarket, const std::vector<QString>& captions,
                      bool withButton);
  platform::ui::Label* marketName() const { return marketName_; }
  platform::ui::ImageView* marketImage() const { return marketImage_; }
  platform::ui::Label* commodityName() const { return commodityName_; }
  platform::ui::Label* commodityID() const { return commodityID_; }
  platform::ui::Label* value(std::size_t column) const { return values_.at(column); }
  platform::ui::Button* subscribeBtn() const { return subscribeBtn_; }
  // The columns share the width by these weights (even shares without):
  // wider for a price or a date, narrower for a short count, so that every
  // value fits a narrow phone at a readable size.
  void setColumnWeights(std::vector<double> weights) { weights_ = std::move(weights); }

 protected:
  void layoutSubviews() override;

 private:
  platform::ui::Label* marketName_ = nullptr;
  platform::ui::ImageView* marketImage_ = nullptr;
  platform::ui::Label* commodityName_;
  platform::ui::Label* commodityID_;
  std::vector<platform::ui::Label*> captions_;
  std::vector<platform::ui::Label*> values_;
  platform::ui::Button* subscribeBtn_ = nullptr;
  std::vector<double> weights_;
};

// What the three lists share: the market dictionary, the request sent once
// when the view loads with the busy indicator, the reply and failure
// handling, and the empty-list view.
class Framework_IssueListVC : public Framework_BaseViewController,
                              public platform::ui::TableViewDataSource,
                              public platform::ui::TableViewDelegate,
                              public ProtocolGetReponseVO {
  Q_OBJECT

 public:
  ~Framework_IssueListVC() override;
  void initData();
  platform::ui::TableView* tableView() const { return tableView_; }
  QWidget* noResultView() const { return noResultView_; }
  // The store's market of an ID, or null.
  const Orvane_MarketResponseRecVO* marketOf(const std::string& marketID) const;

  void didReceiveResponseVO(std::shared_ptr<ResponseVO> response) override;
  void didFailWithError(const VelkError& error) override;
  double heightForHeaderInSection(platform::ui::TableView&, int) override { return 30; }
  double heightForFooterInSection(platform::ui::TableView&, int) override { return 0.1; }
  void didSelectRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath position) override;

 protected:
  void viewDidLoad() override;
  virtual const char* listName() const = 0;
  virtual std::shared_ptr<RequestVO> makeRequest() const = 0;
  // Takes a successful reply's rows (false: not this list's reply).
  virtual bool takeRows(const ResponseVO& reply) = 0;
  virtual void clearRows() = 0;
  virtual bool hasRows() const = 0;
  // A market header: logo and name.
  QWidget* marketHeader(const std::string& marketID, int labelTop);

 private:
  void finishLoading();

  std::map<std::string, Orvane_MarketResponseRecVO> marketDic_;
  platform::ui::TableView* tableView_ = nullptr;
  QWidget* noResultView_ = nullptr;
};

class Framework_IssueUpcomingSubscribeVC final : public Framework_IssueListVC {
  Q_OBJECT

 public:
  using Row = Framework_WillSubscribeCommodityResponseRecVO;
  static constexpr double kLongRowHeight = 90;
  static constexpr double kShortRowHeight = 60;

  const Framework_IssueSections<Row>& sections() const { return sections_; }

  int numberOfSectionsInTableView(platform::ui::TableView& table) override;
  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table,
                                                     platform::ui::IndexPath position) override;
  double heightForRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath position) override;
  QWidget* viewForHeaderInSection(platform::ui::TableView& table, int section) override;

 protected:
  void viewDidLoad() override;
  const char* listName() const override { return "Framework_IssueUpcomingSubscribeVC"; }
  std::shared_ptr<RequestVO> makeRequest() const override;
  bool takeRows(const ResponseVO& reply) override;
  void clearRows() override { sections_ = {}; }
  bool hasRows() const override { return !sections_.keys.empty(); }

 private:
  Framework_IssueSections<Row> sections_;
};

class Framework_IssueNowSubscribeVC final : public Framework_IssueListVC {
  Q_OBJECT

 public:
  using Row = Framework_SubscribingCommodityResponseRecVO;
  static constexpr double kRowHeight = 76;

  const Framework_IssueSections<Row>& sections() const { return sections_; }
  // The hand-over of the row's subscribe button.
  void gotoIssueViewBtnclick(platform::ui::IndexPath position);

  int numberOfSectionsInTableView(platform::ui::TableView& table) override;
  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table,
                                                     platform::ui::IndexPath position) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override { return kRowHeight; }
  QWidget* viewForHeaderInSection(platform::ui::TableView& table, int section) override;

 protected:
  void viewDidLoad() override;
  const char* listName() const override { return "Framework_IssueNowSubscribeVC"; }
  std::shared_ptr<RequestVO> makeRequest() const override;
  bool takeRows(const ResponseVO& reply) override;
  void clearRows() override { sections_ = {}; }
  bool hasRows() const override { return !sections_.keys.empty(); }

 private:
  Framework_IssueSections<Row> sections_;
};

class Framework_IssuePerformanceVC final : public Framework_IssueListVC {
  Q_OBJECT

 public:
  using Row = Framework_TradedCommoditiesResponseRecVO;
  static constexpr double kRowHeight = 76;

  const Framework_IssueSections<Row>& sections() const { return sections_; }

  int numberOfSectionsInTableView(platform::ui::TableView& table) override;
  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table,
                                                     platform::ui::IndexPath position) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override { return kRowHeight; }
  QWidget* viewForHeaderInSection(platform::ui::TableView& table, int section) override;

 protected:
  void viewDidLoad() override;
  const char* listName() const override { return "Framework_IssuePerformanceVC"; }
  std::shared_ptr<RequestVO> makeRequest() const override;
  bool takeRows(const ResponseVO& reply) override;
  void clearRows() override { sections_ = {}; }
  bool hasRows() const override { return !sections_.keys.empty(); }

 private:
  Framework_IssueSections<Row> sections_;
};
