// The addresses a mall page asks the web view to follow, as the page writes
// them: the link router with its share queries, pay JSON and "newtab:" targets.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>

#include "web_mall/Utils/WebShop_LinkRouter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  for (bool mainFrame : {true, false}) {
    webshop::LinkContext context;
    context.linkText = text;
    context.isMainFrame = mainFrame;
    context.shownPage = QUrl(QStringLiteral("http://127.0.0.1:8080/mall/mallServlet"));
    context.ombrixServerUrl = "http://127.0.0.1:8080/mall/mallServlet";
    context.alipayOrderOf = [](const std::string& address) {
      return address.find("alipay") != std::string::npos ? address.substr(0, 8) : std::string();
    };
    const webshop::LinkDecision decision = webshop::routeLink(context);
    // Nothing special acts from an iframe.
    if (!mainFrame && decision.kind != webshop::LinkDecision::Kind::Load &&
        decision.kind != webshop::LinkDecision::Kind::Refuse)
      __builtin_trap();
    // Only web addresses with a host are opened outside.
    if (decision.kind == webshop::LinkDecision::Kind::OpenOutside &&
        (decision.outsideUrl.host().isEmpty() ||
         (decision.outsideUrl.scheme() != QLatin1String("http") && decision.outsideUrl.scheme() != QLatin1String("https"))))
      __builtin_trap();
  }
  (void)webshop::webAddressOf(text);
  return 0;
}
