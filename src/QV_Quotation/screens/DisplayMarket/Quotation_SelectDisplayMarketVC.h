#pragma once

// The displayed-market chooser: for the trade mode picked at the top, every
// quotation market of the mode as a tile with logo, name and check mark, the
// chosen ones first in their stored order, then the others in the feed's
// order. A tap toggles a tile; a long press drags it to another place; the
// search bar finds markets by name or by the pinyin initials of the name.
// The choice of a trade mode is stored (the ordered quotation market IDs)
// when the user switches to another trade mode and when he leaves; he cannot
// leave while no market at all is chosen. A trade mode whose feed list is not
// known yet shows no tiles and stores nothing, so the user's choice is never
// wiped by an empty list. Main thread.

#include <QPointer>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_Quotation/Bridges/Quotation_ScreenServices.h"
#include "QV_Quotation/MemoryData/Quotation_CacheRecords.h"
#include "QV_Quotation/screens/Base/Quotation_BaseVC.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Images.h"
#include "platform/ui/TextInput.h"

class Quotation_ResizingView;
namespace platform::ui {
class GestureRecognizer;
class LongPressGestureRecognizer;
class SegmentedControl;
}  // namespace platform::ui

class Quotation_SelectDisplayMarketVC : public Quotation_BaseVC,
                                        public Quotation_DisplayMarketChooser,
                                        public platform::ui::CollectionViewDataSource,
                                        public platform::ui::CollectionViewDelegate,
                                        public platform::ui::SearchBarDelegate {
 public:
  static constexpr const char* kCellIdentifier = "marketCell";
  // Tags of a tile's parts.
  static constexpr int kLogoTag = 1;
  static constexpr int kNameTag = 2;
  static constexpr int kCheckTag = 10;

  Quotation_SelectDisplayMarketVC();
  ~Quotation_SelectDisplayMarketVC() override;

  void setFirstSegmentIndex(std::int64_t index) override { firstSegmentIndex_ = index; }
  std::int64_t firstSegmentIndex() const { return firstSegmentIndex_; }

  // ---- what the user does ----
  void changeTradeMode(int segment);
  // The back button: stores and leaves, or shows why it cannot.
  void backButtonClickHandle();
  void drag(platform::ui::GestureRecognizer& recognizer);
  void toggleItem(int item);

  // ---- state ----
  const std::vector<std::string>& tradeModeIDArray() const { return tradeModeIDArray_; }
  int currentSegmentIndex() const { return currentSegmentIndex_; }
  bool isSearch() const { return isSearch_; }
  // The tiles' list: the search results in search mode, else the current list.
  std::vector<Quotation_MarketInformation> shownList() const;
  const std::vector<Quotation_MarketInformation>& currentList() const { return current_; }
  // The logo a tile shows for an entry now (the placeholder until it has arrived).
  platform::ui::Image logoOf(const Quotation_MarketInformation& entry) const;
  // The logo address of an entry: the file server joined with its path.
  static std::string logoAddress(const std::string& fileServer, const std::optional<std::string>& logoPath);
  // Runs `work` for each logo download instead of the download queue (tests:
  // they decide when each one ends). `work` is given the address and a
  // completion that takes the image, callable from any thread.
  using LogoLoader = std::function<void(const std::string& url, std::function<void(platform::ui::Image)> done)>;
  void setLogoLoader(LogoLoader loader) { logoLoader_ = std::move(loader); }

  platform::ui::CollectionView* marketView() const { return marketView_; }
  platform::ui::SearchBar* searchBar() const { return searchBar_; }
  QWidget* noResultView() const { return noResultView_; }
  platform::ui::SegmentedControl* tradeModeSegmentedControl() const { return segments_; }
  platform::ui::LongPressGestureRecognizer* longPress() const { return longPress_; }

  // ---- grid and search bar ----
  int numberOfItemsInSection(platform::ui::CollectionView&, int) override;
  platform::ui::CollectionViewCell* cellForItemAtIndexPath(platform::ui::CollectionView&, platform::ui::IndexPath) override;
  void didSelectItemAtIndexPath(platform::ui::CollectionView&, platform::ui::IndexPath) override;
  void searchBarTextDidBeginEditing(platform::ui::SearchBar&) override;
  void searchBarSearchButtonClicked(platform::ui::SearchBar&) override;
  void searchBarCancelButtonClicked(platform::ui::SearchBar&) override;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;

 private:
  void setNavigationBarItems();
  void layout(QSize size);
  void rebuildCurrentList();
  void initMarketView();
  void leaveSearch();
  void loadLogo(const Quotation_MarketInformation& entry);
  void logoArrived(const std::string& url, const platform::ui::Image& image);
  void saveCurrentList(int segment);
  std::string tradeModeAt(int segment) const;

  std::vector<Quotation_MarketInformation> allMarketInfoArray_;
  std::vector<Quotation_MarketInformation> current_;
  std::vector<std::size_t> results_;  // positions in current_ while searching
  std::vector<std::string> tradeModeIDArray_;
  int currentSegmentIndex_ = 0;
  std::int64_t firstSegmentIndex_ = 0;
  bool isSearch_ = false;
  std::string fileServer_;
  std::map<std::string, platform::ui::Image> logos_;  // by address, once arrived
  std::map<std::string, bool> loading_;
  std::shared_ptr<platform::dispatch::OperationQueue> logoQueue_;
  LogoLoader logoLoader_;

  Quotation_ResizingView* root_ = nullptr;
  platform::ui::SearchBar* searchBar_ = nullptr;
  platform::ui::CollectionView* marketView_ = nullptr;
  QWidget* noResultView_ = nullptr;
  QPointer<platform::ui::SegmentedControl> segments_;
  platform::ui::LongPressGestureRecognizer* longPress_ = nullptr;
};
