#include "QV_Quotation/screens/Quotation_SideScreens.h"

#include "QV_Quotation/Bridges/Quotation_StandInScreens.h"
#include "QV_Quotation/CustomView/Quotation_FuncationView.h"
#include "QV_Quotation/Page/Quotation_PageKLine.h"
#include "QV_Quotation/screens/Comment/Quotation_HBVC.h"
#include "QV_Quotation/screens/Detail/Quotation_CommodityDetailVC.h"
#include "QV_Quotation/screens/Developer/Quotation_DeveloperScreens.h"
#include "QV_Quotation/screens/DisplayMarket/Quotation_SelectDisplayMarketVC.h"
#include "QV_Quotation/screens/MarketSort/Quotation_MarketSortVC.h"
#include "QV_Quotation/screens/Search/Quotation_SearchVC.h"
#include "platform/ui/Storyboard.h"

void Quotation_registerSideScreens() {
  namespace names = quotation_storyboards;
  using platform::ui::Storyboard;
  Quotation_registerCommodityDetailScreen();  // before the stand-ins: the detail storyboard has its screen
  Quotation_registerStandInScreens();
  Quotation_registerMarketSortScreen();
  Storyboard::registerScreen(names::kSearch, names::kSearch, [] { return std::make_shared<Quotation_SearchVC>(); });
  // The search storyboard uses one name for itself and its screen, and making that screen the
  // initial one lets it open without an identifier.
  Storyboard::setInitialScreen(names::kSearch, names::kSearch);
  Storyboard::registerScreen(names::kEdit, names::kSelectDisplayMarketVC,
                             [] { return std::make_shared<Quotation_SelectDisplayMarketVC>(); });
  Storyboard::registerScreen(names::kCommodityDetail, names::kCommentBoard,
                             [] { return std::make_shared<Quotation_HBVC>(); });
  Quotation_registerDeveloperScreens();  // only with the developer switch on
  // The K-line page's fold-out function bar.
  Quotation_PageKLine::setFuncationViewMaker([](QWidget* parent, const QRect& frame) -> Quotation_FuncationBar* {
    // The bar is a child of the given parent, which deletes it under Qt's ownership rules.
    auto* bar = new Quotation_FuncationView(parent);
    bar->setGeometry(frame);
    return bar;
  });
}
