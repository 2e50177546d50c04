#pragma once

// Recording fakes of the payment clients (platform/services/PaymentClients.h).
//
//   testsupport::PaymentClientFakes fakes;     // installed now
//   ... follow a "weixinpay" link ...
//   EXPECT_EQ(fakes.weChatPay->sent.size(), 1u);
//   fakes.alipay->finish({.isProcessUrlPay = true, .returnUrl = "..."});
//   // the desktop clients come back when `fakes` goes
//
// The Alipay fake recognises a web-pay page by the path "/alipay/h5pay" and
// takes its "order" query value as the order.

#include <QUrl>
#include <QUrlQuery>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/PaymentClients.h"

namespace testsupport {

class RecordingWeChatPayClient final : public platform::services::WeChatPayClient {
 public:
  bool sendPayRequest(const platform::services::WeChatPayRequest& request) override {
    sent.push_back(request);
    return accepts;
  }
  bool accepts = true;
  std::vector<platform::services::WeChatPayRequest> sent;
};

class RecordingAlipayClient final : public platform::services::AlipayClient {
 public:
  struct Payment {
    std::string order;
    std::string fromScheme;
  };
  std::string fetchOrderInfoFromH5PayUrl(const std::string& url) override {
    const QUrl address(QString::fromStdString(url));
    if (!address.path().endsWith(QStringLiteral("/alipay/h5pay"))) return {};
    return QUrlQuery(address).queryItemValue(QStringLiteral("order")).toStdString();
  }
  void payUrlOrder(const std::string& order, const std::string& fromScheme, Callback callback) override {
    paid.push_back({order, fromScheme});
    pending = std::move(callback);
  }
  // Runs the call-back of the last payment.
  void finish(const platform::services::AlipayPayResult& result) {
    if (auto callback = std::move(pending)) callback(result);
  }
  std::vector<Payment> paid;
  Callback pending;
};

struct PaymentClientFakes {
  PaymentClientFakes() {
    platform::services::WeChatPayClient::setShared(weChatPay);
    platform::services::AlipayClient::setShared(alipay);
  }
  ~PaymentClientFakes() {
    platform::services::WeChatPayClient::setShared(nullptr);
    platform::services::AlipayClient::setShared(nullptr);
  }
  PaymentClientFakes(const PaymentClientFakes&) = delete;
  PaymentClientFakes& operator=(const PaymentClientFakes&) = delete;

  std::shared_ptr<RecordingWeChatPayClient> weChatPay = std::make_shared<RecordingWeChatPayClient>();
  std::shared_ptr<RecordingAlipayClient> alipay = std::make_shared<RecordingAlipayClient>();
};

}  // namespace testsupport
