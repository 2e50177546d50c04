#pragma once

// Putting the stored my-commodity list of one trade mode in order: one
// section per quotation market with a move-to-top control in its header
// (none in single-market mode), every row with a reorder handle (a row stays
// inside its market's section) and a delete button. Every change is stored
// at once, in the store's in-memory list and in both settings stores, so the
// container shows it on the way back. A row whose commodity has no name yet
// asks for its properties and is redrawn when they arrive. Main thread.

#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "QV_Quotation/MyCommodity/Quotation_MyCommodityModel.h"
#include "QV_Quotation/MyCommodity/Quotation_MyCommodityRequester.h"
#include "QV_Quotation/screens/Base/Quotation_BaseVC.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableView.h"

namespace platform::ui {
class SegmentedControl;
}

class Quotation_EditMyCommodityVC final : public Quotation_BaseVC,
                                          public platform::ui::TableViewDataSource,
                                          public platform::ui::TableViewDelegate {
 public:
  static constexpr int kHeaderHeight = 30;
  static constexpr int kNameTag = 135;
  static constexpr int kCodeTag = 137;
  static constexpr int kDeleteTag = 130;

  Quotation_EditMyCommodityVC();
  ~Quotation_EditMyCommodityVC() override;

  void setFirstSegmentIndex(std::int64_t index) { firstSegmentIndex_ = index; }
  std::int64_t firstSegmentIndex() const { return firstSegmentIndex_; }
  std::int64_t currentSegmentIndex() const { return currentSegmentIndex_; }
  const std::vector<std::string>& tradeModeIDArray() const { return tradeModeIDArray_; }
  platform::ui::SegmentedControl* tradeModeSegmentedControl() const { return segments_; }
  platform::ui::TableView* marketCommodityTableView() const { return table_; }
  const Quotation_MyCommodityEditModel& model() const { return model_; }

  // Reads and groups the stored list of the trade mode on show.
  void setDisplayArray();
  void changeTradeMode(std::int64_t index);
  // The move-to-top control of a header (its tag is its section).
  void marketHeaderClickHandle(platform::ui::Button& control);
  // The delete button of a row.
  void deleteCommodityCell(platform::ui::Button& button);
  // The move-to-top controls made so far that still exist.
  std::vector<platform::ui::Button*> moveToTopButtons() const;
  void reloadContent();
  // Tests: the timing of the property requests (null: the default).
  void setScheduler(Quotation_MyCommodityRequests::Scheduler scheduler);

  // ---- table ----
  int numberOfSectionsInTableView(platform::ui::TableView&) override;
  int numberOfRowsInSection(platform::ui::TableView&, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
  bool canEditRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override { return true; }
  bool canMoveRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override { return true; }
  void moveRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath from, platform::ui::IndexPath to) override;
  platform::ui::EditingStyle editingStyleForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override {
    return platform::ui::EditingStyle::None;
  }
  platform::ui::IndexPath targetIndexPathForMoveFromRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath from,
                                                                   platform::ui::IndexPath proposed) override;
  double heightForHeaderInSection(platform::ui::TableView&, int) override;
  QWidget* viewForHeaderInSection(platform::ui::TableView&, int section) override;
  bool shouldHighlightRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override { return false; }

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  void setNavigationBarItems();
  void saveCommodityArrayWithArray(const std::vector<Quotation_MyCommodityQuote>& list);
  std::string currentTradeMode() const;
  Quotation_PropertyAsker& asker();

  Quotation_MyCommodityEditModel model_;
  std::int64_t currentSegmentIndex_ = 0;
  std::int64_t firstSegmentIndex_ = 0;
  std::vector<std::string> tradeModeIDArray_;
  std::vector<QPointer<platform::ui::Button>> moveToTopButtons_;
  QString loadingText_;
  Quotation_MyCommodityRequests::Scheduler scheduler_;
  std::unique_ptr<Quotation_PropertyAsker> asker_;

  platform::ui::SegmentedControl* segments_ = nullptr;
  platform::ui::TableView* table_ = nullptr;
  platform::ObserverToken reloadObserver_;
};
