#pragma once

// The choice of focus members: every member in a grid, the chosen ones
// first in the stored order and marked; a tap chooses or drops a member, a
// long press drags it to another place, a search filters by name or by the
// initials of its pinyin. The choice is stored in grid order on every drag
// step and on the back button; going back with nothing chosen asks whether
// to forget the choice and leave the observer. While a search filter shows
// no drag starts (the grid's positions are not the list's then). Main thread.

#include <map>
#include <string>
#include <vector>

#include "QV_FrameWork/Controller/Base/Framework_BaseViewController.h"
#include "QV_FrameWork/Controller/MemberCenter/Framework_MemberCenterSupport.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/TextInput.h"

namespace platform::ui {
class GestureRecognizer;
}

class Framework_EconomicObserverFoucsMemberVC final : public Framework_BaseViewController,
                                                      public platform::ui::CollectionViewDataSource,
                                                      public platform::ui::CollectionViewDelegate,
                                                      public platform::ui::SearchBarDelegate {
  Q_OBJECT

 public:
  ~Framework_EconomicObserverFoucsMemberVC() override;

  void initData();
  void goBackBtnClick();
  void searchWithText(const QString& text);
  void drag(platform::ui::GestureRecognizer& recognizer);
  // The member shown at grid position `row` (with the search applied).
  const membercenter::Member* memberAt(int row) const;

  const std::vector<membercenter::Member>& dataArray() const { return dataArray_; }
  const std::vector<std::string>& memeberIDArray() const { return memeberIDArray_; }
  bool isSearching() const { return searching_; }
  platform::ui::CollectionView* collectionView() const { return collectionView_; }
  platform::ui::SearchBar* searchBar() const { return searchBar_; }
  QWidget* noResultView() const { return noResultView_; }

  int numberOfItemsInSection(platform::ui::CollectionView& view, int section) override;
  platform::ui::CollectionViewCell* cellForItemAtIndexPath(platform::ui::CollectionView& view,
                                                           platform::ui::IndexPath position) override;
  void didSelectItemAtIndexPath(platform::ui::CollectionView& view, platform::ui::IndexPath position) override;
  void searchBarTextDidChange(platform::ui::SearchBar& bar, const QString& text) override;

 protected:
  void viewDidLoad() override;

 private:
  void storeChoice();

  std::vector<membercenter::Member> dataArray_;
  std::vector<std::string> memeberIDArray_;
  std::vector<std::string> searchKeys_;                 // one per member of dataArray_ at set-up
  std::map<std::string, membercenter::Member> keyToMember_;
  std::vector<std::string> tempSearchArray_;
  bool searching_ = false;
  platform::ui::SearchBar* searchBar_ = nullptr;
  platform::ui::CollectionView* collectionView_ = nullptr;
  platform::ui::Label* noResultView_ = nullptr;
};
