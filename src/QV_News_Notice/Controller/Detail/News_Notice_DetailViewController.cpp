/*
 * Shows a record's web page and sends prepared share messages about it. The page address and the
 * messages are separate inputs: setUrl feeds the web view, while setNews, setTop and setNotice all
 * go through prepareMessages, which fills wx_, wb_ and qq_. The address must be set before the
 * view loads, because viewDidLoad makes the request. The share panel reports the chosen channel as
 * a number to shareButtnClickWithType, which sends the stored message for it.
 */
#include "QV_News_Notice/Controller/Detail/News_Notice_DetailViewController.h"

#include <QBuffer>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>


#include "QV_News_Notice/News_NoticeMemoryData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Window.h"

namespace {

constexpr int kDetailThumbnailSide = 100;

std::string detailEncoded(const QImage& image, const char* format, int quality) {
  // A null picture and a failed encoding both give an empty string, so callers need no error path.
  if (image.isNull()) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, format, quality)) return {};
  return bytes.toStdString();
}

}  // namespace

News_Notice_DetailViewController::News_Notice_DetailViewController() {
  setObjectName(QString::fromLatin1(kIdentifier));
}

News_Notice_DetailViewController::~News_Notice_DetailViewController() {
  // webView_ is a QPointer and reads null once the widget is deleted; a web view that is still
  // there must stop calling this controller.
  if (webView_) webView_->setDelegate(nullptr);
}

void News_Notice_DetailViewController::viewDidLoad() {
  News_Notice_BaseViewController::viewDidLoad();
  setLogoTitle(bundleText("detail"));
  platform::ui::BarButtonItem share;
  share.title = bundleText("share");
  share.action = [this] { navigationBar(); };
  navigationItem().setRightBarButtonItem(share);
  webView_ = new platform::ui::WebView(view());
  webView_->setObjectName(QStringLiteral("detailWebView"));
  auto* fill = new QVBoxLayout(view());
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(webView_);
  // The delegate is set before the request so that the start, finish and failure calls reach this
  // page.
  webView_->setDelegate(this);
  // With an empty address no request is made, and the activity indicator stays off.
  if (!url_.empty()) {
    showActivityIndicatorView();  // from the request on, until it finished or failed
    webView_->loadUrl(QUrl(QString::fromStdString(url_)), kLoadTimeout);
  }
}

// ---- messages ----

void News_Notice_DetailViewController::setNews(const News_Notice_newVO& news, const QImage& image) {
  prepareMessages({news.newsDetailURL.value_or(""), news.newsTitle.value_or(""), news.newsBrief.value_or(""),
                   "messageExt1"},
                  image);
}

void News_Notice_DetailViewController::setTop(const News_TopLineInfo& headline, const QImage& image) {
  prepareMessages({headline.jumpURL.value_or(""), headline.title.value_or(""), headline.intro.value_or(""),
                   "messageExt2"},
                  image);
}

void News_Notice_DetailViewController::setNotice(const News_Notice_NoticeVO& notice, const QImage& image) {
  // The notice's title also serves as its description.
  prepareMessages({notice.detailURL.value_or(""), notice.noticeTitle.value_or(""), notice.noticeTitle.value_or(""),
                   "messageExt3"},
                  image);
}

void News_Notice_DetailViewController::prepareMessages(const Record& record, const QImage& image) {
  // The link is the server address and the record's link joined as they are, with no separator
  // added: "S/" and "a.html" give "S/a.html". A missing server address leaves the record's link
  // alone.
  const std::string link =
      News_NoticeMemoryData::GetInstance()->News_NoticeFileServerURL().value_or("") + record.link;
  platform::services::WeChatWebPageMessage wx;
  wx.title = record.title;
  wx.description = record.description;
  wx.thumbData = thumbnailData(image);
  wx.webpageUrl = link;
  wx.messageExt = record.messageExt;
  wx.mediaTagName = "WECHAT_TAG_JUMP_SHOWRANK";
  wx_ = std::move(wx);

  platform::services::WeiboMessage wb;
  wb.text = record.title + " " + link + " (来自@" + platform::services::WeiboSettings::current().accountName + ")";
  // Stands in until a page load finishes and webViewDidFinishLoad puts a snapshot in its place.
  wb.imageData = getImageDataWithImage(image);
  wb_ = std::move(wb);

  platform::services::QQNewsMessage qq;
  qq.url = link;
  qq.title = record.title;
  qq.description = record.description;
  qq.previewImageData = getImageDataWithImage(image);
  qq_ = std::move(qq);
}

QImage News_Notice_DetailViewController::compressImage(const QImage& image) {
  if (image.isNull()) return {};
  QImage out(kDetailThumbnailSide, kDetailThumbnailSide, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels, so it is cleared before the picture is drawn over it.
  out.fill(Qt::transparent);
  QPainter painter(&out);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // The picture is stretched to the square without keeping its proportions: 200 by 100 is squeezed
  // to half its width and keeps its height.
  painter.drawImage(QRect(0, 0, kDetailThumbnailSide, kDetailThumbnailSide), image);
  return out;
}

std::string News_Notice_DetailViewController::getImageDataWithImage(const QImage& image) {
  return detailEncoded(image, "JPG", 100);
}

std::string News_Notice_DetailViewController::thumbnailData(const QImage& image) {
  return thumbnailData(getImageDataWithImage(image), image);
}

std::string News_Notice_DetailViewController::thumbnailData(std::string data, const QImage& image) {
  // The limit itself still passes: 32760 bytes are kept as given, 32761 cause the redraw.
  if (data.size() > kMaxThumbnailBytes) return getImageDataWithImage(compressImage(image));
  return data;
}

// ---- the web page ----

void News_Notice_DetailViewController::webViewDidStartLoad(platform::ui::WebView&) { showActivityIndicatorView(); }

void News_Notice_DetailViewController::webViewDidFinishLoad(platform::ui::WebView&) {
  hideActivityIndicatorView();
  ++finishedLoads_;
  // Without a record there is no Weibo message to update. The snapshot covers the controller's
  // whole view, and the WeChat and QQ pictures stay as prepared.
  if (wb_ && isViewLoaded()) wb_->imageData = getImageDataWithImage(view()->grab().toImage());
}

void News_Notice_DetailViewController::didFailLoad(platform::ui::WebView& web, const platform::ui::WebError&) {
  hideActivityIndicatorView();
  ++finishedLoads_;
  failureShown_ = true;
  web.loadHtml(QString::fromUtf8(kFailureHtml));
}

// ---- sharing ----

void News_Notice_DetailViewController::navigationBar() {
  // The panel is made on the first use and kept, so the channel delays are set once; Weibo gets
  // 500 ms, the other four none.
  if (!shareController_) {
    shareController_ = std::make_shared<SharePanelViewController>();
    for (ShareChannel channel : {ShareChannel::WeChatFriend, ShareChannel::WeChatMoments, ShareChannel::QQFriend,
                                 ShareChannel::QQZone})
      shareController_->setDelegateDelay(channel, std::chrono::milliseconds(0));
    shareController_->setDelegateDelay(ShareChannel::Weibo, std::chrono::milliseconds(500));
  }
  // shared_from_this needs this controller to be owned by a shared_ptr; the cast then gives the
  // panel the share interface of the same object.
  shareController_->setShareDelegate(std::dynamic_pointer_cast<shareDelegate>(shared_from_this()));
  shareController_->presentOver(*this);
}

void News_Notice_DetailViewController::shareButtnClickWithType(int type) {
  using namespace platform::services;
  // 0 and 1 are a WeChat chat and the WeChat timeline, 2 is Weibo, 3 and 4 are a QQ friend and QQ
  // Zone. Other numbers do nothing.
  switch (type) {
    case 0:
    case 1: {
      auto client = WeChatClient::shared();
      // A missing client is treated like a missing app: the user gets the alert and nothing is
      // sent.
      if (!client || !client->isWXAppInstalled()) {
        noAppAlertView(platform::ui::Bundle::main().text("NOWEIXIN"));
        return;
      }
      WeChatSendRequest request;
      request.bText = false;
      request.message = wx_;
      request.scene = type == 0 ? WeChatScene::Session : WeChatScene::Timeline;
      client->sendReq(request);
      return;
    }
    case 2: {
      auto client = WeiboClient::shared();
      // Unlike WeChat and QQ, Weibo has no installed check here, and a missing client ends the
      // call without an alert.
      if (!client) return;
      WeiboAuthorizeRequest authorize;
      authorize.redirectURI = WeiboSettings::current().redirectURI;
      authorize.scope = "all";
      client->sendMessage(wb_.value_or(WeiboMessage{}), authorize, std::nullopt);
      return;
    }
    case 3:
    case 4: {
      auto client = QQClient::shared();
      if (!client || !client->isQQInstalled()) {
        noAppAlertView(platform::ui::Bundle::main().text("NOQQ"));
        return;
      }
      client->sendNews(qq_.value_or(QQNewsMessage{}), type == 3 ? QQTarget::Friend : QQTarget::Zone);
      return;
    }
    default:
      return;
  }
}

void News_Notice_DetailViewController::noAppAlertView(const QString& text) {
  // The alert comes half a second later on the key window. The closure takes the text and not
  // `this`, so it still works if the page has been closed by then.
  platform::dispatch::after(std::chrono::milliseconds(500), [text] {
    auto alert = std::make_shared<platform::ui::AlertController>(platform::ui::Bundle::main().text("promptInfo"), text);
    alert->addAction(platform::ui::Bundle::main().text("confirmButtonTitile"), platform::ui::AlertActionStyle::Cancel);
    platform::ui::Window::presentOnKeyWindow(alert, true);
  });
}
