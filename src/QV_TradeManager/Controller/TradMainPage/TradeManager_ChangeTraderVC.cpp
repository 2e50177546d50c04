/*
 * Shows the user's accounts in a small panel, works out what a tap on a row means and hands the
 * outcome to the screen that opened it. viewDidLoad takes the lists from the store and the cache
 * once; the table call-backs then read them, mostly through recordAt. A picked account that is
 * already logged on is made current here, while other records go back through returnTraderBlock_.
 * Each way out sets done_ before it dismisses the panel, so a second tap is ignored. Blocks are
 * copied first and run in the dismissal's completion, after the panel has had its turn.
 */
#include "QV_TradeManager/Controller/TradMainPage/TradeManager_ChangeTraderVC.h"

#include <algorithm>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_TradeManager/Controller/Binding/TradeManager_BindingPWKeyboardVC.h"
#include "QV_TradeManager/Controller/Base/TradeManager_AccountViews.h"
#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "QV_TradeManager/Services/TradeManager_JumpRules.h"
#include "QV_TradeManager/Services/TradeManager_TradeScreens.h"
#include "QV_TradeManager/Utils/TradeManager_MemoryDataCacheTools.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/Window.h"

namespace {

constexpr int kChangeTraderPanelMargin = 20;
constexpr int kButtonHeight = 44;

}  // namespace

// ---- cell ----

TradeManager_ChangeTraderCell::TradeManager_ChangeTraderCell()
    : platform::ui::TableViewCell(QStringLiteral("TradeManager_ChangeTraderCell")) {
  QWidget* content = contentView();
  const auto head = TradeManager_AccountViews::makeAccountHead(content, {"memberLogo", "marketName", 14, "traderID", 12});
  memberLogo_ = head.logo;
  marketName_ = head.name;
  traderID_ = head.traderID;
  isbindingLabel_ = new platform::ui::Label(TradeManager_TradeScreens::bundle().text("trade_binding"), content);
  isbindingLabel_->setObjectName("isbindingLabel");
  isbindingLabel_->setFont(platform::ui::systemFont(11));
  isbindingLabel_->setTextColor(QColor(0, 122, 255));
  currentShowTrader_ = new platform::ui::Button(content);
  currentShowTrader_->setObjectName("currentShowTrader");
  currentShowTrader_->hide();
}

// The frames fit the 50-high row. With a width of 320 the texts run from 50 to 260 and the badge
// from 264 to 310, so a long market name cannot run under the badge.
void TradeManager_ChangeTraderCell::layoutSubviews() {
  platform::ui::TableViewCell::layoutSubviews();
  const int width = contentView()->width();
  memberLogo_->setGeometry(10, 9, 32, 32);
  marketName_->setGeometry(50, 6, width - 110, 20);
  traderID_->setGeometry(50, 26, width - 110, 18);
  isbindingLabel_->setGeometry(width - 56, 15, 46, 20);
}

// ---- panel ----

void TradeManager_ChangeTraderVC::loadView() {
  auto* root = new QWidget();
  root->resize(platform::ui::Screen::bounds().size());
  const auto parts = TradeManager_AccountViews::makeDimmedPanel(root, "changeTraderBackground", "changeTraderPanel");
  background_ = parts.background;
  auto* panel = parts.panel;
  panel_ = panel;
  tableView_ = new platform::ui::TableView(panel, platform::ui::TableView::Style::Plain);
  tableView_->setObjectName("changeTraderTable");
  addButton_ = new platform::ui::Button(TradeManager_TradeScreens::bundle().text("trade_addNewTrader"), panel);
  addButton_->setObjectName("addNewTrader");
  addButton_->addAction([this](platform::ui::Button&) { addNewTrader(); });
  setView(root);
}

void TradeManager_ChangeTraderVC::viewDidLoad() {
  TradeManagerBaseVC::viewDidLoad();
  view()->setEnabled(true);
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  // An empty footer keeps a plain table from drawing separator lines for empty rows below the last
  // account.
  tableView_->setTableFooterView(new QWidget());
  tableView_->registerCell("TradeManager_ChangeTraderCell",
                           [](const QString&) { return new TradeManager_ChangeTraderCell(); });
  tap_ = TradeManager_AccountViews::closeOnBackgroundTap(view(), [this] { event(); });

  auto store = TradeManager_MemoryData::GetInstance();
  markets_ = TradeManager_AccountViews::MarketIndex(store->allMarketInfoArray(), store->tarlo_fileServer());
  // An absent bindingArray_ and an empty one differ: with binding closed it is reset and the table
  // has one section, while an open binding without bound accounts still gives two sections, the
  // first with no rows. Code that tells the sections apart must test the optional, not its size.
  if (store->isOpenBinding()) {
    bindingArray_ = TradeManager_MemoryDataCacheTools::getBindingTradesArray();
    hisOrunbindArray_ = TradeManager_MemoryDataCacheTools::getUnBindingTradesArray();
  } else {
    bindingArray_.reset();
    hisOrunbindArray_ = TradeManager_MemoryDataCacheTools::getHistoryTradesArray();
  }
  // Two records in all give the height 207, three give 267. After the 44-high button that leaves
  // 163 or 223 for the table, so three or four whole rows show and longer lists scroll.
  const std::size_t total = (bindingArray_ ? bindingArray_->size() : 0) + hisOrunbindArray_.size();
  viewHeight_ = total < 3 ? kShortHeight : kTallHeight;
  // The table got its data source before the lists were filled, so it has to ask for its counts
  // again.
  tableView_->reloadData();
}

void TradeManager_ChangeTraderVC::viewDidLayoutSubviews() {
  TradeManagerBaseVC::viewDidLayoutSubviews();
  // The panel is centred in the screen's area, and no taller than it leaves room for.
  QWidget* root = view();
  background_->setGeometry(root->rect());
  const int width = root->width() - 2 * kChangeTraderPanelMargin;
  // On a root 240 high only 200 is left between the margins, so a panel of 267 is cut to 200 and
  // the table gets 156. The button keeps its full height and the table takes the loss.
  const int height = std::min(int(viewHeight_), root->height() - 2 * kChangeTraderPanelMargin);
  panel_->setGeometry(kChangeTraderPanelMargin, (root->height() - height) / 2, width, height);
  tableView_->setGeometry(0, 0, width, height - kButtonHeight);
  addButton_->setGeometry(0, height - kButtonHeight, width, kButtonHeight);
}

int TradeManager_ChangeTraderVC::numberOfSectionsInTableView(platform::ui::TableView&) { return bindingArray_ ? 2 : 1; }

int TradeManager_ChangeTraderVC::numberOfRowsInSection(platform::ui::TableView&, int section) {
  if (bindingArray_ && section == 0) return int(bindingArray_->size());
  return int(hisOrunbindArray_.size());
}

// Gives a pointer into one of the two vectors, valid only until that vector is changed. A row past
// the end gives null, and so does a negative one, because the cast to size_t turns it into a huge
// number.
const TradeManager_BaseTraderInfoVO* TradeManager_ChangeTraderVC::recordAt(platform::ui::IndexPath indexPath) const {
  const std::size_t row = std::size_t(indexPath.row);
  if (bindingArray_ && indexPath.section == 0) return row < bindingArray_->size() ? &(*bindingArray_)[row] : nullptr;
  return row < hisOrunbindArray_.size() ? &hisOrunbindArray_[row] : nullptr;
}

platform::ui::TableViewCell* TradeManager_ChangeTraderVC::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                                platform::ui::IndexPath indexPath) {
  // The cast is unchecked, so the identifier must stay the one registered in viewDidLoad, whose
  // factory makes this cell type.
  auto* cell = static_cast<TradeManager_ChangeTraderCell*>(table.dequeueReusableCell("TradeManager_ChangeTraderCell"));
  if (!cell) cell = new TradeManager_ChangeTraderCell();
  const TradeManager_BaseTraderInfoVO* record = recordAt(indexPath);
  if (!record) return cell;
  markets_.show({cell->memberLogo(), cell->marketName(), cell->traderID()}, record->marketID, record->traderID);
  // Cells are reused, so the badge and the accessory are set for both outcomes; otherwise a row
  // could keep the mark of the account it showed before.
  cell->isbindingLabel()->setVisible(bindingArray_ && indexPath.section == 0);
  cell->currentShowTrader()->hide();
  auto store = TradeManager_MemoryData::GetInstance();
  const TradeManager_CurrentTraderInfoVO current = store->currentTraderInfo();
  // Both IDs have to match, because a trader ID alone does not tell accounts in different markets
  // apart.
  const bool shown = TradeManager_JumpRules::sameText(current.traderID, record->traderID) &&
                     TradeManager_JumpRules::sameText(current.marketID, record->marketID);
  cell->setAccessoryType(shown ? platform::ui::TableViewCell::Accessory::Checkmark
                               : platform::ui::TableViewCell::Accessory::None);
  return cell;
}

// Looks the record up among the logged-on accounts by its key and, on a hit, makes the stored
// entry current, so no password or new logon is needed. On a miss the store is left as it was.
bool TradeManager_ChangeTraderVC::switchToLoggedOn(const TradeManager_BaseTraderInfoVO& record) {
  auto store = TradeManager_MemoryData::GetInstance();
  auto entry = store->logonTraderForKey(record.getKey());
  if (!entry) return false;
  store->setCurrentTraderInfo(*entry);
  VLOG_INFO("从字典中取出的登录历史账号为::%s", entry->traderID.value_or("").c_str());
  return true;
}

// The completion captures copies of the block and the record rather than the panel, so it does not
// depend on the panel's members.
void TradeManager_ChangeTraderVC::finish(TraderRecord record) {
  if (done_) return;
  done_ = true;
  auto self = shared_from_this();  // alive until the call-back has run
  auto block = returnTraderBlock_;
  dismissViewController(false, [block, record] {
    if (block) block(record);
  });
}

void TradeManager_ChangeTraderVC::didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath indexPath) {
  if (done_) return;
  const TradeManager_BaseTraderInfoVO* record = recordAt(indexPath);
  if (!record) return;
  // This test comes first for both sections: an account that is logged on needs neither the
  // protection password nor a logon, and null tells the receiver that the switch is done.
  if (switchToLoggedOn(*record)) {
    finish(nullptr);
    return;
  }
  if (bindingArray_ && indexPath.section == 0) {
    const TradeManager_BindingTraderInfoVO bound = (*bindingArray_)[std::size_t(indexPath.row)];
    auto store = TradeManager_MemoryData::GetInstance();
    const auto password = store->bindingPassword();
    // An empty password counts as unknown, just like a missing one, and leads to the keypad.
    if (password && !password->empty()) {
      finish(std::make_shared<TradeManager_BindingTraderInfoVO>(bound));
      return;
    }
    askProtectionPassword(bound);
    return;
  }
  // The index is in range because recordAt found a record for it. The concrete type matters, since
  // the home page chooses between the logon screen and a direct logon by dynamic_cast.
  finish(std::make_shared<TradeManager_HistoryTraderInfoVO>(hisOrunbindArray_[std::size_t(indexPath.row)]));
}

// The caller has already tested done_. The keypad is presented only from the completion, and the
// block runs only if the keypad returns a password; without one the account stays unchanged.
void TradeManager_ChangeTraderVC::askProtectionPassword(const TradeManager_BindingTraderInfoVO& bound) {
  done_ = true;
  auto block = returnTraderBlock_;
  dismissViewController(false, [block, bound] {
    auto keypad = std::make_shared<TradeManager_BindingPWKeyboardVC>();
    keypad->bindingTraderVO = bound;
    keypad->returnBindingPWBlock = [block, bound](const std::optional<std::string>& traderPassword) {
      // A right entry has put the protection password into the store.
      if (traderPassword && block) block(std::make_shared<TradeManager_BindingTraderInfoVO>(bound));
    };
    keypad->setModalPresentationStyle(platform::ui::ModalPresentationStyle::OverCurrentContext);
    keypad->setModalBackground(platform::ui::ModalBackground::Dimmed);
    platform::ui::Window::presentOnKeyWindow(keypad, true);
  });
}

void TradeManager_ChangeTraderVC::addNewTrader() {
  if (done_) return;
  done_ = true;
  auto block = addNewTraderblock_;
  dismissViewController(false, [block] {
    if (block) block();
  });
}

// Closes without running either block, so the current account stays as it is.
void TradeManager_ChangeTraderVC::event() {
  if (done_) return;
  done_ = true;
  dismissViewController(false);
}
