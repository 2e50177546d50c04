#pragma once

// The commodity picker of the order screens: a panel over the order form,
// shown while the code field is edited. Focus empties the field and lists the
// recent choices (buy) or the held commodities (sell); typing lists every
// commodity whose code and name initials hold the text, searched off the main
// thread. A tap hands the commodity to the host and hides the panel; the buy
// picker records the choice in the module's history. Main thread.

#include <memory>
#include <optional>
#include <vector>

#include "QV_Issue/Records/Issue_CommodityRecords.h"
#include "QV_TradeKit/Tools/TradeKit_CommoditySearchIndex.h"
#include "platform/ui/Controls.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"


class Issue_BuycommodityInputViewDelegate {
 public:
  virtual ~Issue_BuycommodityInputViewDelegate() = default;
  // The tapped commodity (nothing when the list was empty).
  virtual void didSelectRowWithInfo(const std::optional<Issue_CommodityQueryInfo>& /*info*/) {}
  virtual void commodityTextFieldDidChange(platform::ui::TextField& /*field*/) {}
  virtual void issue_BuycommodityInputViewCloseButtonClick() {}
};

class Issue_BuycommodityInputView : public platform::ui::View,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate {
 public:
  static constexpr double kRowHeight = 35;
  static constexpr double kHeaderHeight = 30;
  static constexpr double kFooterHeight = 50;

  // Hidden at first; `initial` is the list shown while the field is empty.
  Issue_BuycommodityInputView(QRect frame, std::vector<Issue_CommodityQueryInfo> initial,
                              Issue_BuycommodityInputViewDelegate* delegate, QWidget* parent);
  ~Issue_BuycommodityInputView() override;

  // Connected to the code field's editing-began and editing-changed events.
  void textBegin(platform::ui::TextField& field);
  void TextChange(platform::ui::TextField& field);
  void searchWithText(const QString& text);
  // Refreshes the list shown while the field is empty, recording `info` when given.
  virtual void updateHistotyArraysWithCommodityInfo(const std::optional<Issue_CommodityQueryInfo>& info);
  void cleanHistory();
  void closeButtonClick();

  bool textFeldisNull() const { return textFeldisNull_; }
  const std::vector<Issue_CommodityQueryInfo>& tempHistoryArray() const { return history_; }
  void setTempHistoryArray(std::vector<Issue_CommodityQueryInfo> rows);
  bool isIndexReady() const { return searcher_.index() != nullptr; }
  // ---- for tests and the layout check ----
  // The rows shown: code and name.
  std::vector<std::pair<QString, QString>> rowsShown() const;
  QString sectionTitle() const;
  bool isNoResultShown() const;
  bool hasHistoryFooter() const;
  platform::ui::TableView* tableView() const { return table_; }
  void selectRow(int row);

  // ---- list ----
  int numberOfRowsInSection(platform::ui::TableView&, int) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table,
                                                     platform::ui::IndexPath position) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override { return kRowHeight; }
  double heightForHeaderInSection(platform::ui::TableView&, int) override;
  QWidget* viewForHeaderInSection(platform::ui::TableView&, int) override;
  double heightForFooterInSection(platform::ui::TableView&, int) override;
  QWidget* viewForFooterInSection(platform::ui::TableView&, int) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath position) override;
  void scrollViewWillBeginDragging(platform::ui::ScrollView&) override;

 protected:
  // What the sell picker changes.
  virtual const char* historyTitleKey() const { return "NewsHistorySearch"; }
  virtual bool showsFooter() const { return true; }
  virtual void textChanged(platform::ui::TextField& /*field*/) {}
  void showAll();
  void reload();
  const Issue_CommodityQueryInfo* rowCommodity(int row) const;

  Issue_BuycommodityInputViewDelegate* delegate_;
  std::shared_ptr<const Issue_Commodities> commodities_;
  std::vector<Issue_CommodityQueryInfo> history_;
  bool isBuyOrSell_ = true;

 private:
  TradeKit_CommoditySearcher searcher_;
  std::vector<std::size_t> results_;  // positions in commodities_
  bool textFeldisNull_ = true;
  QString lastText_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  platform::ui::TableView* table_ = nullptr;
  platform::ui::View* noResultView_ = nullptr;
  platform::ui::View* header_ = nullptr;
  platform::ui::Label* headerTitle_ = nullptr;
  platform::ui::View* historyView_ = nullptr;
};

// The sell picker: the held commodities while the field is empty, no history
// recorded, no footer; it hides when emptied with nothing held.
class Issue_SellcommodityInputView : public Issue_BuycommodityInputView {
 public:
  Issue_SellcommodityInputView(QRect frame, std::vector<Issue_CommodityQueryInfo> held,
                               Issue_BuycommodityInputViewDelegate* delegate, QWidget* parent);
  void updateHistotyArraysWithCommodityInfo(const std::optional<Issue_CommodityQueryInfo>& info) override;

 protected:
  const char* historyTitleKey() const override { return "MyholdingCommodity"; }
  bool showsFooter() const override { return false; }
  void textChanged(platform::ui::TextField& field) override;
};
