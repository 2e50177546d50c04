#pragma once

// The main page's function area: a grid of up to eleven fixed items, each
// shown or taken away by the central web service ("hqmktpdz", a success
// being an empty MESSAGE) with its picture below the file server MUS. A tap
// opens another module or page on the main page's navigation stack, or
// switches the tab root to the trade or notices tab. Main thread.

#include <map>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "HttpTrade/Communicate/ProtocolGetReponseVO.h"
#include "QV_FrameWork/Bridges/Framework_ModuleBridges.h"
#include "QV_FrameWork/Controller/Base/Framework_BaseViewController.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageCells.h"
#include "QV_FrameWork/Records/MainPageRecords.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/UiTypes.h"

class Framework_FuncationAreaItemCell final : public Framework_MainPageGridCell {
  Q_OBJECT

 public:
  static constexpr const char* kReuseIdentifier = "Framework_FuncationAreaItemCell";
  static constexpr int kIconSide = 44;  // at most; narrower cells show it smaller
  explicit Framework_FuncationAreaItemCell(QWidget* parent = nullptr);
  static QFont titleFont();
  platform::ui::ImageView* cellImage() const { return cellImage_; }
  platform::ui::Label* cellLabe() const { return cellLabe_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  platform::ui::ImageView* cellImage_;
  platform::ui::Label* cellLabe_;
};

class Framework_MainPageFuncationAreaVC final : public Framework_BaseViewController,
                                                public platform::ui::CollectionViewDataSource,
                                                public platform::ui::CollectionViewDelegate,
                                                public ProtocolGetReponseVO {
  Q_OBJECT

 public:
  // Item keys and the string-table keys of their titles, in grid order.
  static const std::vector<std::pair<std::string, std::string>>& items();
  // Every item's title as its cell draws it.
  static std::vector<platform::ui::ShownText> titlesShown();
  static constexpr double kItemWidth = 50;
  static constexpr double kItemHeight = 70;
  static constexpr double kColSpace = 10;
  // (W - 250) / 6 for a screen W points wide.
  static double lineSpaceFor(double screenWidth) { return (screenWidth - 250) / 6; }
  // The height that shows `items` items on a screen W points wide, every row
  // in sight: 10 points above and below, rows kItemHeight high, kColSpace apart.
  static double heightFor(double screenWidth, std::size_t items);

  Framework_MainPageFuncationAreaVC();
  ~Framework_MainPageFuncationAreaVC() override;

  // ---- state ----
  const std::vector<std::string>& cellLabelArray() const { return cellLabelArray_; }
  // The reply's row for a key, or null.
  const Framwork_GetFuncationAreaImageResponseRecVO* recordFor(const std::string& key) const;
  // What the cell of `key` shows as its title ("" without a record).
  QString titleFor(const std::string& key) const;
  platform::ui::CollectionView* collectionView() const { return collectionView_; }
  const std::shared_ptr<platform::ui::ViewController>& myFundVC() const { return myFundVC_; }

  // What a tap on the item of `key` does.
  void didTapItem(const std::string& key);
  // Called when the items shown change (a reply removed some).
  void setItemsChanged(std::function<void()> changed) { itemsChanged_ = std::move(changed); }

  // CollectionView
  int numberOfItemsInSection(platform::ui::CollectionView& view, int section) override;
  platform::ui::CollectionViewCell* cellForItemAtIndexPath(platform::ui::CollectionView& view,
                                                           platform::ui::IndexPath position) override;
  std::optional<platform::ui::EdgeInsets> insetForSectionAtIndex(platform::ui::CollectionView& view,
                                                                 int section) override;
  void didSelectItemAtIndexPath(platform::ui::CollectionView& view, platform::ui::IndexPath position) override;

  // ProtocolGetReponseVO ("hqmktpdz")
  void didReceiveResponseVO(std::shared_ptr<ResponseVO> response) override;
  void didFailWithError(const VelkError& error) override;

 protected:
  void viewDidLoad() override;

 private:
  void initdata();
  void queryFuncationAreaInfo();
  void push(std::shared_ptr<platform::ui::ViewController> screen, bool hidesTabBar = false);
  void pushScreen(const char* storyboard, const char* identifier);
  void selectTab(int index);
  void openNews();

  std::vector<std::string> cellLabelArray_;
  double lineSpace_ = 0;
  double colSpace_ = kColSpace;
  std::map<std::string, std::string> funcationDic_;
  std::map<std::string, Framwork_GetFuncationAreaImageResponseRecVO> dataDic_;
  std::shared_ptr<platform::ui::ViewController> myFundVC_;
  platform::ui::CollectionView* collectionView_ = nullptr;
  std::function<void()> itemsChanged_;
};
