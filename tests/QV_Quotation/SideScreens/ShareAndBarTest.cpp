// The share messages and the K-line function bar with its repeating buttons.

#include <QGraphicsOpacityEffect>
#include <map>

#include "QV_Quotation/CustomView/Quotation_CustomButton.h"
#include "QV_Quotation/CustomView/Quotation_FuncationView.h"
#include "QV_Quotation/Tools/Quotation_ShareTools.h"
#include "SideScreensFixture.h"
#include "support/ShareClientFakes.h"

namespace {

namespace shareTools = Quotation_ShareTools;

// ---- share messages ------------------------------------------------------------

class ShareMessageTest : public SideScreenTest {
 protected:
  // The start data is copied, changed and set again as a whole. The current commodity is set last,
  // since the share functions take no commodity and read it from the store.
  void SetUp() override {
    SideScreenTest::SetUp();
    Quotation_StartData data = *store->startData();
    data.shareUrl = "https://quote.example/share";
    store->setStartData(data);
    market("01", "挂牌市场", 0, false);
    silverWithStep(0.01);
    store->setCurCommodityInfo(Quotation_CommodityInfo("01", "0101"));
  }
  // The price step decides the decimals shown: 0.01 gives two and 0.001 gives three. A later call
  // overrides the step set during setup.
  void silverWithStep(double minFloat) {
    Quotation_CommodityProperty property;
    property.marketID = "01";
    property.commodityID = "0101";
    property.commodityName = "白银";
    property.minFloat = minFloat;
    store->caches().mergeProperties({property});
  }
  // Puts a new quote with just these two prices in the store. Change and percentage are not given,
  // as the share texts work them out from the two.
  void quote(float cur, float yester, const std::string& commodityID = "0101") {
    store->caches().updateCommodity(Quotation_CommodityInfo("01", commodityID), [&](Quotation_CommodityData& data) {
      auto q = std::make_shared<Quotation_Quote>();
      q->curPrice = cur;
      q->yesterBalancePrice = yester;
      data.quote = q;
      return true;
    });
  }
};

TEST_F(ShareMessageTest, TitleAndDescriptionCarryPriceChangeAndPercentage) {
  struct Case {
    float cur;
    float yester;
    std::string title;
    std::string desc;
  };
  // 10.5 against 10.0 is a change of 0.50, and 0.50 / 10.0 is 5.00%. A current price of zero means
  // no price, so all three values become dashes. A previous balance price of zero leaves the price
  // but gives no base for the other two. The description has a space before its second line break.
  const Case cases[] = {
      {10.5f, 10.0f, "白银(0101)\n最新价:10.50 涨跌:0.50 幅度:5.00%", "最新价:10.50\n涨跌:0.50 \n幅度:5.00%"},
      {0.0f, 10.0f, "白银(0101)\n最新价:-- 涨跌:-- 幅度:--", "最新价:--\n涨跌:-- \n幅度:--"},
      {10.5f, 0.0f, "白银(0101)\n最新价:10.50 涨跌:-- 幅度:--", "最新价:10.50\n涨跌:-- \n幅度:--"},
  };
  for (const Case& c : cases) {
    // Names the failing case by its title, as the three share the same expectations.
    SCOPED_TRACE(c.title);
    quote(c.cur, c.yester);
    EXPECT_EQ(shareTools::getTitle(), c.title);
    EXPECT_EQ(shareTools::getDesc(), c.desc);
  }
}

TEST_F(ShareMessageTest, PricesTakeThePropertysPrecisionAndTwoWithoutOne) {
  silverWithStep(0.001);
  quote(10.5f, 10.0f);
  // Price and change follow the step of 0.001, while the percentage keeps two decimals.
  EXPECT_EQ(shareTools::getDesc(), "最新价:10.500\n涨跌:0.500 \n幅度:5.00%");
  // A commodity whose properties have not arrived.
  store->setCurCommodityInfo(Quotation_CommodityInfo("01", "0199"));
  // 7 - 8 is -1.00, and -1 / 8 is -12.50%. Without properties there is no step, so two decimals
  // are used.
  quote(7, 8, "0199");
  EXPECT_EQ(shareTools::getDesc(), "最新价:7.00\n涨跌:-1.00 \n幅度:-12.50%");
}

TEST_F(ShareMessageTest, TheLinkEncodesItsQueryValues) {
  EXPECT_EQ(shareTools::getUrl(), "https://quote.example/share/hq.html?marketID=01&commodityID=0101");
  // These IDs hold characters with a meaning in links: a raw "&" would end the value and "#" would
  // start the fragment. They become %26 and %23, and the space becomes %20.
  store->caches().updateMarket("A&B", [](Quotation_MarketData& m) { m.marketID = "A&B"; });
  Quotation_CommodityProperty odd;
  odd.marketID = "A&B";
  odd.commodityID = "x y#1";
  store->caches().mergeProperties({odd});
  store->setCurCommodityInfo(Quotation_CommodityInfo("A&B", "x y#1"));
  EXPECT_EQ(shareTools::getUrl(), "https://quote.example/share/hq.html?marketID=A%26B&commodityID=x%20y%231");
}

TEST_F(ShareMessageTest, EachChannelHandsItsClientTheMessage) {
  testsupport::ShareClientFakes fakes;
  quote(10.5f, 10.0f);
  // The redirect address is a global setting that the Weibo request picks up, so it has to be set
  // before sharing and is emptied again at the end of the test.
  platform::services::WeiboSettings::set({"", "https://www.example.com/weibo"});
  // Six calls leave five messages: two for WeChat, one for Weibo and two for QQ.
  for (int type = 0; type <= 5; ++type) shareTools::shareWithType(type);
  ASSERT_EQ(fakes.weChat->sent.size(), 2u);
  const auto& chat = fakes.weChat->sent[0];
  EXPECT_FALSE(chat.bText);
  EXPECT_EQ(chat.scene, platform::services::WeChatScene::Session);
  EXPECT_EQ(fakes.weChat->sent[1].scene, platform::services::WeChatScene::Timeline);
  ASSERT_TRUE(chat.message);
  EXPECT_EQ(chat.message->title, shareTools::getTitle());
  EXPECT_EQ(chat.message->webpageUrl, shareTools::getUrl());
  EXPECT_EQ(chat.message->messageExt, "messageExt2");
  EXPECT_EQ(chat.message->mediaTagName, "WECHAT_TAG_JUMP_SHOWRANK");
  // FF D8 are the two bytes every JPEG starts with, so the check needs no decoding.
  EXPECT_EQ(chat.message->thumbData.substr(0, 2), "\xFF\xD8") << "a JPEG";
  ASSERT_EQ(fakes.weibo->sent.size(), 1u);
  EXPECT_EQ(fakes.weibo->sent[0].message.text, shareTools::getDesc() + shareTools::getUrl()) << "nothing between";
  EXPECT_EQ(fakes.weibo->sent[0].authorize.redirectURI, "https://www.example.com/weibo");
  EXPECT_EQ(fakes.weibo->sent[0].authorize.scope, "all");
  EXPECT_FALSE(fakes.weibo->sent[0].accessToken);
  ASSERT_EQ(fakes.qq->sent.size(), 2u);
  EXPECT_EQ(fakes.qq->sent[0].second, platform::services::QQTarget::Friend);
  EXPECT_EQ(fakes.qq->sent[1].second, platform::services::QQTarget::Zone);
  EXPECT_EQ(fakes.qq->sent[0].first.url, shareTools::getUrl());
  platform::services::WeiboSettings::set({});
}

TEST_F(ShareMessageTest, AMissingClientSaysSoAndSendsNothing) {
  // The alerts need a screen to appear on.
  showScreen(std::make_shared<platform::ui::ViewController>());
  // One type for each client is enough to see its message.
  const std::map<int, QString> texts = {{0, QStringLiteral("您尚未安装微信，无法分享")},
                                        {2, QStringLiteral("您尚未安装微博，无法分享")},
                                        {4, QStringLiteral("您尚未安装QQ，无法分享")}};
  for (const auto& [type, text] : texts) {
    shareTools::shareWithType(type);  // the desktop has none of the three
    testsupport::ui::settle();
    EXPECT_EQ(testsupport::ui::alertMessage(*window), text);
    // Each alert is closed before the next type is shared, so the next round cannot read the old
    // text.
    ASSERT_TRUE(testsupport::ui::tapAlertAction(*window, QStringLiteral("确定")));
  }
}

// ---- repeating button and function bar -----------------------------------------------

// Delayed calls that run when the test advances the time.
class ManualButtonClock final : public Quotation_ButtonClock {
 public:
  // Shared by the clock and whoever scheduled the call. Cancelling only sets a flag; the entry
  // stays in the list and is passed over.
  struct Pending final : platform::dispatch::Cancellable {
    long long due = 0;
    std::function<void()> call;
    bool cancelled = false;
    void cancel() override { cancelled = true; }
    bool isCancelled() const override { return cancelled; }
  };
  // The due time counts from the clock's current time. A call scheduled from inside a running call
  // thus counts from that call's due time, which keeps repeats evenly spaced.
  std::shared_ptr<platform::dispatch::Cancellable> after(std::chrono::milliseconds delay,
                                                         std::function<void()> call) override {
    auto pending = std::make_shared<Pending>();
    pending->due = now + delay.count();
    pending->call = std::move(call);
    pendings.push_back(pending);
    return pending;
  }
  // Runs what falls due up to `ms` later, in order.
  void advance(long long ms) {
    const long long until = now + ms;
    // Picks the next call anew on each pass, because the call just run may have scheduled or
    // cancelled others.
    for (;;) {
      std::shared_ptr<Pending> next;
      // Takes the earliest call still due. The strict comparison lets the one scheduled first win
      // when two fall due together.
      for (const auto& p : pendings)
        if (!p->cancelled && p->call && p->due <= until && (!next || p->due < next->due)) next = p;
      if (!next) break;
      // Time moves to the due moment before the call runs. A jump of 400 therefore still records
      // 320, 340 and so on, and not 400 each time.
      now = next->due;
      // The call is taken out and the entry emptied before it runs, so it cannot be picked twice,
      // even if it advances the clock itself.
      auto call = std::move(next->call);
      next->call = nullptr;
      call();
    }
    // Covers the time left after the last call, also when nothing was due.
    now = until;
  }
  long long now = 0;
  std::vector<std::shared_ptr<Pending>> pendings;
};

TEST(RepeatingButton, ATapFiresOnceAHoldRepeatsFromThreeHundredTwentyMilliseconds) {
  auto clock = std::make_shared<ManualButtonClock>();
  QWidget host;
  Quotation_CustomButton button(&host);
  button.setClock(clock);
  button.setTag(1);
  std::vector<long long> calls;
  // Records the clock's time at each call, so the expectations check the moments and not just the
  // number.
  button.addTarget(&host, [&](Quotation_CustomButton&) { calls.push_back(clock->now); });

  button.touchBegan();
  // 200 is short of the 320 at which a hold begins, so the lift still counts as a tap.
  clock->advance(200);
  button.touchEnded();
  EXPECT_EQ(calls, (std::vector<long long>{200})) << "a tap calls once, on lift";

  calls.clear();
  clock->now = 0;
  button.touchBegan();
  clock->advance(400);
  // The first call comes at 320 and the next ones every 20, with 400 itself included.
  EXPECT_EQ(calls, (std::vector<long long>{320, 340, 360, 380, 400}));
  EXPECT_TRUE(button.isLonging());
  button.touchEnded();
  clock->advance(100);
  EXPECT_EQ(calls.size(), 5u) << "the lift after a hold calls nothing";

  // A cancelled touch ends the hold.
  calls.clear();
  button.touchBegan();
  // The clock stands at 500 here, so the hold runs to 850 and calls at 820 and 840, which makes
  // the two expected below.
  clock->advance(350);
  button.touchCancelled();
  clock->advance(200);
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_FALSE(button.isLonging());

  // Tag 0 never repeats and a hold of it calls nothing at all.
  calls.clear();
  button.setTag(0);
  button.touchBegan();
  // Long past 320, so the touch counts as a hold: the lift is no tap, and with tag 0 there are no
  // repeats either.
  clock->advance(1000);
  button.touchEnded();
  EXPECT_TRUE(calls.empty());
  // Without an action nothing happens.
  Quotation_CustomButton bare(&host);
  bare.setClock(clock);
  bare.touchBegan();
  bare.touchEnded();
}

class RecordingBarDelegate : public Quotation_FuncationViewDelegate {
 public:
  // Records every index, then lets index 0 toggle the bar. Opening and folding are the delegate's
  // work; the bar itself only reports the tap.
  void funcationView(Quotation_FuncationBar& bar, std::int64_t index) override {
    indexes.push_back(index);
    if (index != 0) return;
    if (bar.isOpen()) bar.funchationViewFold();
    else bar.funchationViewOpen();
  }
  std::vector<std::int64_t> indexes;
};

const std::vector<std::string> kFuncationNames = {"funcation_0", "funcation_1", "funcation_2", "funcation_3",
                                                  "funcation_4"};

// Hidden buttons are left out, so one comparison covers both how many buttons show and where they
// stand.
std::vector<int> funcationBarXs(const Quotation_FuncationView& bar) {
  std::vector<int> xs;
  for (const auto* button : bar.btnArray())
    if (button->isVisible()) xs.push_back(button->x());
  return xs;
}

TEST(FuncationBar, OpensFoldsAndReportsTheTappedIndex) {
  // The switch is global. It is on so that the slide takes time and its middle can be observed,
  // and off again at the end for the tests that follow.
  platform::ui::motion::setAnimationsEnabled(true);
  QWidget host;
  host.resize(375, 300);
  auto* bar = static_cast<Quotation_FuncationView*>(Quotation_FuncationView::make(&host, QRect(10, 100, 300, 40)));
  RecordingBarDelegate delegate;
  bar->setDelegate(&delegate);
  bar->setImagesArray(kFuncationNames);
  // A Qt widget counts as visible only when its parents are shown, so this has to precede the
  // position checks.
  host.show();
  EXPECT_FALSE(bar->isOpen());
  EXPECT_EQ(funcationBarXs(*bar), (std::vector<int>{0})) << "a new bar shows its first button only";
  // The tag is the index reported to the delegate. The first button gets 0, the tag that never
  // repeats, so holding it cannot toggle the bar over and over.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(bar->btnArray()[static_cast<std::size_t>(i)]->tag(), i);

  bar->btnArray()[0]->touchBegan();
  bar->btnArray()[0]->touchEnded();
  EXPECT_TRUE(bar->isOpen());
  EXPECT_TRUE(bar->isFirstImageMirrored());
  // Buttons stand 55 apart, so the fifth ends at 4 * 55 = 220. The open state is set at once, but
  // the positions have to be waited for.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return bar->btnArray()[4]->x() == 220; }));
  EXPECT_EQ(funcationBarXs(*bar), (std::vector<int>{0, 55, 110, 165, 220}));
  testsupport::saveScreenshot(&host, "funcation-bar-open");

  bar->btnArray()[2]->touchBegan();
  bar->btnArray()[2]->touchEnded();
  // The 0 is from the tap that opened the bar. Tapping index 2 is reported but leaves the bar
  // open.
  EXPECT_EQ(delegate.indexes, (std::vector<std::int64_t>{0, 2}));

  // Called directly and not through a tap, so the delegate hears nothing of it.
  bar->funchationViewFold();
  EXPECT_FALSE(bar->isOpen());
  EXPECT_FALSE(bar->isFirstImageMirrored());
  EXPECT_TRUE(bar->btnArray()[3]->isVisible()) << "hidden only once the slide back has ended";
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !bar->btnArray()[3]->isVisible(); }));
  EXPECT_EQ(bar->btnArray()[3]->x(), 0);

  // A bar rebuilt open shows every button in its place at once.
  auto* rebuilt = static_cast<Quotation_FuncationView*>(Quotation_FuncationView::make(&host, QRect(10, 200, 300, 40)));
  // Set before the images, so the buttons are created for an open bar and need no slide.
  rebuilt->setIsOpen(true);
  rebuilt->setImagesArray(kFuncationNames);
  rebuilt->show();
  EXPECT_EQ(funcationBarXs(*rebuilt), (std::vector<int>{0, 55, 110, 165, 220}));
  EXPECT_TRUE(rebuilt->isFirstImageMirrored());
  // Without a delegate a tap reaches no one and nothing fails.
  rebuilt->btnArray()[1]->touchBegan();
  rebuilt->btnArray()[1]->touchEnded();
  platform::ui::motion::setAnimationsEnabled(false);
}

}  // namespace
