#pragma once

// Label numbers of one bill of lading, opened from the bill query's control
// 7: either the server allots them (automatic choice, no LD sent) or the
// user opens a sector of the commodity's range, moves free numbers into the
// chosen list (at most the bill's quantity) and submits them. One submission
// per confirmation; an own choice of no number is refused. Success tells the
// bill screens (bill notification) and closes the screen on confirmation; a
// lost reply says the outcome is unknown and tells them to reload. Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "QV_Issue/Controller/Issue_BillQueryViewController.h"
#include "QV_Issue/Controller/Issue_LabelChoice.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Pickers.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"

class Issue_ChooseLabelViewController : public Issue_BaseViewController,
                                        public Issue_BillHandOver,
                                        public platform::ui::TableViewDataSource,
                                        public platform::ui::TableViewDelegate {
 public:
  Issue_ChooseLabelViewController();
  ~Issue_ChooseLabelViewController() override;

  void setBillLoadingDetailInfo(const Issue_BillLoadingQueryInfo& bill) override;
  const Issue_BillLoadingQueryInfo& billLoadingDetailInfo() const { return bill_; }

  // 0 automatic choice, 1 own choice (asks for the sectors each time).
  void changeRadio(int segment);
  // Opens the sector in the sector field: asks for its free numbers.
  void getLabelledReq();
  void addHandelLabel();
  void chooseLabelFromSource2aim();
  void deleteFromAim2Source();
  void selectBillLabelClick();

  const Issue_LabelChoice& choice() const { return choice_; }
  platform::ui::SegmentedControl* segment() const { return segment_; }
  platform::ui::TextField* sectorField() const { return txLabelSector_; }
  platform::ui::Picker* sectorPicker() const { return pickView_; }
  platform::ui::TextField* handField() const { return txHandelInputLabel_; }
  platform::ui::TableView* sourceTable() const { return sourceTable_; }
  platform::ui::TableView* aimTable() const { return aimTable_; }

  // Tables.
  int numberOfRowsInSection(platform::ui::TableView& table, int) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table,
                                                     platform::ui::IndexPath path) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override { return 22; }
  void didSelectRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

 private:
  // A query of the sectors or of a sector's free numbers, behind the busy
  // indicator; a lost reply shows the transport error.
  template <class Reply>
  void ask(const std::string& key, std::shared_ptr<const RequestVO> request,
           std::function<void(const Issue_OrderResult&)> answered);
  void getIntervalNumberReq();
  void showSectors(const Issue_OrderResult& result);
  void showFree(const std::string& sector, const Issue_OrderResult& result);
  void sendChoice(bool automatic);
  void alert(const char* key);
  void reloadTables();

  std::shared_ptr<Issue_MemoryData> state_;
  Issue_OrderExchanger exchanger_;
  Issue_BillLoadingQueryInfo bill_;
  Issue_LabelChoice choice_{0};
  // The row last tapped, and in which table.
  std::optional<std::size_t> tappedRow_;
  platform::ui::TableView* tappedTable_ = nullptr;
  platform::ui::SegmentedControl* segment_ = nullptr;
  platform::ui::View* autoPage_ = nullptr;
  platform::ui::View* selfPage_ = nullptr;
  platform::ui::TextField* txLabelSector_ = nullptr;
  platform::ui::Picker* pickView_ = nullptr;
  platform::ui::TextField* txHandelInputLabel_ = nullptr;
  platform::ui::TableView* sourceTable_ = nullptr;
  platform::ui::TableView* aimTable_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
