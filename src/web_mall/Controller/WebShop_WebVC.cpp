/*
 * Shows the mall's web page with a logo title, a close button and a progress line, and turns
 * special links of the page into payments and shares. Navigations are put to shouldStartLoad,
 * which routes the link, starts any action it stands for and answers whether the page follows it.
 * Payment results return as notifications or through a callback and end in initWeb with a result
 * page. A share fetches its picture first, stores the product in shareVO_ and then opens the
 * panel; shareButtnClickWithType reads the product from there. Asynchronous steps hold the screen
 * weakly, so a closed page is simply skipped.
 */
#include "web_mall/Controller/WebShop_WebVC.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <nlohmann/json.hpp>

#include "HttpTrade/Log/VelkLog.h"
#include "platform/foundation/Dispatch.h"
#include "platform/services/PaymentClients.h"
#include "platform/services/ShareClients.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Controls.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UrlOpener.h"
#include "web_mall/QV_WebShopMemoryData.h"
#include "web_mall/Utils/WebShop_UtilToos.h"

namespace {

// The frame posts these when a payment application returns (the contract
// with the frame); "kAlipaySuccess" carries the result (nlohmann::json*).
constexpr const char* kWebShopWechatSuccess = "kWechatSuccess";
constexpr const char* kWebShopWechatFail = "kWechatFail";
constexpr const char* kWebShopAlipaySuccess = "kAlipaySuccess";
constexpr const char* kWebShopAlipayFail = "kAlipayFail";

// JPEG at quality 1.0 of an image that has pixels; nothing otherwise.
std::string webShopImageData(const QImage& image) {
  if (image.isNull()) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // JPEG has no alpha channel, so the image is brought to an opaque format first. A failed
  // encoding gives the same empty result as a null image.
  if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", 100)) return {};
  return bytes.toStdString();
}

// A missing key reads like an empty value; a caller that must tell the two apart asks the map
// itself, as shareProduct does for "img".
std::string webShopValue(const std::map<std::string, std::string>& query, const char* key) {
  const auto it = query.find(key);
  return it == query.end() ? std::string() : it->second;
}

// "returnUrl" of an Alipay result: the notification's own value, or the one
// of the result it carries (nlohmann::json*).
std::optional<std::string> webShopReturnUrl(const platform::Notification& notification) {
  // Handlers get the copy made in addNotification, which carries the address in userInfo and has a
  // null object, so they end here or with nothing. The code below serves the notification as it
  // was posted.
  if (const auto* kept = notification.value<std::string>("returnUrl")) return *kept;
  // The cast below is valid only for this name: the object of another notification need not be a
  // json value.
  if (notification.name != kWebShopAlipaySuccess) return std::nullopt;
  const auto* result = static_cast<const nlohmann::json*>(notification.object);
  if (!result || !result->is_object()) return std::nullopt;
  const auto it = result->find("returnUrl");
  // Asking for a string from another json type would throw, so such a value counts as no address.
  if (it == result->end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

// ---- share panel ----

WebShop_ShareVC::WebShop_ShareVC() {
  // The switches are read once, as the panel is made. With wexinShare and qqShare on and sinaShare
  // off, the list is WeChat friend, WeChat moments, QQ friend, QQ zone.
  const auto state = QV_WebShopMemoryData::getInstance();
  std::vector<ShareChannel> channels;
  if (state->wexinShare) channels.insert(channels.end(), {ShareChannel::WeChatFriend, ShareChannel::WeChatMoments});
  if (state->sinaShare) channels.push_back(ShareChannel::Weibo);
  if (state->qqShare) channels.insert(channels.end(), {ShareChannel::QQFriend, ShareChannel::QQZone});
  setChannels(std::move(channels));
}

// ---- progress line ----

WebShop_ProgressView::WebShop_ProgressView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("progressView"));
  // The line lies over the navigation bar, so clicks must pass through it to what is beneath.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void WebShop_ProgressView::setProgress(double progress) {
  // A report outside the range is pulled to its nearer end: 1.2 becomes 1, which paintEvent treats
  // as done and leaves undrawn.
  progress_ = std::clamp(progress, 0.0, 1.0);
  update();
}

void WebShop_ProgressView::paintEvent(QPaintEvent*) {
  // Full means done: the line is shown only while a page loads.
  if (progress_ <= 0 || progress_ >= 1) return;
  QPainter painter(this);
  painter.fillRect(QRectF(0, 0, width() * progress_, height()), QColor(22, 126, 251));
}

// ---- the page ----

WebShop_WebVC::WebShop_WebVC() = default;

WebShop_WebVC::~WebShop_WebVC() {
  for (auto& token : observers_) token.reset();
  // The web view is a child of the view, not of this object, so its pointer back here is cleared
  // before the object is gone.
  if (myWebView_) myWebView_->setDelegate(nullptr);
  delete progressView_.data();  // it may sit on the navigation bar
}

void WebShop_WebVC::viewDidLoad() {
  WebShop_BaseVC::viewDidLoad();
  setNavigationItemTitle(WebShop_UtilToos::bundleText("webShop"));
  // A child widget fills its background from the palette only with this flag on; the white set
  // below would not show without it.
  view()->setAutoFillBackground(true);
  QPalette white = view()->palette();
  white.setColor(QPalette::Window, Qt::white);
  view()->setPalette(white);
  myWebView_ = new platform::ui::WebView(view());
  myWebView_->setObjectName(QStringLiteral("myWebView"));
  auto* fill = new QHBoxLayout(view());
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(myWebView_);
  // Set before the first load at the end of this method, so that no call about that load is
  // missed.
  myWebView_->setDelegate(this);

  closeButton_ = new platform::ui::Button(WebShop_UtilToos::bundleText("close"), nullptr,
                                          platform::ui::Button::Type::Custom);
  closeButton_->setObjectName(QStringLiteral("closeButton"));
  closeButton_->setTitleColor(Qt::white);
  closeButton_->setTitleFont(platform::ui::systemFont(16));
  closeButton_->setFocusPolicy(Qt::StrongFocus);
  closeButton_->sizeToFit();  // the bar gives it its place and height
  closeButton_->addAction([this](platform::ui::Button&) { closeVCClick(); });
  platform::ui::BarButtonItem close;
  close.customView = closeButton_;
  navigationItem().setRightBarButtonItem(close);

  // Starts as a hidden child of the page's view; viewWillAppear moves it to the navigation bar.
  progressView_ = new WebShop_ProgressView(view());
  progressView_->hide();

  // A missing webUrl becomes an empty string, and initWeb starts no load when the address it makes
  // is empty or invalid.
  initWeb(QString::fromStdString(QV_WebShopMemoryData::getInstance()->webUrl.value_or("")));
  addNotification();
}

void WebShop_WebVC::viewWillAppear(bool animated) {
  WebShop_BaseVC::viewWillAppear(animated);
  auto* navigation = navigationController();
  // Outside a navigation controller the line stays hidden in the page's view and no progress is
  // seen.
  if (!navigation || !progressView_) return;
  QWidget* bar = navigation->navigationBar();
  progressView_->setParent(bar);
  progressView_->setGeometry(0, bar->height() - WebShop_ProgressView::kHeight, bar->width(),
                             WebShop_ProgressView::kHeight);
  // Changing a widget's parent hides it, so it has to be shown again after the move, then raised
  // above the bar's other children.
  progressView_->show();
  progressView_->raise();
}

void WebShop_WebVC::viewDidDisappear(bool animated) {
  WebShop_BaseVC::viewDidDisappear(animated);
  if (!progressView_ || !viewIfLoaded()) return;
  progressView_->hide();
  // The bar goes on serving the other screens of the stack, so the line is taken back to this
  // page's view until the page appears again.
  progressView_->setParent(viewIfLoaded());
}

void WebShop_WebVC::setNavigationItemTitle(const QString& title) {
  auto* container = new QWidget;
  container->setObjectName(QStringLiteral("navigationTitle"));
  auto* logo = new QLabel(container);
  logo->setObjectName(QStringLiteral("logo"));
  const QPixmap image = platform::ui::Bundle::named(WebShop_UtilToos::kBundleName).image("logo");
  // 20 x 30 points, in the pixels of the picture's own ratio (it keeps it).
  if (!image.isNull())
    logo->setPixmap(
        image.scaled(QSize(20, 30) * image.devicePixelRatio(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  logo->setAlignment(Qt::AlignCenter);
  logo->setGeometry(0, 0, 20, 30);
  auto* label = new QLabel(title, container);
  label->setObjectName(QStringLiteral("titleLabel"));
  FormScreenSupport::styleNavigationTitle(label);
  label->adjustSize();
  label->setGeometry(20, 0, label->width(), 30);
  // QRect::right() is the last column inside the rectangle, not the one after it. A label 60 wide
  // at x 20 gives 79, and adding 1 makes the container 80 wide.
  container->setFixedSize(label->geometry().right() + 1, 30);
  navigationItem().setTitleView(container);
}

void WebShop_WebVC::closeVCClick() {
  if (auto* navigation = navigationController()) navigation->popViewController(true);
}

void WebShop_WebVC::initWeb(const QString& address) {
  // Every load asks the server again, whatever the HTTP cache holds: the
  // mall's pages change with orders.
  const QUrl url = webshop::webAddressOf(address);
  // An unusable address leaves the shown page and loadedUrl_ as they were.
  if (!myWebView_ || url.isEmpty() || !url.isValid()) return;
  loadedUrl_ = url;
  myWebView_->loadUrlFromSource(url, kLoadTimeout);
}

bool WebShop_WebVC::shouldStartLoad(platform::ui::WebView& view, const platform::ui::NavigationRequest& request) {
  webshop::LinkContext context;
  // The request's own text is preferred; without it the fully encoded form of the url is used, so
  // routing does not see a prettified address.
  context.linkText = request.urlText.isEmpty() ? request.url.toString(QUrl::FullyEncoded) : request.urlText;
  context.isMainFrame = request.isMainFrame;
  context.shownPage = view.url();
  context.ombrixServerUrl = QV_WebShopMemoryData::getInstance()->ombrixServerUrl.value_or("");
  // Passed as a function, so that routeLink can recognise an Alipay order without depending on the
  // payment client.
  context.alipayOrderOf = [](const std::string& address) {
    return platform::services::AlipayClient::shared()->fetchOrderInfoFromH5PayUrl(address);
  };
  const webshop::LinkDecision decision = webshop::routeLink(context);
  using Kind = webshop::LinkDecision::Kind;
  // The cases only run what goes with the link. Whether the page follows it is answered by
  // decision.loads() after the switch.
  switch (decision.kind) {
    case Kind::Load: break;
    case Kind::Refuse:
      VLOG_WARN("商城页面：拒绝了一个不是来自商城主页面的应用链接");
      break;
    case Kind::OpenOutside:
      if (!platform::ui::UrlOpener::open(decision.outsideUrl)) VLOG_WARN("商城页面：外部页面未能打开");
      break;
    case Kind::Share: shareProduct(decision.shareQuery); break;
    case Kind::WeChatPay: weChatPay(decision.weChatPay); break;
    case Kind::AlipayPay: payWithUrlOrder(decision.alipayOrder); break;
  }
  return decision.loads();
}

void WebShop_WebVC::progressChanged(platform::ui::WebView&, double progress) {
  if (progressView_) progressView_->setProgress(progress);
}

// ---- payments ----

void WebShop_WebVC::weChatPay(const webshop::WeChatPayLink& link) {
  // Kept before the request is checked or sent: the payment's outcome comes later as a
  // notification, and its handlers take the result page from these two members. The next payment
  // link overwrites them.
  successUrl_ = link.successUrl;
  failUrl_ = link.failUrl;
  if (!link.request) {
    VLOG_WARN("商城微信支付：链接没有支付数据，未发送支付请求");
    return;
  }
  const bool sent = platform::services::WeChatPayClient::shared()->sendPayRequest(*link.request);
  VLOG_INFO("商城微信支付：支付请求%s", sent ? "已发出" : "未能发出");
  // Without a WeChat that takes the request (the desktop has none) the user
  // is told so; a button that does nothing would look broken.
  if (!sent) WebShop_UtilToos::showDialogWithMessage(WebShop_UtilToos::bundleText("NOWEIXINPAY"));
}

void WebShop_WebVC::payWithUrlOrder(const std::string& order) {
  if (order.empty()) return;
  const std::string scheme = QV_WebShopMemoryData::getInstance()->aliPayScheme.value_or("");
  // The user may close the page while paying. The callback then finds no screen and loads nothing,
  // though it still writes its log line.
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  VLOG_INFO("商城支付宝支付：订单已交给支付宝");
  platform::services::AlipayClient::shared()->payUrlOrder(
      order, scheme, [weak](const platform::services::AlipayPayResult& result) {
        VLOG_INFO("商城支付宝支付：支付宝返回，%s", result.isProcessUrlPay ? "载入结果页" : "无结果页");
        // The locked pointer keeps the screen alive while initWeb runs. The static cast holds
        // because the weak pointer was made from an object of this class.
        auto screen = std::static_pointer_cast<WebShop_WebVC>(weak.lock());
        if (screen && result.isProcessUrlPay) screen->initWeb(QString::fromStdString(result.returnUrl));
      });
}

void WebShop_WebVC::addNotification() {
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  using Handler = void (WebShop_WebVC::*)(const platform::Notification&);
  const std::pair<const char*, Handler> subscriptions[] = {{kWebShopAlipaySuccess, &WebShop_WebVC::alipayPaySuccess},
                                                           {kWebShopAlipayFail, &WebShop_WebVC::alipayPayFail},
                                                           {kWebShopWechatSuccess, &WebShop_WebVC::weixinPaySuccess},
                                                           {kWebShopWechatFail, &WebShop_WebVC::weixinPayFail}};
  // Tokens are stored by position, one for each row of the table, so observers_ needs at least as
  // many places as the table has rows.
  std::size_t index = 0;
  for (const auto& subscription : subscriptions) {
    // A local copy lets the lambda capture the member pointer by value; the table ends with this
    // call, while the observers live on.
    const Handler handler = subscription.second;
    observers_[index++] = platform::NotificationCenter::defaultCenter().addObserver(
        subscription.first, [weak, handler](const platform::Notification& posted) {
          // The posted object lives only during the post: its result page is
          // taken now, as "returnUrl" of the copy handed on.
          platform::Notification notification = posted;
          // Cleared so that a queued handler cannot follow a pointer to an object that is gone.
          // The address is therefore read from the posted notification on the next line, not from
          // this copy.
          notification.object = nullptr;
          if (const auto returnUrl = webShopReturnUrl(posted)) notification.userInfo["returnUrl"] = *returnUrl;
          // The screen is looked up when this runs, not when it is queued, so a page closed in
          // between is left alone.
          auto deliver = [weak, handler, notification] {
            if (auto screen = std::static_pointer_cast<WebShop_WebVC>(weak.lock())) ((*screen).*handler)(notification);
          };
          // Posted on the main thread, the handler finishes before the post returns. From other
          // threads it is queued, because handlers load pages and touch widgets.
          if (platform::dispatch::isMainThread()) deliver();
          else platform::dispatch::mainQueue().async(deliver);
        });
  }
}

void WebShop_WebVC::loadResultPage(const std::optional<std::string>& address, const char* what) {
  // Without an address the current page stays and only a log line tells of the result; `what`
  // names the event in it.
  if (!address || address->empty()) {
    VLOG_WARN("商城支付：%s没有结果页", what);
    return;
  }
  VLOG_INFO("商城支付：%s，载入结果页", what);
  initWeb(QString::fromStdString(*address));
}

void WebShop_WebVC::alipayPaySuccess(const platform::Notification& notification) {
  loadResultPage(webShopReturnUrl(notification), "支付宝支付成功");
}

void WebShop_WebVC::alipayPayFail(const platform::Notification&) {
  const auto server = QV_WebShopMemoryData::getInstance()->ombrixServerUrl;
  // The failure page lies under the mall's server, so without a known server there is no address
  // and loadResultPage only logs.
  loadResultPage(server ? std::optional<std::string>(*server + "/upload/fail.html") : std::nullopt, "支付宝支付失败");
}

// Takes the address stored by the latest weChatPay, not one from the notification.
void WebShop_WebVC::weixinPaySuccess(const platform::Notification&) { loadResultPage(successUrl_, "微信支付成功"); }

void WebShop_WebVC::weixinPayFail(const platform::Notification&) { loadResultPage(failUrl_, "微信支付失败"); }

// ---- sharing ----

void WebShop_WebVC::shareProduct(const std::map<std::string, std::string>& query) {
  const auto state = QV_WebShopMemoryData::getInstance();
  const std::string server = state->ombrixServerUrl.value_or("");
  WebShop_ShareVO product;
  // An id of 42 gives the server followed by "/site/share_product/id/42/module/webshop/operate/1".
  product.detailURL = server + "/site/share_product/id/" + webShopValue(query, "id") + "/module/webshop/operate/1";
  product.title = webShopValue(query, "title");
  product.desc = webShopValue(query, "des") + "\n" + webShopValue(query, "info");
  // Without "img" the address stays empty, so that the bare server address is not fetched as a
  // picture.
  const std::string imageAddress = query.count("img") ? server + webShopValue(query, "img") : std::string();
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  // The picture may need a download: fetched off the main thread, and the
  // panel shows once it is in.
  platform::dispatch::globalQueue().async([weak, product, imageAddress]() mutable {
    // Works on captured copies only; the screen is not touched until the main-queue block below
    // has locked it.
    QImage image = webShop_imageWithUrl(imageAddress);
    platform::dispatch::mainQueue().async([weak, product, image]() mutable {
      auto screen = std::static_pointer_cast<WebShop_WebVC>(weak.lock());
      // The page was closed during the fetch, so the share ends here without a panel.
      if (!screen) return;
      // A null picture is replaced by the mall's general shareImage, so the share can still go on.
      product.image = image.isNull() ? QV_WebShopMemoryData::getInstance()->shareImage : image;
      // Stored before the panel opens, since the panel's choice arrives as a bare number without
      // the product.
      screen->shareVO_ = std::move(product);
      screen->presentSharePanel();
    });
  });
}

void WebShop_WebVC::presentSharePanel() {
  if (!viewIfLoaded()) return;
  // Made anew for each share, so the constructor reads the channel switches as they are now.
  sharePanel_ = std::make_shared<WebShop_ShareVC>();
  // shared_from_this needs the screen to be owned by a shared pointer already; the cast gives the
  // same object as the panel's delegate.
  sharePanel_->setShareDelegate(std::dynamic_pointer_cast<shareDelegate>(shared_from_this()));
  sharePanel_->presentOver(*this);
}

void WebShop_WebVC::shareButtnClickWithType(int type) {
  if (!shareVO_) return;
  const WebShop_ShareVO& product = *shareVO_;
  using namespace platform::services;
  // 0 is a WeChat chat, 1 the WeChat timeline, 2 Weibo, 3 a QQ friend and 4 the QQ zone; other
  // numbers do nothing.
  switch (type) {
    case 0:
    case 1: {
      auto client = WeChatClient::shared();
      // Asked before the picture is encoded: without the application the user gets a dialog and no
      // request is built.
      if (!client->isWXAppInstalled()) {
        WebShop_UtilToos::showDialogWithMessage(WebShop_UtilToos::bundleText("NOWEIXIN"));
        return;
      }
      client->sendReq(platform::services::weChatWebPageRequest(
          product.title, product.desc, webShopImageData(product.image), product.detailURL,
          type == 0 ? WeChatScene::Session : WeChatScene::Timeline));
      return;
    }
    case 2: {
      WeiboMessage message;
      // Title, description and link all travel in the one text. Title "Mug" with description
      // "Blue" gives "Mug Blue,详情点击" and then the link.
      message.text = product.title + " " + product.desc + ",详情点击" + product.detailURL;
      message.imageData = webShopImageData(product.image);
      WeiboClient::shared()->sendMessage(message, WeiboAuthorizeRequest{WeiboSettings::current().redirectURI, "all"},
                                         std::nullopt);
      return;
    }
    case 3:
    case 4: {
      auto client = QQClient::shared();
      if (!client->isQQInstalled()) {
        WebShop_UtilToos::showDialogWithMessage(WebShop_UtilToos::bundleText("NOQQ"));
        return;
      }
      QQNewsMessage message;
      message.url = product.detailURL;
      message.title = product.title;
      message.description = product.desc;
      message.previewImageData = webShopImageData(product.image);
      // Only 3 and 4 reach this line, so whatever is not 3 is the zone.
      client->sendNews(message, type == 3 ? QQTarget::Friend : QQTarget::Zone);
      return;
    }
    default: return;
  }
}
