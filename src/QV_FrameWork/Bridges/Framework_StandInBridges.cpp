/*
 * Answers the frame's calls into its modules without doing their work. The entry objects log each
 * start they accept and, except for the web mall, hand back a bridge that keeps what is asked of
 * it afterwards. Getters return copies made under the same mutex as the writes, so a caller can go
 * on reading a result while other threads record more. The frame's own bridge at the end keeps no
 * state: it looks up the current quotation and trade bridges in Framework_MemoryData on every
 * call.
 */
#include "QV_FrameWork/Bridges/Framework_StandInBridges.h"

#include "QV_FrameWork/Controller/MainTab/Framework_MainTabBarVC.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "platform/ui/Bundle.h"
#include "QV_Quotation/Utils/Quotation_NSUserDefaultsTools.h"
#include "util/Exception/VelkExceptions.h"

// ---- module tab screens ----

StandInModuleNavigationController::StandInModuleNavigationController(const QString& moduleName)
    : NavigationController(std::make_shared<Framework_ReplaceNullVC>(moduleName)), moduleName_(moduleName) {}

// ---- quotation ----

std::shared_ptr<platform::ui::ViewController> StandInQuotationCommunicate::getTimeLineView(const CommodityVO& commodity) {
  std::lock_guard lock(mutex_);
  opened_.push_back(commodity);
  return nullptr;
}

// Records into the same list as getTimeLineView, so openedCommodities() gives the order of both
// kinds of request but not which of the two screens was asked for.
std::shared_ptr<platform::ui::ViewController> StandInQuotationCommunicate::getTime_KLineView(
    const CommodityVO& commodity) {
  std::lock_guard lock(mutex_);
  opened_.push_back(commodity);
  return nullptr;
}

// Only raises a flag that nothing here lowers again; the commodities recorded so far stay readable
// after the logout.
void StandInQuotationCommunicate::logout() {
  std::lock_guard lock(mutex_);
  loggedOut_ = true;
}

std::vector<CommodityVO> StandInQuotationCommunicate::openedCommodities() const {
  std::lock_guard lock(mutex_);
  return opened_;
}

bool StandInQuotationCommunicate::loggedOut() const {
  std::lock_guard lock(mutex_);
  return loggedOut_;
}

std::shared_ptr<ProtocolQuotationCommunicate> StandInQuotationCommunicateClass::QuotationCommunicateInitByQuotationStartVO(
    const QuotationStartVO* startVO, std::shared_ptr<ProtocolFrameWorkCommunicate> /*frameWorkCommunicate*/) {
  // Checked before the lock is taken and before the pointer is dereferenced below; a null start
  // therefore leaves no record.
  if (!startVO) throw IllegalArgumentException("QuotationStartVO is nil");
  std::lock_guard lock(mutex_);
  // Tested before the record is added, so startRecords() lists accepted starts only. With one
  // accepted start followed by setRefuseStart(true) and a second call, the list still holds one
  // entry.
  if (refuse_) throw IllegalArgumentException("quotation start refused");
  starts_.push_back(*startVO);
  // Each accepted start gets a new bridge with its own copy of the start values, so commodities
  // opened on an earlier bridge do not show up on the next one.
  return std::make_shared<StandInQuotationCommunicate>(*startVO);
}

void StandInQuotationCommunicateClass::setUserID(const std::optional<std::string>& userID) {
  {
    // The inner block ends the lock before the settings tool is called, so the mutex is not held
    // while code outside this class runs. An absent user is stored and passed on like any other
    // value.
    std::lock_guard lock(mutex_);
    userID_ = userID;
  }
  Quotation_NSUserDefaultsTools::setUserID(userID);
}

void StandInQuotationCommunicateClass::setTradeMode(platform::ui::ViewController* /*controller*/,
                                                    const std::optional<std::string>& /*tradeMode*/,
                                                    bool /*isMyCommodity*/, bool /*isFirstLoad*/) {}

// Answers the last value given to setPageStyle, or 0 before the first call. The value is not
// checked against a range on either side.
std::int64_t StandInQuotationCommunicateClass::getCurrentStyle() {
  std::lock_guard lock(mutex_);
  return style_;
}

void StandInQuotationCommunicateClass::setPageStyle(std::int64_t style) {
  std::lock_guard lock(mutex_);
  style_ = style;
}

std::int64_t StandInQuotationCommunicateClass::getCurrentRefreshTime() {
  std::lock_guard lock(mutex_);
  return refreshTime_;
}

void StandInQuotationCommunicateClass::setRefreshDataTime(float seconds) {
  std::lock_guard lock(mutex_);
  // The cast drops the fraction instead of rounding: 3.9 is kept as 3, and 0.5 as 0. Until the
  // first call getCurrentRefreshTime answers the initial 3.
  refreshTime_ = static_cast<std::int64_t>(seconds);
}

// Appends without applying anything: the style and refresh time kept here do not change when a
// sync arrives.
void StandInQuotationCommunicateClass::parseSyncFromServerWithVO(const QuotationSyncWithServerVO& sync) {
  std::lock_guard lock(mutex_);
  syncs_.push_back(sync);
}

std::vector<QuotationStartVO> StandInQuotationCommunicateClass::startRecords() const {
  std::lock_guard lock(mutex_);
  return starts_;
}

std::optional<std::string> StandInQuotationCommunicateClass::userID() const {
  std::lock_guard lock(mutex_);
  return userID_;
}

std::vector<QuotationSyncWithServerVO> StandInQuotationCommunicateClass::parsedSyncs() const {
  std::lock_guard lock(mutex_);
  return syncs_;
}

// Affects later starts only; bridges already handed out keep working, and passing false lets
// starts through again.
void StandInQuotationCommunicateClass::setRefuseStart(bool refuse) {
  std::lock_guard lock(mutex_);
  refuse_ = refuse;
}

// ---- trade account manager ----

std::shared_ptr<platform::ui::ViewController> StandInTradeManagerCommunicate::gotoTradeManagerVC() {
  // Needs no lock, since it touches no member: the controller is built anew from the bundle's tab
  // title.
  return std::make_shared<StandInModuleNavigationController>(platform::ui::Bundle::main().text("tradeTitle_bottom"));
}

std::shared_ptr<platform::ui::ViewController> StandInTradeManagerCommunicate::gotoTradeView(const TradeVO& trade) {
  std::lock_guard lock(mutex_);
  trades_.push_back(trade);
  return nullptr;
}

void StandInTradeManagerCommunicate::exitLogonTrader() {
  std::lock_guard lock(mutex_);
  exited_ = true;
}

std::vector<TradeVO> StandInTradeManagerCommunicate::tradeViews() const {
  std::lock_guard lock(mutex_);
  return trades_;
}

bool StandInTradeManagerCommunicate::exited() const {
  std::lock_guard lock(mutex_);
  return exited_;
}

std::shared_ptr<ProtocolTradeManagerCommunicate>
StandInTradeManagerCommunicateClass::TradeManagerCommunicateInitWithTradeManagerStartVO(
    const TradeManagerStartVO& startVO, std::shared_ptr<ProtocolFrameWorkCommunicate> /*frameWorkCommunicate*/) {
  // Unlike the quotation entry, this one refuses nothing: each start is recorded and answered with
  // a bridge of its own.
  std::lock_guard lock(mutex_);
  starts_.push_back(startVO);
  return std::make_shared<StandInTradeManagerCommunicate>(startVO);
}

std::vector<TradeManagerStartVO> StandInTradeManagerCommunicateClass::startRecords() const {
  std::lock_guard lock(mutex_);
  return starts_;
}

// ---- news and notices ----

std::shared_ptr<platform::ui::ViewController> StandInNews_NoticeCommunicate::gotNoticeViewByMemberArray(
    const std::vector<Notice_MarketInfo>& markets) {
  // The filter runs on a local list before the lock is taken, so the mutex is held only for the
  // swap of results. Both conditions must hold: a market with status "1" and isShow "N" is left
  // out.
  std::vector<Notice_MarketInfo> kept;
  for (const auto& market : markets)
    if (market.status == "1" && market.isShow == "Y") kept.push_back(market);
  {
    std::lock_guard lock(mutex_);
    // Replaces the previous selection instead of adding to it, so an empty or fully filtered input
    // leaves markets() empty.
    markets_ = std::move(kept);
  }
  return std::make_shared<StandInModuleNavigationController>(platform::ui::Bundle::main().text("notice_bottom"));
}

std::vector<Notice_MarketInfo> StandInNews_NoticeCommunicate::markets() const {
  std::lock_guard lock(mutex_);
  return markets_;
}

std::shared_ptr<ProtocolNews_NoticeCommunicate> StandInNews_NoticeCommunicateClass::News_NoticeCommunicateInitWithStartInfo(
    const News_NoticeStartVO& startVO) {
  // The optional is tested before its content is read. Throwing here, ahead of the lock and the
  // record, means a refused start neither appears in startRecords() nor creates the bridge.
  if (!startVO.communicateURL || startVO.communicateURL->empty())
    throw IllegalArgumentException("通讯地址不能为空");
  std::lock_guard lock(mutex_);
  starts_.push_back(startVO);
  // Check and creation happen under one lock, so two threads starting at once still share a single
  // bridge. Later starts add a record but get the same bridge, together with the markets it
  // already holds.
  if (!bridge_) bridge_ = std::make_shared<StandInNews_NoticeCommunicate>();
  return bridge_;
}

std::vector<News_NoticeStartVO> StandInNews_NoticeCommunicateClass::startRecords() const {
  std::lock_guard lock(mutex_);
  return starts_;
}

// ---- web mall ----

std::shared_ptr<platform::ui::ViewController> StandInWebShopCommunicateClass::getWebShopVCWithStartVO(
    const WebShop_StartVO& startVO) {
  // There is no separate bridge for the mall: the request for the screen is itself the start, so
  // each request adds one record.
  std::lock_guard lock(mutex_);
  starts_.push_back(startVO);
  return nullptr;
}

std::vector<WebShop_StartVO> StandInWebShopCommunicateClass::startRecords() const {
  std::lock_guard lock(mutex_);
  return starts_;
}

// ---- the frame's bridge ----

std::shared_ptr<platform::ui::ViewController> StandInFrameWorkCommunicate::gotoQuotationView(const CommodityVO& commodity) {
  // The local shared pointer keeps the bridge alive during the call, even if the store's bridge is
  // replaced meanwhile. With no bridge in the store the answer is null, the same as a bridge that
  // has no screen to give.
  auto quotation = Framework_MemoryData::GetInstance()->quotationCommunicate();
  return quotation ? quotation->getTimeLineView(commodity) : nullptr;
}

// The trade is not looked at, so true does not tell the caller that a screen was opened.
bool StandInFrameWorkCommunicate::gotoTradeViewByTradeVO(const TradeVO& /*trade*/) { return true; }

std::shared_ptr<ProtocolQuotationCommunicate> StandInFrameWorkCommunicate::QuotationCommunicateDelegate() {
  return Framework_MemoryData::GetInstance()->quotationCommunicate();
}

std::shared_ptr<ProtocolTradeManagerCommunicate> StandInFrameWorkCommunicate::TradeManagerCommunicateDelegate() {
  return Framework_MemoryData::GetInstance()->tradeManagerCommunicate();
}

bool StandInFrameWorkCommunicate::gotoTradeViewByNavicationController(
    std::shared_ptr<platform::ui::NavigationController> /*controller*/) {
  return true;
}
