#pragma once

// One member's observer news, newest first: the first load shows the
// server's newer items over the cached run, a pull-down asks for newer
// items (merged when they join up), a pull-up for older ones until the
// server gives fewer than asked. Loads run on a worker, one at a time; the
// list, alerts and indicator change on the main thread. A row opens the
// item's detail page. Main thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_FrameWork/Controller/Base/Framework_BaseViewController.h"
#include "QV_FrameWork/Controller/EconomicObserver/Framework_EconomicObserverNews.h"
#include "QV_FrameWork/Controller/MemberCenter/Framework_MemberCenterSupport.h"
#include "platform/ui/Controls.h"
#include "platform/ui/TableView.h"

class Framework_EconomicObserverMemberVC final : public Framework_BaseViewController,
                                                 public platform::ui::TableViewDataSource,
                                                 public platform::ui::TableViewDelegate {
  Q_OBJECT

 public:
  static constexpr double kRowHeight = 96;
  ~Framework_EconomicObserverMemberVC() override;

  void setSelectedMember(membercenter::Member member) { selectedMember_ = std::move(member); }
  const membercenter::Member& selectedMember() const { return selectedMember_; }
  // Replaces how the server is asked (tests); set before the view loads.
  void setFetch(Framework_EconomicObserverNews::Fetch fetch) { fetch_ = std::move(fetch); }

  void initData();
  void headerRereshing();
  void footerRereshing();
  bool isLoading() const { return loading_; }
  bool hasnoMoreFlag() const { return news_ && news_->hasnoMoreFlag(); }
  const std::vector<Framework_MemberImportNewsResponseRecVO>& dataArray() const { return dataArray_; }
  platform::ui::TableView* tableView() const { return tableView_; }
  QWidget* noResultView() const { return noResultView_; }
  // The introduction as a row shows it (cut after 60 % of its second line).
  static QString shownIntroduction(const QString& introduce, const QFont& font);
  static QFont introductionFont();
  // An item's picture at quenda_detailURL + `url`: the cached copy at once,
  // else "defaut_economic.jpg" until it lands (and for good when the
  // download fails, or when the item has no picture).
  static void setEconomicImageWithImageView(platform::ui::ImageView* imageView, const std::optional<std::string>& url);

  int numberOfRowsInSection(platform::ui::TableView& view, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& view,
                                                     platform::ui::IndexPath position) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override { return kRowHeight; }
  void didSelectRowAtIndexPath(platform::ui::TableView& view, platform::ui::IndexPath position) override;

 protected:
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidLayoutSubviews() override;

 private:
  using Items = Framework_EconomicObserverNews::Items;
  // Runs `work` on a worker unless a load runs; `done` gets its list on the
  // main thread.
  void load(std::function<Items(Framework_EconomicObserverNews&, Items)> work, std::function<void()> done);

  membercenter::Member selectedMember_;
  Framework_EconomicObserverNews::Fetch fetch_;
  std::shared_ptr<Framework_EconomicObserverNews> news_;
  std::vector<Framework_MemberImportNewsResponseRecVO> dataArray_;
  bool loading_ = false;
  platform::ui::TableView* tableView_ = nullptr;
  platform::ui::Label* noResultView_ = nullptr;
};
