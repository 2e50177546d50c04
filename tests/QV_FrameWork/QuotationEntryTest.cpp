/*
 * Registers the quotation module and checks the entry that the registry then hands out. The entry
 * throws when both arguments are null; for a start record without a server it returns a bridge
 * that still makes both views and accepts a logout. The registry outlives the test, so the
 * previous entry is put back last.
 */
#include <gtest/gtest.h>

#include "HttpTrade/Shared/SharedRecords.h"
#include "QV_FrameWork/Bridges/Framework_ModuleBridges.h"
#include "QV_FrameWork/Bridges/Framework_QuotationEntry.h"
#include "platform/ui/ViewController.h"
#include "util/Exception/VelkExceptions.h"

namespace {

TEST(QuotationEntry, FrameReachesTheModuleBridgeThroughTheRegistry) {
  const auto previous = Framework_ModuleEntries::quotation();
  Framework_registerQuotationModule();
  const auto entry = Framework_ModuleEntries::quotation();
  ASSERT_NE(entry, previous);

  EXPECT_THROW(entry->QuotationCommunicateInitByQuotationStartVO(nullptr, nullptr), IllegalArgumentException);

  // A start record without a server starts nothing, but the tabs still get
  // the module's screens.
  QuotationStartVO start;
  const auto bridge = entry->QuotationCommunicateInitByQuotationStartVO(&start, nullptr);
  ASSERT_NE(bridge, nullptr);
  EXPECT_NE(bridge->gotoQuoteView(), nullptr);
  EXPECT_NE(bridge->gotoMyCommodityView(), nullptr);
  bridge->logout();

  Framework_ModuleEntries::setQuotation(previous);
}

}  // namespace
