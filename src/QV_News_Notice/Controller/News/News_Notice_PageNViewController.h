#pragma once

// The news list of one mode, a page of the news home: a carousel of the
// mode's headlines and carousel advertisements over a table of its news,
// newest first, with the list advertisements placed by their index. Rows
// come from the cache and the server (see News_Notice_PagedList); a
// pull-down asks for newer news, a pull-up for older ones. A news row or a
// headline opens the detail page; an advertisement counts the tap ("adstat")
// and opens its link outside the application when it is a web link.
//
// Every load runs on the page's own serial queue, one at a time; the rows
// are handed to the main thread as a new list and shown there.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HttpTrade/Communicate/ProtocolGetReponseVO.h"
#include "QV_News_Notice/Controller/News/News_ListRows.h"
#include "QV_News_Notice/Controller/News_Notice_BaseViewController.h"
#include "QV_News_Notice/News_NoticeRecords.h"
#include "platform/ui/TableView.h"
#include "util/Views/EScrollerView.h"

namespace platform::dispatch {
class Queue;
}

// One row of the list: a news item or a list advertisement.
struct News_ListRow {
  std::optional<News_Notice_newVO> news;
  std::optional<News_AdvertisementInfo> ad;
};

class News_Notice_PageNViewController : public News_Notice_BaseViewController,
                                        public platform::ui::TableViewDataSource,
                                        public platform::ui::TableViewDelegate,
                                        public EScrollerViewDelegate,
                                        public ProtocolGetReponseVO {
  Q_OBJECT
 public:
  static constexpr const char* kIdentifier = "News_Notice_PageNViewController";
  static constexpr double kRowHeight = 88;
  static constexpr double kAdRowHeight = 120;

  News_Notice_PageNViewController();
  ~News_Notice_PageNViewController() override;

  void setMode(News_ModelLineInfo mode) { mode_ = std::move(mode); }
  const News_ModelLineInfo& mode() const { return mode_; }

  // The rows shown, in display order.
  const std::vector<News_ListRow>& rows() const { return dataArray_; }
  const News_ListRows::Carousel& carousel() const { return carousel_; }
  EScrollerView* ecscroller() const { return ecscroller_; }
  platform::ui::TableView* newsTableView() const { return table_; }
  // Loads finished so far (first load, pulls).
  int finishedLoads() const { return finishedLoads_; }
  bool isNoDataShown() const;

  void headerRereshing();
  void footerRereshing();

  // Opens the detail page of a news row or headline.
  void openDetail(const News_ListRow& row);
  void openHeadline(const News_TopLineInfo& headline);
  // Counts the tap of an advertisement and opens its link (web links only).
  void openAdvertisement(const News_AdvertisementInfo& ad);

  // EScrollerViewDelegate
  void EScrollerViewDidClicked(std::size_t index) override;

  // Table
  int numberOfRowsInSection(platform::ui::TableView&, int) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table,
                                                     platform::ui::IndexPath position) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath position) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath position) override;

  // "adstat"
  void didReceiveResponseVO(std::shared_ptr<ResponseVO> response) override;
  void didFailWithError(const VelkError& error) override;

 protected:
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

 private:
  struct Loader;
  enum class LoadKind { First, PullDown, PullUp };
  void load(LoadKind kind);
  void install(std::vector<News_Notice_newVO> news, LoadKind kind);
  void initView_News();
  void updateNoDataView();

  News_ModelLineInfo mode_;
  News_ListRows::Carousel carousel_;
  std::vector<News_AdvertisementInfo> adArray_;
  std::vector<News_ListRow> dataArray_;
  std::shared_ptr<Loader> loader_;
  std::shared_ptr<platform::dispatch::Queue> queue_;
  platform::ui::TableView* table_ = nullptr;
  QWidget* topView_ = nullptr;
  EScrollerView* ecscroller_ = nullptr;
  QWidget* headerView_ = nullptr;
  int finishedLoads_ = 0;
};
