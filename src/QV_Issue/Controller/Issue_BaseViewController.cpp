#include "QV_Issue/Controller/Issue_BaseViewController.h"

#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_Issue/State/Issue_MemoryData.h"

TradeKit_ScreenModule Issue_screenModule() {
  return {IssueTrade::kBundleName, "issue_no_data",
          [] {
            const auto state = Issue_MemoryData::current();
            return state ? state->session() : TradeKit_TraderSession{};
          },
          [](const std::string& commodityID) {
            const auto state = Issue_MemoryData::current();
            return state ? state->getCommodityNameWith(commodityID) : commodityID;
          }};
}
