#include "QV_FrameWork/Bridges/Framework_ModuleBridges.h"

#include <mutex>

#include "QV_FrameWork/Bridges/Framework_StandInBridges.h"

namespace {

struct Entries {
  std::mutex mutex;
  std::shared_ptr<ProtocolQuotationCommunicateClass> quotation;
  std::shared_ptr<ProtocolTradeManagerCommunicateClass> tradeManager;
  std::shared_ptr<ProtocolNews_NoticeCommunicateClass> newsNotice;
  std::shared_ptr<ProtocolWebShopCommunicateClass> webShop;
  Framework_ModuleEntries::FrameWorkCommunicateMaker frameMaker = nullptr;
};

// Made on the first call, so it is ready even when a module registers during static
// initialisation.
Entries& entries() {
  static Entries instance;
  return instance;
}

// Answers the registered entry, making the stand-in on first need.
template <class Interface, class StandIn>
std::shared_ptr<Interface> entryOrStandIn(std::shared_ptr<Interface> Entries::*slot) {
  Entries& all = entries();
  std::lock_guard lock(all.mutex);
  auto& entry = all.*slot;
  if (!entry) entry = std::make_shared<StandIn>();
  // The caller gets its own share of the entry, which stays alive for it even if the slot is
  // replaced afterwards.
  return entry;
}

template <class Interface>
void setEntry(std::shared_ptr<Interface> Entries::*slot, std::shared_ptr<Interface> entry) {
  // The replaced entry may be destroyed while the lock is held, so its destructor must not call
  // the registry: the mutex is not recursive.
  Entries& all = entries();
  std::lock_guard lock(all.mutex);
  all.*slot = std::move(entry);  // nullptr: a new stand-in on next use
}

}  // namespace

std::shared_ptr<ProtocolQuotationCommunicateClass> Framework_ModuleEntries::quotation() {
  return entryOrStandIn<ProtocolQuotationCommunicateClass, StandInQuotationCommunicateClass>(&Entries::quotation);
}
std::shared_ptr<ProtocolTradeManagerCommunicateClass> Framework_ModuleEntries::tradeManager() {
  return entryOrStandIn<ProtocolTradeManagerCommunicateClass, StandInTradeManagerCommunicateClass>(
      &Entries::tradeManager);
}
std::shared_ptr<ProtocolNews_NoticeCommunicateClass> Framework_ModuleEntries::newsNotice() {
  return entryOrStandIn<ProtocolNews_NoticeCommunicateClass, StandInNews_NoticeCommunicateClass>(
      &Entries::newsNotice);
}
std::shared_ptr<ProtocolWebShopCommunicateClass> Framework_ModuleEntries::webShop() {
  return entryOrStandIn<ProtocolWebShopCommunicateClass, StandInWebShopCommunicateClass>(&Entries::webShop);
}

void Framework_ModuleEntries::setQuotation(std::shared_ptr<ProtocolQuotationCommunicateClass> entry) {
  setEntry(&Entries::quotation, std::move(entry));
}
void Framework_ModuleEntries::setTradeManager(std::shared_ptr<ProtocolTradeManagerCommunicateClass> entry) {
  setEntry(&Entries::tradeManager, std::move(entry));
}
void Framework_ModuleEntries::setNewsNotice(std::shared_ptr<ProtocolNews_NoticeCommunicateClass> entry) {
  setEntry(&Entries::newsNotice, std::move(entry));
}
void Framework_ModuleEntries::setWebShop(std::shared_ptr<ProtocolWebShopCommunicateClass> entry) {
  setEntry(&Entries::webShop, std::move(entry));
}

std::shared_ptr<ProtocolFrameWorkCommunicate> Framework_ModuleEntries::makeFrameWorkCommunicate() {
  FrameWorkCommunicateMaker maker;
  {
    // The maker is only copied under the lock and is called after it is released; otherwise a
    // maker that uses the registry itself would deadlock.
    std::lock_guard lock(entries().mutex);
    maker = entries().frameMaker;
  }
  if (maker) return maker();
  return std::make_shared<StandInFrameWorkCommunicate>();
}

void Framework_ModuleEntries::setFrameWorkCommunicateMaker(FrameWorkCommunicateMaker maker) {
  std::lock_guard lock(entries().mutex);
  entries().frameMaker = maker;
}

void Framework_ModuleEntries::reset() {
  Entries& all = entries();
  std::lock_guard lock(all.mutex);
  all.quotation.reset();
  all.tradeManager.reset();
  all.newsNotice.reset();
  all.webShop.reset();
  all.frameMaker = nullptr;
}
