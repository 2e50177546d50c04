#pragma once

// Screens the quotation bridge hands out until the quotation screens exist: a
// label naming the screen. They are registered under the storyboard names the
// bridge instantiates, only where nothing else is registered yet, so the real
// screens take over by registering themselves.

#include <QString>
#include <memory>

#include "QV_Quotation/Bridges/Quotation_ChartServices.h"
#include "platform/ui/ViewController.h"

class QLabel;

namespace quotation_storyboards {
inline constexpr const char* kBundle = "QV_QuotationBundle.bundle";
inline constexpr const char* kMultiQuote = "Quotation_MultiQuoteVC";
inline constexpr const char* kMyCommodity = "Quotation_MyCommodityVC";
inline constexpr const char* kMarketSort = "Quotation_MarketSortVC";
inline constexpr const char* kCommodityDetail = "Quotation_CommodityDetail";
inline constexpr const char* kCommodityDetailVC = "Quotation_CommodityDetailVC";
inline constexpr const char* kSearch = "Quotation_SearchVC";  // storyboard and identifier
inline constexpr const char* kEdit = "Quotation_Edit";
inline constexpr const char* kSelectDisplayMarketVC = "Quotation_SelectDisplayMarketVC";
inline constexpr const char* kCommentBoard = "Quotation_HBVC";  // in the detail storyboard
}  // namespace quotation_storyboards

class Quotation_StandInScreen : public platform::ui::ViewController {
  Q_OBJECT

 public:
  explicit Quotation_StandInScreen(QString name);
  const QString& name() const { return name_; }

 protected:
  void loadView() override;
  void viewWillAppear(bool animated) override;

 private:
  QString name_;
  QLabel* list_ = nullptr;
};

// A container of trade-mode tabs that remembers what it was told.
class Quotation_StandInContainer final : public Quotation_StandInScreen, public Quotation_TradeModeContainer {
  Q_OBJECT

 public:
  using Quotation_StandInScreen::Quotation_StandInScreen;
  void setIndex(std::int64_t index) override { index_ = index; }
  void changeTradeMode(std::int64_t index) override { index_ = index; changed_ = true; }
  std::int64_t index() const { return index_; }
  bool changedAfterLoad() const { return changed_; }

 private:
  std::int64_t index_ = 0;
  bool changed_ = false;
};

// Registers the stand-ins for every quotation storyboard that has no screen
// yet. Main thread; idempotent.
void Quotation_registerStandInScreens();
