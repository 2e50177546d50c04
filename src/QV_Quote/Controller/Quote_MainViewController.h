#pragma once

// The quote module's trading screen: the kit's segmented container with the
// module's header above the bar (the chosen commodity in a field that opens a
// picker, its bid, ask, high and low with up/down marks, and a chart button)
// and five tabs: "市价建仓", "指价建仓", "指定平仓", "撤单", "查询". The chosen
// commodity is the module's (Quote_MemoryData::commodityInfo); the order
// forms of the first two tabs trade it. Main thread.

#include <QPointer>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "QV_Quote/Controller/Quote_BaseVC.h"
#include "QV_TradeKit/Screens/TradeKit_MainViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Pickers.h"
#include "platform/ui/TextInput.h"

class Quote_MemoryData;

// A tab whose form trades the chosen commodity: told when it changes.
class Quote_CommodityFollower {
 public:
  virtual ~Quote_CommodityFollower() = default;
  virtual void commodityDidChange() = 0;
};

class Quote_MainViewController : public TradeKit_MainViewController,
                                 public platform::ui::PickerDataSource,
                                 public platform::ui::PickerDelegate {
 public:
  static constexpr int kHeaderHeight = 84;
  static const std::vector<std::string>& tabTitles();
  static const std::vector<std::string>& tabIdentifiers();

  Quote_MainViewController();
  ~Quote_MainViewController() override;

  void setSelectWithE_IssueFunctionKey(std::uint64_t functionKey) { setSelectWithFunctionKey(functionKey); }
  std::int64_t segmentForFunctionKey(std::uint64_t functionKey) const override;
  // The commodity the caller named (kept: every appearance returns to it,
  // whatever was picked meanwhile).
  void setQuoteCommodityID(std::optional<std::string> commodityID) { commodityID_ = std::move(commodityID); }

  // Chooses the commodity: the named one, else the remembered one, else the
  // first; an unknown one gives the first.
  void initCommondity();
  // Refreshes the header from the chosen commodity's latest quotation.
  void updataQuotation();
  // The picker's done: the row last picked becomes the chosen commodity.
  void toolbarButtonTap(platform::ui::Button& button) override;
  void textFieldDidBegin();
  void buttonGoQuotation();

  // Picker.
  int numberOfRows(platform::ui::Picker&, int) override;
  QString titleForRow(platform::ui::Picker&, int row, int) override;
  void didSelectRow(platform::ui::Picker&, int row, int) override { row_ = row; }

  // Parts, for tests.
  platform::ui::TextField* commodityField() const { return txfQuoteInfoName_; }
  platform::ui::Picker* picker() const { return mainPickerView_; }
  platform::ui::Label* priceLabel(int index) const { return prices_[std::size_t(index)]; }
  QColor bidColour() const;
  QColor askColour() const;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  QWidget* makeHeader();
  void applyCommodity(int row);

  std::shared_ptr<Quote_MemoryData> state_;
  std::optional<std::string> commodityID_;
  int row_ = 0;
  double buyPrice_ = 0;
  double sellPrice_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<platform::ObserverToken> tokens_;
  QPointer<platform::ui::TextField> txfQuoteInfoName_;
  QPointer<platform::ui::Picker> mainPickerView_;
  QPointer<platform::ui::Button> chartButton_;  // enabled once a commodity is chosen
  std::vector<QPointer<platform::ui::Label>> prices_;  // bid, ask, high, low
  QPointer<platform::ui::View> buyView_;
  QPointer<platform::ui::View> sellView_;
  QPointer<platform::ui::ImageView> upDownBuy_;
  QPointer<platform::ui::ImageView> upDownSell_;
};

// Registers the module's screens in its storyboards ("Quote_Main" and
// "Quote_OneOrderViewController"), and the kit's stand-in for the query tab.
// Main thread; more calls change nothing.
void Quote_registerScreens();
