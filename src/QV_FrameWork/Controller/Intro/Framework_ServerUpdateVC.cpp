/*
 * Shows a maintenance web page below a title bar of its own, with an exit button lying over the
 * lower end of the page. loadView builds the views and layout places them, once at creation and
 * again whenever the root view is resized. viewDidLoad then fills in texts and pictures, connects
 * the button and the web view, and loads the page if its address passes the scheme check. The web
 * view's callbacks only switch the busy indicator and log, so the state of the page does not
 * affect the button.
 */
#include "QV_FrameWork/Controller/Intro/Framework_ServerUpdateVC.h"

#include <QEvent>
#include <QUrl>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_FrameWork/Utils/Framework_SystemTools.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Images.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiTypes.h"

namespace {

constexpr int kButtonWidth = 200;
constexpr int kButtonHeight = 40;
constexpr int kButtonBottomMargin = 40;
const QColor kBarColor(0x1a, 0x5f, 0xb4);

// The root view: lays out its parts whenever its size changes.
class ServerUpdateView final : public QWidget {
 public:
  explicit ServerUpdateView(std::function<void()> relayout) : relayout_(std::move(relayout)) {}

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    if (relayout_) relayout_();
  }

 private:
  std::function<void()> relayout_;
};

}  // namespace

void Framework_ServerUpdateVC::loadView() {
  auto* root = new ServerUpdateView([this] { layout(); });
  root->setAutoFillBackground(true);
  QPalette palette = root->palette();
  palette.setColor(QPalette::Window, Qt::white);
  root->setPalette(palette);
  root->resize(platform::ui::Screen::bounds().size());

  auto* bar = new platform::ui::View(root);
  bar->setObjectName("serverUpdateNavigationBar");
  bar->setBackgroundColor(kBarColor);
  auto* title = new platform::ui::Label(bar);
  title->setObjectName("navigationTitle");
  title->setTextColor(Qt::white);
  title->setFont(platform::ui::systemFont(18));
  title->setTextAlignment(Qt::AlignHCenter);
  navigationBar_ = bar;

  webView_ = new platform::ui::WebView(root);
  webView_->setObjectName("serverUpdateWebView");

  button_ = new platform::ui::Button(root, platform::ui::Button::Type::Custom);
  button_->setObjectName("exitAppButton");
  button_->setTitle(platform::ui::Bundle::main().text("serverUpdate_exit"));
  setView(root);
  // The root got its size before its children existed, so they are placed once here instead of
  // waiting for the next resize.
  layout();
}

void Framework_ServerUpdateVC::layout() {
  QWidget* root = viewIfLoaded();
  // A resize can arrive while the view is still being built or after a part was destroyed; the
  // QPointer members are null then and nothing is placed.
  if (!root || !navigationBar_ || !webView_ || !button_) return;
  const int width = root->width();
  const int height = root->height();
  const int barHeight = platform::ui::Screen::kStatusBarHeight + platform::ui::Screen::kNavigationBarHeight;
  navigationBar_->setGeometry(0, 0, width, barHeight);
  if (auto* title = navigationBar_->findChild<QWidget*>("navigationTitle"))
    title->setGeometry(0, platform::ui::Screen::kStatusBarHeight, width, platform::ui::Screen::kNavigationBarHeight);
  webView_->setGeometry(0, barHeight, width, std::max(0, height - barHeight));
  // Centred across and kept 40 above the bottom edge: in a 320 x 480 root the button starts at x =
  // (320 - 200) / 2 = 60 and y = 480 - 40 - 40 = 400.
  button_->setGeometry((width - kButtonWidth) / 2, height - kButtonBottomMargin - kButtonHeight, kButtonWidth,
                       kButtonHeight);
}

void Framework_ServerUpdateVC::viewDidLoad() {
  Framework_BaseViewController::viewDidLoad();
  const platform::ui::Bundle bundle = platform::ui::Bundle::main();
  const QString productName = bundle.text("productName");
  setNavigationItemTitle(productName);
  if (auto* title = navigationBar_->findChild<platform::ui::Label*>("navigationTitle")) title->setText(productName);

  button_->setBackgroundImage(platform::ui::Image::fromFile(bundle.path() / "ServerUpdate"));
  button_->setTitleFont(platform::ui::systemFont(14));
  button_->addAction([this](platform::ui::Button&) { exitAppBtnClick(); });
  // The web view reaches down to the bottom edge, so the button overlaps it and must stay on top
  // to receive taps.
  button_->raise();

  // The delegate is set before the load starts, so the first start callback already reaches this
  // object and shows the busy indicator.
  webView_->setDelegate(this);
  // Only a web address is opened; a missing or other address leaves the page empty.
  if (url_) {
    const QUrl url(QString::fromStdString(*url_));
    // QUrl stores the scheme in lower case, so an address written with "HTTPS" passes this
    // comparison too.
    if (url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")))
      webView_->loadUrl(url);
  }
}

void Framework_ServerUpdateVC::exitAppBtnClick() {
  if (button_) button_->hide();
  if (navigationBar_) navigationBar_->hide();
  Framework_SystemTools::exitApplicationWithAnimation(view());
}

bool Framework_ServerUpdateVC::isActivityIndicatorShown() const {
  return activityIndicatorView() && activityIndicatorView()->isAnimating();
}

void Framework_ServerUpdateVC::webViewDidStartLoad(platform::ui::WebView&) { showActivityIndicatorView(); }

void Framework_ServerUpdateVC::webViewDidFinishLoad(platform::ui::WebView&) {
  hideActivityIndicatorView();
  VLOG_INFO("maintenance page loaded");
}

// A page that cannot be loaded stays empty; the exit button must stay usable.
void Framework_ServerUpdateVC::didFailLoad(platform::ui::WebView&, const platform::ui::WebError& error) {
  // The start callback showed the indicator; without this call it would keep turning after a
  // failed load.
  hideActivityIndicatorView();
  VLOG_WARN("maintenance page not loaded: %d %s", error.code, error.message.toStdString().c_str());
}
