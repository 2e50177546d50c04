#pragma once

// The market picker: a full-screen grid of every market offered to the user
// with a search bar; the chosen market goes back to the presenter through
// returnMarketBlock after the picker has begun to close. Portrait only.

#include <QPointer>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "HttpTrade/Shared/SharedRecords.h"
#include "QV_TradeManager/Controller/Base/TradeManagerBaseVC.h"
#include "QV_TradeManager/Controller/TraderFilter/TradeManager_MarketSearch.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/TextInput.h"

// A grid item: the market's logo and name.
class TradeManager_SelectedMarketVCCell : public platform::ui::CollectionViewCell {
 public:
  static constexpr const char* kIdentifier = "TradeManager_SelectedMarketVCCell";
  TradeManager_SelectedMarketVCCell();
  platform::ui::ImageView* cellImage = nullptr;
  platform::ui::Label* cellLabe = nullptr;
};

class TradeManager_SelectedMarketVC : public TradeManagerBaseVC,
                                      public platform::ui::CollectionViewDataSource,
                                      public platform::ui::CollectionViewDelegate,
                                      public platform::ui::SearchBarDelegate {
 public:
  static constexpr double kItemWidth = 71;  // four items and five gaps fill a row
  static constexpr double kItemHeight = 80;

  TradeManager_SelectedMarketVC();
  ~TradeManager_SelectedMarketVC() override;

  std::function<void(const MarketVO&)> returnMarketBlock;

  // The gap between items of a row and the side insets: (screen width - 284) / 5.
  static double lineSpaceForScreenWidth(double width) { return (width - 284) / 5; }
  double lineSpace() const { return lineSpace_; }
  double colSpace() const { return colSpace_; }

  // The markets the grid shows now, in item order.
  std::vector<MarketVO> displayedMarkets() const;
  platform::ui::SearchBar* searchBar() const { return searchBar_; }
  platform::ui::CollectionView* collectionView() const { return collectionView_; }
  QWidget* nullDataView() const { return nullDataView_; }
  platform::ui::Button* closeButton() const { return closeButton_; }

  void closeBtnClick();

  // Collection view.
  int numberOfItemsInSection(platform::ui::CollectionView&, int section) override;
  platform::ui::CollectionViewCell* cellForItemAtIndexPath(platform::ui::CollectionView&,
                                                          platform::ui::IndexPath ip) override;
  std::optional<platform::ui::EdgeInsets> insetForSectionAtIndex(platform::ui::CollectionView&, int) override;
  void didSelectItemAtIndexPath(platform::ui::CollectionView&, platform::ui::IndexPath ip) override;

  // Search bar.
  void searchBarTextDidBeginEditing(platform::ui::SearchBar&) override;
  void searchBarTextDidChange(platform::ui::SearchBar&, const QString& text) override;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

 private:
  bool searching() const;

  std::vector<MarketVO> dataArray_;
  TradeManager_MarketSearch search_;
  std::vector<std::string> tempArray_;        // the keys searched
  std::vector<std::string> tempSearchArray_;  // keys of the last non-empty search
  TradeManager_MarketSearchRunner runner_;
  double lineSpace_ = 0;
  double colSpace_ = 9;
  QPointer<platform::ui::SearchBar> searchBar_;
  QPointer<platform::ui::CollectionView> collectionView_;
  QPointer<QWidget> nullDataView_;
  QPointer<platform::ui::Button> closeButton_;
};
