#pragma once

// The notice list of one market, a page of the notice home: the market's
// notices, newest first, narrowed to the notice type chosen on the home
// ("-2" or none: all). Rows come from the cache and the server (see
// News_Notice_PagedList); a pull-down asks for newer notices, a pull-up for
// older ones. A row opens the detail page with the notice and the market's
// logo as its share picture. An empty list says why: the market has no
// notices, or none of the chosen type.
//
// Every load runs on the page's own serial queue, one at a time; the rows
// reach the main thread as a new list, where the filter is applied.

#include <memory>
#include <optional>
#include <vector>

#include "QV_News_Notice/Controller/News_Notice_BaseViewController.h"
#include "QV_News_Notice/News_NoticeRecords.h"
#include "platform/ui/TableView.h"

namespace platform::dispatch {
class Queue;
}

class Notice_MarketViewController : public News_Notice_BaseViewController,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate {
  Q_OBJECT
 public:
  static constexpr const char* kIdentifier = "Notice_MarketViewController";
  static constexpr const char* kAllTypesID = "-2";
  static constexpr const char* kPlatformMarketID = "-1";
  static constexpr double kRowHeight = 70;

  Notice_MarketViewController();
  ~Notice_MarketViewController() override;

  void setMarketInfo(Notice_MarketInfo market) { marketInfo_ = std::move(market); }
  const Notice_MarketInfo& marketInfo() const { return marketInfo_; }
  void setNoticeType(std::optional<NoticeTypeInfo> type) { noticeType_ = std::move(type); }
  const std::optional<NoticeTypeInfo>& noticeType() const { return noticeType_; }

  // Every notice loaded, and the rows shown.
  const std::vector<News_Notice_NoticeVO>& allArray() const { return allArray_; }
  const std::vector<News_Notice_NoticeVO>& dataArray() const { return dataArray_; }
  platform::ui::TableView* noticeTableView() const { return table_; }
  int finishedLoads() const { return finishedLoads_; }
  // The empty-list text shown, or nothing when the list has rows.
  std::optional<QString> emptyText() const;

  // Filters the loaded rows by `type` (none or "-2": all).
  void changeNewsMode(std::optional<NoticeTypeInfo> type);
  static std::vector<News_Notice_NoticeVO> filterByNoticeType(const std::optional<NoticeTypeInfo>& type,
                                                               const std::vector<News_Notice_NoticeVO>& all);

  void headerRereshing();
  void footerRereshing();
  void openDetail(const News_Notice_NoticeVO& notice);
  // The address of the market's logo (the module's FileServerURL and the
  // logo path); empty for the platform's own market or a market without one.
  std::string logoAddress() const;

  int numberOfRowsInSection(platform::ui::TableView&, int) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table,
                                                     platform::ui::IndexPath position) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override { return kRowHeight; }
  void didSelectRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath position) override;

 protected:
  void viewDidLoad() override;

 private:
  struct Loader;
  enum class LoadKind { First, PullDown, PullUp };
  void load(LoadKind kind);
  void install(std::vector<News_Notice_NoticeVO> rows, LoadKind kind, bool noMore);
  void updateEmptyView();

  Notice_MarketInfo marketInfo_;
  std::optional<NoticeTypeInfo> noticeType_;
  std::vector<News_Notice_NoticeVO> allArray_;
  std::vector<News_Notice_NoticeVO> dataArray_;
  bool finishLoading_ = false;
  std::shared_ptr<Loader> loader_;
  std::shared_ptr<platform::dispatch::Queue> queue_;
  platform::ui::TableView* table_ = nullptr;
  QWidget* headerView_ = nullptr;
  int finishedLoads_ = 0;
};
