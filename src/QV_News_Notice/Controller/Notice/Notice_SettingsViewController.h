#pragma once

// The notice settings: a segmented control over two panes, the markets whose
// notices get a tab (Notice_MarketSelectViewController) and the notice types
// and markets to push (Notice_PushSettingsViewController).
//
// Leaving with the back button stores the market choice and checks the push
// choice (see Notice_SettingsLogic::backDecision); a confirmed push choice is
// sent as "getnoticeset" and stored only when the server answers RETCODE 0.
// A refusal, a reply without RETCODE or a transport failure writes the
// choice found at the start back and alerts. Main thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HttpTrade/Communicate/ProtocolGetReponseVO.h"
#include "QV_News_Notice/Controller/News_Notice_BaseViewController.h"
#include "QV_News_Notice/Controller/Notice/Notice_SettingsLogic.h"
#include "QV_News_Notice/News_NoticeRecords.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Controls.h"
#include "platform/ui/TextInput.h"

namespace platform::ui {
class SegmentedControl;
class GestureRecognizer;
class ScrollView;
}  // namespace platform::ui

// A grid tile of the settings: a check mark, a name and (for markets) a logo.
class Notice_ChoiceCell final : public platform::ui::CollectionViewCell {
  Q_OBJECT
 public:
  explicit Notice_ChoiceCell(const QString& identifier, bool withLogo);
  void show(const QString& name, bool chosen, const Notice_MarketInfo* market);
  bool isChosen() const { return chosen_; }
  QString name() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool withLogo_;
  bool chosen_ = false;
  platform::ui::ImageView* check_;
  platform::ui::Label* name_;
  platform::ui::ImageView* logo_ = nullptr;
};

// The markets whose notices get a tab, chosen ones first with a check mark.
class Notice_MarketSelectViewController : public News_Notice_BaseViewController,
                                          public platform::ui::CollectionViewDataSource,
                                          public platform::ui::CollectionViewDelegate,
                                          public platform::ui::SearchBarDelegate {
  Q_OBJECT
 public:
  static constexpr const char* kIdentifier = "Notice_MarketSelectViewController";

  Notice_MarketSelectViewController();
  ~Notice_MarketSelectViewController() override;

  // The shown list (chosen first) and whether each is chosen.
  const std::vector<Notice_MarketInfo>& allMarketArray() const { return allMarketArray_; }
  const std::vector<Notice_MarketInfo>& searchResults() const { return searchUnMarketArray_; }
  bool isSearch() const { return isSearch_; }
  platform::ui::CollectionView* grid() const { return grid_; }
  platform::ui::SearchBar* searchBar() const { return searchBar_; }

  // Stores the chosen markets' IDs in the grid's order.
  void saveChangedMarketSetting();
  void reloadCollectionViewData() override;
  void toggle(int index);
  // A drag step of the grid's long press (the choice is stored after each).
  void drag(platform::ui::GestureRecognizer& recognizer);

  int numberOfItemsInSection(platform::ui::CollectionView&, int) override;
  platform::ui::CollectionViewCell* cellForItemAtIndexPath(platform::ui::CollectionView& view,
                                                           platform::ui::IndexPath position) override;
  void didSelectItemAtIndexPath(platform::ui::CollectionView& view, platform::ui::IndexPath position) override;
  void searchBarTextDidBeginEditing(platform::ui::SearchBar& bar) override;
  void searchBarSearchButtonClicked(platform::ui::SearchBar& bar) override;
  void searchBarCancelButtonClicked(platform::ui::SearchBar& bar) override;

 protected:
  void viewDidLoad() override;

 private:
  void initData();
  std::vector<std::string> chosenIDs() const;

  std::vector<Notice_MarketInfo> allMarketArray_;
  std::vector<Notice_MarketInfo> searchUnMarketArray_;
  bool isSearch_ = false;
  platform::ui::CollectionView* grid_ = nullptr;
  platform::ui::SearchBar* searchBar_ = nullptr;
  QWidget* noResultView_ = nullptr;
};

// The notice types and markets to push.
class Notice_PushSettingsViewController : public News_Notice_BaseViewController,
                                          public platform::ui::CollectionViewDataSource,
                                          public platform::ui::CollectionViewDelegate,
                                          public platform::ui::SearchBarDelegate {
  Q_OBJECT
 public:
  static constexpr const char* kIdentifier = "Notice_PushSettingsViewController";

  Notice_PushSettingsViewController();
  ~Notice_PushSettingsViewController() override;

  const std::vector<std::string>& getChangedPushType() const { return currentTypes_; }
  const std::vector<std::string>& getChangedPushMarket() const { return currentMarkets_; }
  bool didUserChangePushTypeOrMarket() const;
  void saveChangedPushSetting();
  void resetPushSetting();
  void reloadCollectionViewData() override;
  void toggleType(int index);
  void toggleMarket(int index);
  const Notice_SettingsLogic::PushGrids& grids() const { return grids_; }
  const std::vector<NoticeTypeInfo>& allTypeArray() const { return allTypeArray_; }
  // The markets the grid shows (search results while searching).
  std::vector<Notice_MarketInfo> shownMarkets() const;
  platform::ui::SearchBar* searchBar() const { return searchBar_; }
  platform::ui::CollectionView* typeGrid() const { return pushGrid_; }
  platform::ui::CollectionView* marketGrid() const { return marketGrid_; }

  int numberOfItemsInSection(platform::ui::CollectionView& view, int) override;
  platform::ui::CollectionViewCell* cellForItemAtIndexPath(platform::ui::CollectionView& view,
                                                           platform::ui::IndexPath position) override;
  void didSelectItemAtIndexPath(platform::ui::CollectionView& view, platform::ui::IndexPath position) override;
  void searchBarTextDidBeginEditing(platform::ui::SearchBar& bar) override;
  void searchBarSearchButtonClicked(platform::ui::SearchBar& bar) override;
  void searchBarCancelButtonClicked(platform::ui::SearchBar& bar) override;

 protected:
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

 private:
  void initData();
  // The market lists from the markets now known and the stored push choice.
  void initMarkets();
  void layoutGrids();

  std::vector<NoticeTypeInfo> allTypeArray_;
  std::vector<Notice_MarketInfo> selectMarketArray_;
  std::vector<Notice_MarketInfo> notSelectMarketArray_;
  std::vector<Notice_MarketInfo> allMarketArray_;
  std::vector<std::size_t> searchResults_;  // indexes into allMarketArray_
  std::vector<std::string> currentTypes_, currentMarkets_, originalTypes_, originalMarkets_;
  bool isSearch_ = false;
  Notice_SettingsLogic::PushGrids grids_;
  platform::ui::ScrollView* scrollView_ = nullptr;
  platform::ui::CollectionView* pushGrid_ = nullptr;
  platform::ui::CollectionView* marketGrid_ = nullptr;
  platform::ui::SearchBar* searchBar_ = nullptr;
  QWidget* noResultView_ = nullptr;
};

class Notice_SettingsViewController : public News_Notice_BaseViewController, public ProtocolGetReponseVO {
  Q_OBJECT
 public:
  static constexpr const char* kIdentifier = "Notice_SettingsViewController";

  Notice_SettingsViewController();
  ~Notice_SettingsViewController() override;

  const std::shared_ptr<Notice_MarketSelectViewController>& marketSelectVC() const { return marketSelectVC_; }
  const std::shared_ptr<Notice_PushSettingsViewController>& pushSettingsVC() const { return pushSettingsVC_; }
  int currentIndex() const { return currentIndex_; }
  platform::ui::SegmentedControl* segmentedControl() const { return segmented_; }

  void segmentClicked(int index);
  // The back button.
  void backButtonClickHandle();
  void sendNoticeSetting();
  // How a "getnoticeset" answer ends: stored on RETCODE 0, else restored and alerted.
  static void handleCommitReply(Notice_PushSettingsViewController& push, const ResponseVO* response);

  void didReceiveResponseVO(std::shared_ptr<ResponseVO> response) override;
  void didFailWithError(const VelkError& error) override;

 protected:
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

 private:
  void run(Notice_SettingsLogic::Step step);
  void leave();

  std::shared_ptr<Notice_MarketSelectViewController> marketSelectVC_;
  std::shared_ptr<Notice_PushSettingsViewController> pushSettingsVC_;
  platform::ui::SegmentedControl* segmented_ = nullptr;
  QWidget* mainView_ = nullptr;
  int currentIndex_ = 0;
};
