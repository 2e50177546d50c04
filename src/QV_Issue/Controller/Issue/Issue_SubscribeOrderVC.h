#pragma once

// The subscription order of one issue and the confirmation of a placement.
// Both check the quantity before anything is sent, ask before sending, send
// once per confirmation, and never take a lost reply for a success or a
// refusal: the screen says the outcome is unknown and shows the current
// state again. Main thread.

#include <memory>
#include <optional>
#include <string>

#include "HttpTrade/Shared/SharedRecords.h"
#include "QV_Issue/Controller/Issue/Issue_SubscribeRules.h"
#include "QV_Issue/Controller/Issue_BaseViewController.h"
#include "QV_Issue/Controller/Issue_OrderEntry.h"
#include "QV_Issue/Entry/Issue_ScreenPresets.h"
#include "QV_Issue/Records/Issue_SubscribeRecords.h"

class HttpTrade;
class Issue_MemoryData;
namespace platform::ui {
class Button;
class Label;
class ScrollView;
class TextField;
}  // namespace platform::ui

class Issue_IssueOrderVC : public Issue_BaseViewController, public Issue_ScreenPresets {
 public:
  Issue_IssueOrderVC();
  ~Issue_IssueOrderVC() override;

  // Inputs, before the view loads. Without an address or a trader the
  // screen uses the module's session.
  void setCommodityID(const std::string& commodityID) override { commodityID_ = commodityID; }
  void setCommodityURL(const std::string& url) override { commodityURL_ = url; }
  void setTrader(const TraderVO& trader) { trader_ = trader; }

  void queryIssueCommodityData();
  // The submit button: the checks, then whether the issue is still open.
  void btnSubmitClick();
  // The user confirmed: sends the order (once while one is in flight).
  bool submitIssueOrder_ok();
  void btnAllQuantityClick();

  platform::ui::TextField* issueQuantityTF() const { return issueQuantityTF_; }
  platform::ui::Button* submitBtn() const { return submitBtn_; }
  const Issue_SubscriptionTerms& terms() const { return terms_; }
  QString labelText(const char* name) const;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

 private:
  void showTerms(const Issue_IssueCommodityDetailResultVO& detail);
  void checkIssueOpen();
  void submitIssueOrder();
  void alert(const QString& message, bool leaveAfter);
  void fail(const Issue_OrderResult& result);

  std::string commodityID_;
  std::string commodityURL_;
  std::optional<TraderVO> trader_;
  std::shared_ptr<Issue_MemoryData> state_;
  std::shared_ptr<HttpTrade> httpTrade_;
  Issue_OrderExchanger exchanger_;
  Issue_SubscriptionTerms terms_;
  platform::ui::ScrollView* scrollView_ = nullptr;
  platform::ui::TextField* issueQuantityTF_ = nullptr;
  platform::ui::Button* allOrderButton_ = nullptr;
  platform::ui::Button* submitBtn_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class Issue_ReissueCommoditySureVC : public Issue_BaseViewController {
 public:
  explicit Issue_ReissueCommoditySureVC(Issue_PlacementOffer offer = {});
  // The placement to take up, before the view loads.
  void setOffer(Issue_PlacementOffer offer) { offer_ = std::move(offer); }
  ~Issue_ReissueCommoditySureVC() override;

  // Recomputes the amount and fee from the quantity field.
  void quantityChanged();
  // The submit button: the checks, then the confirmation.
  void btnSubReissueMakeSureClick();
  // The user confirmed: sends the placement (once while one is in flight).
  bool ReissueMakeSure_ok();

  const Issue_PlacementOffer& offer() const { return offer_; }
  platform::ui::TextField* quantityTF() const { return quantityTF_; }
  QString labelPrice() const;
  QString labelFee() const;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

 private:

  Issue_PlacementOffer offer_;
  std::shared_ptr<Issue_MemoryData> state_;
  Issue_OrderExchanger exchanger_;
  platform::ui::TextField* quantityTF_ = nullptr;
  platform::ui::Label* labelPrice_ = nullptr;
  platform::ui::Label* labelFee_ = nullptr;
  platform::ui::Button* submitBtn_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
