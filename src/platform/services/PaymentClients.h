#pragma once

// The payment clients that the web mall pays through: WeChat Pay and Alipay.
// Each sits behind a small interface with one process-wide instance; the
// desktop has neither application, so its WeChat client takes no request and
// its Alipay client recognises no pay page. Tests install fakes
// (tests/support/PaymentClientFakes.h).
//
// Payment data (prepay ids, nonces, signs, orders, results) are secrets of the
// user's purchase: no client writes them to a log.
// Callers use the clients on the main thread; the Alipay call-back arrives there.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform::services {

// ---- WeChat Pay ----

struct WeChatPayRequest {
  std::string partnerId;
  std::string prepayId;
  std::string nonceStr;
  std::uint32_t timeStamp = 0;
  std::string package;
  std::string sign;
};

class WeChatPayClient {
 public:
  virtual ~WeChatPayClient() = default;
  // Hands the request to WeChat; false when WeChat cannot take it.
  virtual bool sendPayRequest(const WeChatPayRequest& request) = 0;

  static std::shared_ptr<WeChatPayClient> shared();
  // nullptr: the desktop client.
  static void setShared(std::shared_ptr<WeChatPayClient> client);
};

// ---- Alipay ----

// What the Alipay client reports after a web-pay order.
struct AlipayPayResult {
  bool isProcessUrlPay = false;
  std::string returnUrl;
  std::string resultCode;
};

class AlipayClient {
 public:
  using Callback = std::function<void(const AlipayPayResult& result)>;
  virtual ~AlipayClient() = default;
  // The order of an Alipay web-pay page at `url`; empty when it is none.
  virtual std::string fetchOrderInfoFromH5PayUrl(const std::string& url) = 0;
  // Pays `order`; Alipay returns to the application through `fromScheme`.
  // `callback` runs on the main thread when the client has a result.
  virtual void payUrlOrder(const std::string& order, const std::string& fromScheme, Callback callback) = 0;

  static std::shared_ptr<AlipayClient> shared();
  static void setShared(std::shared_ptr<AlipayClient> client);
};

}  // namespace platform::services
