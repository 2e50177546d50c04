#pragma once

// The choice and order of the news modes the news home shows: the chosen
// modes in a grid at the top (tab order; a long press drags one to another
// place), the others in a list below. A tap moves a mode between the two;
// the last chosen mode stays (an alert says so). The back action stores the
// choice; leaving any other way stores nothing.

#include <vector>

#include "QV_News_Notice/Controller/News/News_ModeChoice.h"
#include "QV_News_Notice/Controller/News_Notice_BaseViewController.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/TableView.h"

namespace platform::ui {
class GestureRecognizer;
class ScrollView;
class Label;
}  // namespace platform::ui

class News_ChooseNewsModeViewController : public News_Notice_BaseViewController,
                                          public platform::ui::CollectionViewDataSource,
                                          public platform::ui::CollectionViewDelegate,
                                          public platform::ui::TableViewDataSource,
                                          public platform::ui::TableViewDelegate {
  Q_OBJECT
 public:
  static constexpr const char* kIdentifier = "News_ChooseNewsModeViewController";

  News_ChooseNewsModeViewController();
  ~News_ChooseNewsModeViewController() override;

  const std::vector<News_ModelLineInfo>& selectedModeArray() const { return selected_; }
  const std::vector<News_ModelLineInfo>& unSelectedModeArray() const { return others_; }
  const News_ModeChoice::GridLayout& layout() const { return layout_; }
  platform::ui::CollectionView* grid() const { return grid_; }
  platform::ui::TableView* list() const { return list_; }

  void removeModel(int index);
  void addModel(int index);
  // Stores the choice and returns.
  void back();
  void drag(platform::ui::GestureRecognizer& recognizer);

  int numberOfItemsInSection(platform::ui::CollectionView&, int) override;
  platform::ui::CollectionViewCell* cellForItemAtIndexPath(platform::ui::CollectionView& view,
                                                           platform::ui::IndexPath position) override;
  void didSelectItemAtIndexPath(platform::ui::CollectionView& view, platform::ui::IndexPath position) override;
  int numberOfRowsInSection(platform::ui::TableView&, int) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table,
                                                     platform::ui::IndexPath position) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override {
    return News_ModeChoice::GridLayout::kListRowHeight;
  }
  void didSelectRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath position) override;

 protected:
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

 private:
  void resetHeight();

  std::vector<News_ModelLineInfo> selected_;
  std::vector<News_ModelLineInfo> others_;
  News_ModeChoice::GridLayout layout_;
  platform::ui::CollectionView* grid_ = nullptr;
  platform::ui::TableView* list_ = nullptr;
  platform::ui::Label* chosenCaption_ = nullptr;
  platform::ui::Label* otherCaption_ = nullptr;
};
