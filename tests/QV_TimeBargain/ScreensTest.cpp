// The time-bargain base screen and containers as a user meets them: the
// two-line title, the keyboard lift, the holding query's hand-over, and the
// underline after the container was covered.
#include "QV_TimeBargain/Controller/QV_TimeBargainMainVC.h"
#include "QV_TimeBargain/Controller/QV_TimebargainBaseVC.h"
#include "QV_TimeBargain/Controller/QV_TimebargainDelayVC.h"
#include "QV_TimeBargain/Controller/QV_TimebargainOrderVC.h"
#include "QV_TimeBargain/Entry/Timebargain_EntryStandInVC.h"
#include "QV_TimeBargain/Entry/Timebargain_TradeInterface.h"
#include "TimebargainTestSupport.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"
#include "support/Artifacts.h"

namespace {

using namespace tbtest;
namespace ui = testsupport::ui;

// Puts the time-bargain screens on the test window over a loaded trader state and checks them
// through what a user would see: title texts, view positions, the selected tab and the fields of
// the order form. The tests drive them by direct calls, posted notifications, a mapped click and
// navigation pushes, letting the UI settle before most checks. The small screen defined first adds
// one text field to the base screen, so the keyboard lift can be measured without an order form.
// The fixture after it loads the state before any screen is made and takes the screens down before
// that state ends.
class TbFieldScreen : public QV_TimebargainBaseVC {
 public:
  platform::ui::TextField* field = nullptr;

 protected:
  void viewDidLoad() override {
    QV_TimebargainBaseVC::viewDidLoad();
    setLogoTitle();
    field = new platform::ui::TextField(view());
    field->setGeometry(20, 100, 200, 30);
  }
};

class TimebargainScreens : public TimebargainFixture {
 protected:
  void SetUp() override {
    TimebargainFixture::SetUp();
    platform::UserDefaults::standard()->setBool(TradeKit_OrderBookDefaults::kFirstBuyOrSellOrderKey, true);
    // Needs the session opened by the base SetUp. It returns once the poll sleeps on the manual
    // clock, so the poll's first request is over before a screen reads the state.
    live = loaded();
    Timebargain_registerScreens();
  }
  void TearDown() override {
    platform::ui::Keyboard::instance().hide();
    // The screens leave the window, and the UI settles, before the base TearDown disposes the
    // state they were built on.
    window.setRootViewController(nullptr);
    ui::settle();
    TimebargainFixture::TearDown();
  }
  // The trade container in a navigation controller on the window.
  std::shared_ptr<QV_TimeBargainMainTradeVC> showTrade() {
    auto container = std::make_shared<QV_TimeBargainMainTradeVC>();
    navigation = std::make_shared<platform::ui::NavigationController>(container);
    window.setRootViewController(navigation);
    ui::settle();
    return container;
  }
  // The search covers the whole window, hidden screens included. Qt calls a widget visible only
  // when its ancestors are shown too, so the underline of a covered container adds 0.
  int visibleUnderlines() const {
    int count = 0;
    for (QWidget* widget : window.widget()->findChildren<QWidget*>(TradeKit_MainViewController::kUnderlineName))
      count += widget->isVisible();
    return count;
  }

  std::shared_ptr<Timebargain_MemoryData> live;
  std::shared_ptr<platform::ui::NavigationController> navigation;
};

TEST_F(TimebargainScreens, TheKeyboardLiftsTheAnnouncedFieldOnceAndTheTitleNamesMarketAndTrader) {
  auto screen = std::make_shared<TbFieldScreen>();
  window.setRootViewController(screen);
  ui::settle();
  EXPECT_EQ(screen->logoMarketText(), "华东订单市场");
  EXPECT_EQ(screen->logoTraderText(), kTrader);
  QWidget* root = window.rootViewController()->view();
  // Shown once only to learn where its top edge lies, then hidden so that the lift starts from an
  // unmoved root view.
  platform::ui::Keyboard::instance().show();
  const int keyboardTop = platform::ui::Keyboard::instance().frame().top();
  platform::ui::Keyboard::instance().hide();
  // Places the field's top 10 points above the keyboard's top in root coordinates; the mapped
  // offset turns that into the screen's own coordinates. The wanted gap is 32, so the root must
  // rise by 32 - 10 = 22, giving y = -22.
  screen->field->move(20, keyboardTop - 10 - screen->view()->mapTo(root, QPoint(0, 0)).y());
  screen->adaptKeyboardHeightByTextField(screen->field);
  platform::ui::Keyboard::instance().show();
  EXPECT_EQ(root->y(), -22) << "its top 32 points above the keyboard";
  platform::ui::Keyboard::instance().hide();
  // Puts the frame back. The next show comes without a new announcement of the field, so the root
  // has to stay at 0.
  screen->recoverViewFrame();
  platform::ui::Keyboard::instance().show();
  EXPECT_EQ(root->y(), 0) << "the field is forgotten after one lift";
}

TEST_F(TimebargainScreens, TheHoldingQueryOpensBuyOrSellAndHandsTheHoldingToThatTab) {
  auto container = showTrade();
  // Starts on a tab that is neither buy nor sell, so that the move to tab 0 below can only come
  // from the notification.
  container->gotoBuyOrSellVC(3);
  ASSERT_EQ(container->selectVC(), 3);
  auto& center = platform::NotificationCenter::defaultCenter();
  center.post(Timebargain_Module::kChangeChildNotification);
  EXPECT_EQ(container->selectVC(), 0) << "no record: the buy tab";
  // Compares the child itself as well as the index, because the selected number could change while
  // the old screen stays up.
  EXPECT_EQ(container->childViewController(), container->VCArray()[0]);

  // The side travels as a 64-bit integer, the code and the quantity as text. Side 1 selects tab 1,
  // and the other two values must arrive in that tab's order form.
  center.post(Timebargain_Module::kChangeChildNotification, nullptr,
              {{TradeKit_OrderBookMainVC::kFromHoldingSideKey, std::int64_t{1}},
               {TradeKit_OrderBookMainVC::kFromHoldingCommodityKey, std::string("0301")},
               {TradeKit_OrderBookMainVC::kFromHoldingCanBuyKey, std::string("2")}});
  ui::settle();
  EXPECT_EQ(container->selectVC(), 1) << "a sell record: the sell tab";
  auto sell = std::dynamic_pointer_cast<QV_TimebargainSellOrderVC>(container->VCArray()[1]);
  ASSERT_NE(sell, nullptr);
  EXPECT_EQ(sell->info()->code, "0301");
  EXPECT_EQ(sell->quantityTF()->text(), "2");
  EXPECT_EQ(sell->delegateType(), "2") << "a holding to close";
  testsupport::saveScreenshot(window.widget(), "timebargain-trade-sell");
}

TEST_F(TimebargainScreens, OneUnderlineUnderTheSelectedTabAfterTheContainerWasCovered) {
  auto container = showTrade();
  ASSERT_NE(container->mainSegment(), nullptr);
  // Index 2 is the third tab. The centre is in the segment's own coordinates and is mapped to the
  // window for the click.
  const QPoint cancelTab = container->mainSegment()->segmentRect(2).center().toPoint();
  ASSERT_TRUE(ui::clickAt(window, container->mainSegment()->mapTo(window.widget(), cancelTab)));
  ui::settle();
  EXPECT_EQ(container->selectVC(), 2);
  // Covers the container with a blank screen and uncovers it again, both without animation. Coming
  // back must leave one visible underline, neither a second one nor none.
  navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
  ui::settle();
  navigation->popViewController(false);
  ui::settle();
  EXPECT_EQ(visibleUnderlines(), 1);
  QWidget* underline = window.widget()->findChild<QWidget*>(TradeKit_MainViewController::kUnderlineName);
  ASSERT_NE(underline, nullptr);
  // Takes the bar as five equal tabs, so the third spans two fifths to three fifths of the width.
  // At a width of 320 that is 64 * 2 = 128 up to 192, and the underline's centre must fall between
  // them.
  const int third = container->view()->width() / 5 * 2;
  EXPECT_GT(underline->geometry().center().x(), third) << "under the third tab";
  EXPECT_LT(underline->geometry().center().x(), third + container->view()->width() / 5);

  auto delivery = std::make_shared<QV_TimeBargainMainQueryVC>();
  // The key is given before the container is on a window, so the choice has to last until its view
  // is loaded.
  delivery->setSelectWithFunctionKey(6);
  window.setRootViewController(std::make_shared<platform::ui::NavigationController>(delivery));
  ui::settle();
  EXPECT_EQ(delivery->selectVC(), 1) << "key 6: \"撤销申报\"";
  EXPECT_NE(std::dynamic_pointer_cast<QV_TimebargainDelayCancelVC>(delivery->VCArray()[1]), nullptr);
  EXPECT_EQ(delivery->childViewController(), delivery->VCArray()[1]);
  testsupport::saveScreenshot(window.widget(), "timebargain-delivery");
}

}  // namespace
