/*
 * Runs the quotation module on its own for developers, with its server, markets and commodity read
 * from user defaults. One path builds a start record from those settings, hands it to
 * QuotationCommunicate and makes the module's quote view the root of the key window. The other is
 * a table whose rows each become a TradeVO, which a frame bridge opens as a full trade view or a
 * quick order view. Registration puts the screens into a storyboard only while the developer
 * switch is on, and has to run before anything looks them up there.
 */
#include "QV_Quotation/screens/Developer/Quotation_DeveloperScreens.h"

#include <QVBoxLayout>
#include <QWidget>

#include "QV_Quotation/Bridges/Quotation_FrameBridge.h"
#include "QV_Quotation/Communicate/QuotationCommunicate.h"
#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/screens/Base/Quotation_ResizingView.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"

namespace dev = quotation_developer;
using platform::ui::Button;

namespace {

std::string developerSetting(const char* key, const std::string& fallback = {}) {
  // The fallback stands in only where getString yields no value; an empty string that it does
  // yield passes through.
  return platform::UserDefaults::standard()->getString(key).value_or(fallback);
}

// Trade mode of each row of the trade-view table.
constexpr const char* kDeveloperRowModes[Quotation_MianTestVC::kRows] = {"1", "3", "4", "6", "1", "3", "4"};
constexpr int kDeveloperQuickRows = 4;  // rows from here ask for a quick order view

}  // namespace

bool dev::enabled() { return platform::UserDefaults::standard()->getBool(kEnabledKey).value_or(false); }

// ---- navigation ---------------------------------------------------------------------

Quotation_WelcomeVC::Quotation_WelcomeVC()
    : platform::ui::NavigationController(std::make_shared<Quotation_TestVC>()) {}

// ---- launcher -----------------------------------------------------------------------

Quotation_TestVC::Quotation_TestVC() { setTitle(QStringLiteral("行情测试")); }

void Quotation_TestVC::loadView() {
  auto* root = new QWidget;
  auto* layout = new QVBoxLayout(root);
  layout->setContentsMargins(20, 20, 20, 20);
  layout->setSpacing(16);
  const auto addButton = [&](const QString& name, const QString& title, std::function<void()> action) {
    auto* button = new Button(title, root);
    button->setObjectName(name);
    button->setFixedHeight(44);
    // The control passes itself to its action; the wrapper drops that argument so that callers can
    // give functions without parameters.
    button->addAction([action = std::move(action)](Button&) { action(); });
    layout->addWidget(button);
  };
  addButton(QStringLiteral("multiQuotePageButton"), QStringLiteral("行情"), [this] { multiQuotePageClickHandle(); });
  addButton(QStringLiteral("myCommodityButton"), QStringLiteral("自选"), [this] { myCommodityClickHandle(); });
  // The stretch takes up the spare height, which keeps the buttons at the top at their fixed 44.
  layout->addStretch(1);
  setView(root);
}

void Quotation_TestVC::multiQuotePageClickHandle() { setUp(); }
void Quotation_TestVC::myCommodityClickHandle() { setUp(); }

QuotationStartVO Quotation_TestVC::startRecord() {
  QuotationStartVO start;
  start.ip = developerSetting(dev::kServerIPKey, "127.0.0.1");
  start.port = developerSetting(dev::kServerPortKey, "20001");
  start.httpPort = developerSetting(dev::kServerHttpPortKey, "20002");
  start.fileServerUrl = developerSetting(dev::kFileServerKey);
  using Entries = std::vector<platform::UserDefaults::StringMap>;
  // A missing list counts as an empty one: the record is still built, with no markets in it.
  const Entries entries = platform::UserDefaults::standard()->getStringMapList(dev::kMarketsKey).value_or(Entries{});
  for (const auto& entry : entries) {
    const auto field = [&entry](const char* key) -> SharedText {
      const auto found = entry.find(key);
      // A key the map lacks gives a default SharedText, while a key with an empty value gives one
      // built from that empty string.
      return found == entry.end() ? SharedText() : SharedText(found->second);
    };
    QuotationMarketInfo market;
    market.marketID = field("marketID");
    market.marketName = field("marketName");
    market.marketLogo = field("marketLogo");
    market.hqi = field("hqi");
    start.allMarketInfoArray.push_back(std::move(market));
  }
  for (const char* mode : {"1", "3"}) {
    TradeModel model;
    model.tradeModelID = std::string(mode);
    start.tradeModuleArray.push_back(std::move(model));
  }
  return start;
}

// The settings are read afresh at each press, so changed defaults count from the next press on.
// module_ then takes the new module and lets go of the earlier one.
void Quotation_TestVC::setUp() {
  const QuotationStartVO start = startRecord();
  module_ = QuotationCommunicate::QuotationCommunicateInitByQuotationStartVO(&start, nullptr);
  // Without a module the launcher stays on screen; module_ is then null even if an earlier press
  // had started one.
  if (!module_) return;
  if (auto* window = platform::ui::Window::key()) window->setRootViewController(module_->gotoQuoteView());
}

// ---- trade views --------------------------------------------------------------------

Quotation_MianTestVC::Quotation_MianTestVC() { setTitle(QStringLiteral("交易测试")); }

void Quotation_MianTestVC::loadView() {
  auto* root = new Quotation_ResizingView;
  table_ = new platform::ui::TableView(root);
  table_->setObjectName(QStringLiteral("mainTestTableView"));
  table_->setDataSource(this);
  table_->setDelegate(this);
  table_->registerCell(QStringLiteral("Cell"), [](const QString& id) { return new platform::ui::TableViewCell(id); });
  root->setLayoutFunction([this](QSize size) { table_->setGeometry(0, 0, size.width(), size.height()); });
  setView(root);
}

TradeVO Quotation_MianTestVC::tradeForRow(int row) {
  TradeVO trade;
  // A row out of range gets a default record instead of a read past the end of the mode table.
  if (row < 0 || row >= kRows) return trade;
  trade.tradeModeID = std::string(kDeveloperRowModes[row]);
  trade.marketID = developerSetting(dev::kMarketIDKey);
  // The last row leaves the commodity unset: with kRows at 7, rows 0 to 5 carry it, and row 6 asks
  // for mode "4" with the market alone.
  if (row < kRows - 1) trade.commodityID = developerSetting(dev::kCommodityIDKey);
  trade.buyOrSell = 0;
  return trade;
}

platform::ui::TableViewCell* Quotation_MianTestVC::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                         platform::ui::IndexPath ip) {
  auto* cell = table.dequeueReusableCell(QStringLiteral("Cell"));
  const QString kind = ip.row < kDeveloperQuickRows ? QStringLiteral("交易页") : QStringLiteral("快捷下单");
  cell->textLabel()->setText(kind + QStringLiteral(" 交易模式 ") + QString::fromUtf8(kDeveloperRowModes[ip.row]));
  return cell;
}

std::shared_ptr<Quotation_FrameBridge> Quotation_MianTestVC::frame() const {
  // A frame that was set wins. Otherwise the module's frame is looked up at each call and not kept
  // here, so one that arrives later is still found.
  if (frame_) return frame_;
  return Quotation_MemoryData::GetInstance()->frameWorkCommunicate();
}

void Quotation_MianTestVC::didSelectRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath ip) {
  // Deselecting comes before the checks so that the row does not stay highlighted when the method
  // returns early.
  table.deselectRow(ip, true);
  const auto bridge = frame();
  if (!bridge || ip.row < 0 || ip.row >= kRows) return;
  const TradeVO trade = tradeForRow(ip.row);
  if (ip.row < kDeveloperQuickRows) {
    bridge->gotoTradeViewByTradeVO(trade);
    return;
  }
  // The callback may outlive this screen, so it holds the screen weakly and does nothing once the
  // screen is gone or when it is given no quick view.
  const std::weak_ptr<platform::ui::ViewController> weakSelf = shared_from_this();
  bridge->getQuickTradeViewByTradeVO(trade, [weakSelf](std::shared_ptr<platform::ui::ViewController> quick) {
    const auto self = weakSelf.lock();
    if (!self || !quick) return;
    self->addChildViewController(quick);
    QWidget* host = self->view();
    QWidget* shown = quick->view();
    // The parent is set first because the geometry is relative to it; Qt hides a widget that
    // changes its parent, so show() has to follow.
    shown->setParent(host);
    shown->setGeometry(0, 300, host->width(), 300);
    shown->show();
  });
}

// ---- registration -------------------------------------------------------------------

bool Quotation_registerDeveloperScreens() {
  using platform::ui::Storyboard;
  // The switch is tested before the storyboard, so with the switch off the answer is false even if
  // an earlier call has registered the screens.
  if (!dev::enabled()) return false;
  // A repeated call finds the storyboard and answers true without registering anything twice.
  if (Storyboard::exists(dev::kStoryboard)) return true;
  Storyboard::registerScreen(dev::kStoryboard, dev::kWelcome, [] { return std::make_shared<Quotation_WelcomeVC>(); });
  Storyboard::registerScreen(dev::kStoryboard, dev::kTest, [] { return std::make_shared<Quotation_TestVC>(); });
  Storyboard::registerScreen(dev::kStoryboard, dev::kMainTest, [] { return std::make_shared<Quotation_MianTestVC>(); });
  Storyboard::setInitialScreen(dev::kStoryboard, dev::kWelcome);
  return true;
}
