/*
 * Supplies the payment clients for a machine without the payment applications, and the
 * process-wide slots behind shared() and setShared(). A slot creates its desktop client at the
 * first shared() call, and again after nullptr was set. Callers receive a shared_ptr, so a client
 * that is replaced lives on until its last holder lets go.
 */
#include "platform/services/PaymentClients.h"

#include <cstdio>

#include "platform/services/ClientSlot.h"

namespace platform::services {
namespace {

class DesktopWeChatPayClient final : public WeChatPayClient {
 public:
  bool sendPayRequest(const WeChatPayRequest&) override {
    std::fprintf(stderr, "payment: WeChat is not installed on this machine; no payment was sent\n");
    return false;
  }
};

class DesktopAlipayClient final : public AlipayClient {
 public:
  std::string fetchOrderInfoFromH5PayUrl(const std::string&) override { return {}; }
  // The call-back is dropped without being run, so a caller must not wait for a result from this
  // client.
  void payUrlOrder(const std::string&, const std::string&, Callback) override {
    std::fprintf(stderr, "payment: Alipay is not installed on this machine; no payment was sent\n");
  }
};

// A function-local static is built at first use, which makes the slot ready even for a call during
// another file's static initialisation.
ClientSlot<WeChatPayClient, DesktopWeChatPayClient>& weChatPaySlot() {
  static ClientSlot<WeChatPayClient, DesktopWeChatPayClient> slot;
  return slot;
}
ClientSlot<AlipayClient, DesktopAlipayClient>& alipaySlot() {
  static ClientSlot<AlipayClient, DesktopAlipayClient> slot;
  return slot;
}

}  // namespace

std::shared_ptr<WeChatPayClient> WeChatPayClient::shared() { return weChatPaySlot().get(); }
void WeChatPayClient::setShared(std::shared_ptr<WeChatPayClient> client) { weChatPaySlot().set(std::move(client)); }

std::shared_ptr<AlipayClient> AlipayClient::shared() { return alipaySlot().get(); }
void AlipayClient::setShared(std::shared_ptr<AlipayClient> client) { alipaySlot().set(std::move(client)); }

}  // namespace platform::services
