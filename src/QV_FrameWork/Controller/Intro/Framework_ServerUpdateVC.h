#pragma once

// The maintenance screen that replaces the welcome screen while the start-up
// service announces maintenance: the maintenance web page under a title bar,
// and an exit button, the only way on. Main thread.
// The screen is the window's root, so it draws its own title bar.

#include <QPointer>
#include <optional>
#include <string>

#include "platform/ui/BusyIndicator.h"  // complete type for the base screen's QPointer members
#include "QV_FrameWork/Controller/Base/Framework_BaseViewController.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WebView.h"

class Framework_ServerUpdateVC final : public Framework_BaseViewController, public platform::ui::WebViewDelegate {
  Q_OBJECT

 public:
  // The maintenance page; set before the view loads. Only http and https
  // addresses are loaded; anything else leaves the page empty.
  const std::optional<std::string>& URL() const { return url_; }
  void setURL(std::optional<std::string> url) { url_ = std::move(url); }

  platform::ui::WebView* webView() const { return webView_; }
  platform::ui::Button* button() const { return button_; }    // object name "exitAppButton"
  QWidget* navigationBar() const { return navigationBar_; }   // object name "serverUpdateNavigationBar"
  // Whether the busy indicator shows (a page is loading).
  bool isActivityIndicatorShown() const;

  // Hides the button and the title bar, then ends the application with the
  // window's closing animation.
  void exitAppBtnClick();

  bool shouldStartLoad(platform::ui::WebView&, const platform::ui::NavigationRequest&) override { return true; }
  void webViewDidStartLoad(platform::ui::WebView&) override;
  void webViewDidFinishLoad(platform::ui::WebView&) override;
  void didFailLoad(platform::ui::WebView&, const platform::ui::WebError&) override;

 protected:
  void loadView() override;
  void viewDidLoad() override;

 private:
  void layout();

  std::optional<std::string> url_;
  QPointer<platform::ui::WebView> webView_;
  QPointer<platform::ui::Button> button_;
  QPointer<QWidget> navigationBar_;
};
