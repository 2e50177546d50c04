#pragma once

// What the commodity terms screens of the issue and quote modules do alike
// (the order-book modules have TradeKit_CommodityInfoQueryOf): "commodity
// query" of one commodity, whose first record the screen keeps and shows;
// the search button ("commodityChoose") picks another commodity, which is
// asked and remembered for the trader; the guide ("commodityGuidePage") on
// first appearance. A module gives its view, the terms' lines (showTerms)
// and the commodity it starts on. `Traits` gives:
//   Base, State, Record, Request/Reply ("commodity_query", rows in
//   resultList.commodityQueryArray), Defaults (lastCommodityID,
//   setLastCommodityID, kGuideCommodityInfoKey), tool() (the error tool),
//   text(key), presentSearch(screen, finish), kQueryName (the log name),
//   kGuideViewName, kRefuseWithoutRecord (a reply without a record is shown
//   as a refusal whatever its code; else it changes nothing).
// Main thread.

#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "QV_TradeKit/Screens/TradeKit_GuideOverlay.h"
#include "QV_TradeKit/Screens/TradeKit_QuerySupport.h"
#include "platform/ui/ViewController.h"

template <class Traits>
class TradeKit_CommodityTermsVC : public Traits::Base {
 public:
  using Record = typename Traits::Record;
  using Reply = typename Traits::Reply;

  TradeKit_CommodityTermsVC() : state_(Traits::State::current()) {}
  ~TradeKit_CommodityTermsVC() override { *alive_ = false; }

  const std::string& currentCommodityID() const { return currentCommodityID_; }
  const std::optional<Record>& commodityInfo() const { return commodityInfo_; }

  // Asks the terms of the current commodity.
  void queryTerms() {
    if (!state_) return;
    auto request = std::make_shared<typename Traits::Request>();
    request->userID = state_->session().traderID;
    request->commodityID = currentCommodityID_;
    request->sessionID = state_->sessionText();
    TradeKit_sendQuery<Reply>(Traits::tool(), state_, request, alive_, Traits::kQueryName,
                              [this](const TradeKit_Exchange<Reply>& answer) {
                                this->hideActivityIndicatorView();
                                if (!answer.accepted() || !answer.reply) return;  // the error tool has it
                                const auto& list = answer.reply->resultList;
                                const auto* rows = list && list->commodityQueryArray ? &*list->commodityQueryArray
                                                                                     : nullptr;
                                if (rows && !rows->empty()) {
                                  commodityInfo_ = rows->front();
                                  showTerms();
                                  return;
                                }
                                if constexpr (Traits::kRefuseWithoutRecord) {
                                  const auto& result = answer.reply->result;
                                  Traits::tool().processErrorResponse(
                                      state_, result ? result->retCode() : 0,
                                      result ? result->retMessage().value_or("") : "");
                                }
                              });
    this->showActivityIndicatorView();
  }
  // The search button: a pick is asked and remembered; none changes nothing.
  void searchCommodity() {
    std::weak_ptr<bool> alive = alive_;
    Traits::presentSearch(*this, [this, alive](const std::optional<Record>& pick) {
      const auto held = alive.lock();
      if (held && *held) didChooseCommodity(pick);
    });
  }
  void didChooseCommodity(const std::optional<Record>& commodity) {
    if (!commodity) return;
    chooseCommodity(commodity->commodityID.value_or(""));
  }

 protected:
  void viewDidLoad() override {
    Traits::Base::viewDidLoad();
    platform::ui::BarButtonItem search;
    search.title = Traits::text("commodityChoose");
    search.action = [this] { searchCommodity(); };
    this->navigationItem().setRightBarButtonItem(search);
  }
  void viewDidAppear(bool animated) override {
    Traits::Base::viewDidAppear(animated);
    // The guide is part of this screen: it covers its view and goes with it.
    TradeKit_GuideOverlay::showOnce(Traits::Defaults::kGuideCommodityInfoKey, {Traits::text("commodityGuidePage")},
                                    QString::fromLatin1(Traits::kGuideViewName), this->view());
  }

  // Shows the terms of commodityInfo().
  virtual void showTerms() = 0;
  // `commodityID` asked and remembered.
  void chooseCommodity(std::string commodityID) {
    currentCommodityID_ = std::move(commodityID);
    Traits::Defaults::setLastCommodityID(currentCommodityID_);
    queryTerms();
  }

  std::shared_ptr<typename Traits::State> state_;
  std::string currentCommodityID_;
  std::optional<Record> commodityInfo_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
