#pragma once

// The account-opening entry: "会员开户" (segment 0, the member list of the
// member centre, found by its storyboard name) and "市场开户" (segment 1,
// the markets that publish an online sign-up address, searchable by
// Chinese text or pinyin initials). A market opens its sign-up page. The
// frame hands the same entry to the trade account manager. Main thread.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "QV_FrameWork/Controller/Base/Framework_BaseViewController.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageWebPages.h"
#include "QV_FrameWork/Records/OrvaneMarketRecords.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/TextInput.h"

class Framework_MainPageMarketAddUserOnLineVC;

class Framework_MainPageOpenVC final : public Framework_BaseViewController {
  Q_OBJECT

 public:
  ~Framework_MainPageOpenVC() override;
  void initSegmentShowView(int index);
  platform::ui::SegmentedControl* segmentedControl() const { return segment_; }
  const std::shared_ptr<platform::ui::ViewController>& memberOpenVC() const { return memberOpenVC_; }
  const std::shared_ptr<Framework_MainPageMarketAddUserOnLineVC>& marketOpenVC() const { return marketOpenVC_; }

 protected:
  void viewDidLoad() override;

 private:
  std::shared_ptr<platform::ui::ViewController> memberOpenVC_;
  std::shared_ptr<Framework_MainPageMarketAddUserOnLineVC> marketOpenVC_;
  platform::ui::SegmentedControl* segment_ = nullptr;
};

class Framework_MainPageMarketAddUserOnLineVC final : public Framework_BaseViewController,
                                                      public platform::ui::CollectionViewDataSource,
                                                      public platform::ui::CollectionViewDelegate,
                                                      public platform::ui::SearchBarDelegate {
  Q_OBJECT

 public:
  ~Framework_MainPageMarketAddUserOnLineVC() override;

  // The search key of a market name: its pinyin initials, then the name
  // ("上海黄金" gives "shhj上海黄金").
  static std::string searchKeyOf(const std::string& marketName);

  void initData();
  void searchWithText(const QString& text);
  void adduser(const std::string& addUserURL, const std::string& marketName);

  // The markets the grid shows now.
  const std::vector<Orvane_MarketResponseRecVO>& shownMarkets() const;
  const std::vector<Orvane_MarketResponseRecVO>& gridViewItems() const { return gridViewItems_; }
  const std::vector<std::string>& searchKeys() const { return tempPinYinAarray_; }
  bool isSearch() const { return isSearch_; }
  platform::ui::SearchBar* searchBar() const { return searchBar_; }
  platform::ui::CollectionView* gridview() const { return gridview_; }
  QWidget* noResultView() const { return noResultView_; }

  int numberOfItemsInSection(platform::ui::CollectionView& view, int section) override;
  platform::ui::CollectionViewCell* cellForItemAtIndexPath(platform::ui::CollectionView& view,
                                                           platform::ui::IndexPath position) override;
  void didSelectItemAtIndexPath(platform::ui::CollectionView& view, platform::ui::IndexPath position) override;

  void searchBarTextDidBeginEditing(platform::ui::SearchBar& bar) override;
  void searchBarTextDidChange(platform::ui::SearchBar& bar, const QString& text) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  void initTempPinYinArray();

  std::vector<Orvane_MarketResponseRecVO> gridViewItems_;
  std::vector<Orvane_MarketResponseRecVO> searchMarketArray_;
  std::vector<std::string> tempArray_;
  std::vector<std::string> tempPinYinAarray_;
  std::map<std::string, Orvane_MarketResponseRecVO> tempDict_;
  bool isSearch_ = false;
  platform::ui::SearchBar* searchBar_ = nullptr;
  platform::ui::CollectionView* gridview_ = nullptr;
  QWidget* noResultView_ = nullptr;
};

// A market's sign-up page, titled by the market's name.
class Framework_MainPageADDUserVC final : public Framework_MainPageWebPage {
  Q_OBJECT

 public:
  void setAddUserURL(std::string url) { addUserURL_ = std::move(url); }
  void setMarketName(std::string name) { marketName_ = std::move(name); }
  const std::string& addUserURL() const { return addUserURL_; }

 protected:
  void viewDidLoad() override;

 private:
  std::string addUserURL_;
  std::string marketName_;
};
