#pragma once

// The detail page of a news item, headline or notice: its web page, and a
// share control that opens the module's share panel and sends the prepared
// message to WeChat, Weibo or QQ.
//
//   auto detail = Storyboard("Detail").instantiate<News_Notice_DetailViewController>(...);
//   detail->setUrl(address);
//   detail->setNews(row, picture);       // or setTop / setNotice
//   navigation->pushViewController(detail, true);
//
// The messages are made when the record is set; the Weibo picture becomes a
// snapshot of the page after each finished load. A page that does not load
// shows "请您稍后刷新重试！". The operator's Weibo account (in the Weibo text)
// and the Weibo redirect address are the installation's Weibo settings
// (platform::services::WeiboSettings). Main thread.

#include <QImage>
#include <QPointer>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "QV_News_Notice/Controller/News_Notice_BaseViewController.h"
#include "QV_News_Notice/News_NoticeRecords.h"
#include "platform/services/ShareClients.h"
#include "platform/ui/WebView.h"
#include "util/Views/SharePanel.h"

class News_Notice_DetailViewController : public News_Notice_BaseViewController,
                                         public platform::ui::WebViewDelegate,
                                         public shareDelegate {
  Q_OBJECT
 public:
  static constexpr const char* kStoryboard = "Detail";
  static constexpr const char* kIdentifier = "News_Notice_DetailViewController";
  static constexpr const char* kFailureHtml = "请您稍后刷新重试！";
  // A WeChat thumbnail larger than this is redrawn at 100 x 100.
  static constexpr std::size_t kMaxThumbnailBytes = 32760;
  static constexpr std::chrono::seconds kLoadTimeout{60};

  News_Notice_DetailViewController();
  ~News_Notice_DetailViewController() override;

  void setUrl(std::string url) { url_ = std::move(url); }
  const std::string& url() const { return url_; }

  void setNews(const News_Notice_newVO& news, const QImage& image);
  void setTop(const News_TopLineInfo& headline, const QImage& image);
  void setNotice(const News_Notice_NoticeVO& notice, const QImage& image);

  const std::optional<platform::services::WeChatWebPageMessage>& WXmessage() const { return wx_; }
  const std::optional<platform::services::WeiboMessage>& WBmessage() const { return wb_; }
  const std::optional<platform::services::QQNewsMessage>& QQmessage() const { return qq_; }

  // The share control's action: presents the share panel.
  void navigationBar();
  std::shared_ptr<SharePanelViewController> shareController() const { return shareController_; }
  void shareButtnClickWithType(int type) override;

  // The picture redrawn into 100 x 100 (null for null).
  static QImage compressImage(const QImage& image);
  // JPEG data at full quality; empty for a null picture.
  static std::string getImageDataWithImage(const QImage& image);
  // The thumbnail data of a WeChat message: the picture's own data unless it
  // is larger than kMaxThumbnailBytes, then the data of its 100 x 100 redraw.
  static std::string thumbnailData(const QImage& image);
  static std::string thumbnailData(std::string data, const QImage& image);

  platform::ui::WebView* webView() const { return webView_; }
  // Loads ended (finished or failed), and whether the failure text is shown.
  int finishedLoads() const { return finishedLoads_; }
  bool isFailureShown() const { return failureShown_; }

  // WebViewDelegate
  void webViewDidStartLoad(platform::ui::WebView&) override;
  void webViewDidFinishLoad(platform::ui::WebView&) override;
  void didFailLoad(platform::ui::WebView&, const platform::ui::WebError& error) override;

 protected:
  void viewDidLoad() override;

 private:
  struct Record {
    std::string link;
    std::string title;
    std::string description;
    std::string messageExt;
  };
  void prepareMessages(const Record& record, const QImage& image);
  void noAppAlertView(const QString& text);

  std::string url_;
  std::optional<platform::services::WeChatWebPageMessage> wx_;
  std::optional<platform::services::WeiboMessage> wb_;
  std::optional<platform::services::QQNewsMessage> qq_;
  std::shared_ptr<SharePanelViewController> shareController_;
  QPointer<platform::ui::WebView> webView_;
  bool failureShown_ = false;
  int finishedLoads_ = 0;
};
