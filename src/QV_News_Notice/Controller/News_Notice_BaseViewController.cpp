/*
 * Dresses the news module's screens and asks the server for its name when the zone on the bar is
 * tapped. A screen's viewDidLoad lays the background under its views; setLogoTitle then picks the
 * bar, fills in the title and hands that bar to zoneOn, which finds or makes the zone. A tap goes
 * from the main thread to a global queue, where the request blocks, and returns to the main queue
 * twice: with the name for the toast, and later to enable the zone again. Bar, screen and zone can
 * be destroyed meanwhile, so they are held through QPointer.
 */
#include "QV_News_Notice/Controller/News_Notice_BaseViewController.h"

#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <stop_token>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_News_Notice/News_NoticeMemoryData.h"
#include "QV_News_Notice/Utils/News_NoticeTools.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/VelkThread.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiTypes.h"
#include "util/Views/ServerName.h"

namespace {

// The module's background, drawn: a soft light grey.
class News_NoticeBackgroundView final : public QWidget {
 public:
  explicit News_NoticeBackgroundView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("newsNoticeBackground"));
    // The widget covers the whole screen, so mouse events must pass as if it were not there.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(244, 245, 247));
    // A faint band under the bar, so the content does not start flat.
    QLinearGradient shade(0, 0, 0, 24);
    // Alpha 18 of 255 is about 7% black, fading out at y = 24; a shorter rectangle below would cut
    // the fade off at a visible edge.
    shade.setColorAt(0, QColor(0, 0, 0, 18));
    shade.setColorAt(1, QColor(0, 0, 0, 0));
    painter.fillRect(QRect(0, 0, width(), 24), shade);
  }
};

// Where the zone sits on a bar whose 44-point part starts at `barTop`: centred
// on that part, 10 points up.
QRect serverNameZoneFrame(const QWidget* bar, int barTop) {
  const QSize size = News_Notice_ServerNameZone::kZoneSize;
  // With barTop 20 the centre is 20 + 22 - 10 = 32, so the 20-point zone spans 22 to 42; on a bar
  // 320 wide it starts at x = 160 - 60 = 100.
  const int centreY = barTop + platform::ui::Screen::kNavigationBarHeight / 2 - 10;
  return QRect(bar->width() / 2 - size.width() / 2, centreY - size.height() / 2, size.width(), size.height());
}

}  // namespace

// ---- the server-name zone ----

News_Notice_ServerNameZone::News_Notice_ServerNameZone(QWidget* bar) : QWidget(bar) {
  // zoneOn searches by this name; without it each call would stack another zone.
  setObjectName(kObjectName);
  setAttribute(Qt::WA_TranslucentBackground);
  resize(kZoneSize);
}

// Gives null for a null bar. A zone that is reused keeps its disabled state, so a screen taking it
// over during the rest has to wait as well, and a reply still under way is shown over the new
// screen.
News_Notice_ServerNameZone* News_Notice_ServerNameZone::zoneOn(QWidget* bar, QWidget* screenView) {
  if (!bar) return nullptr;
  auto* zone = bar->findChild<News_Notice_ServerNameZone*>(kObjectName, Qt::FindDirectChildrenOnly);
  if (!zone) zone = new News_Notice_ServerNameZone(bar);
  zone->screenView_ = screenView;
  zone->setGeometry(serverNameZoneFrame(bar, platform::ui::Screen::kStatusBarHeight));
  zone->show();
  // Raised on each call, because widgets added to the bar since the last one would lie above the
  // zone and take its taps.
  zone->raise();
  return zone;
}

void News_Notice_ServerNameZone::mouseReleaseEvent(QMouseEvent* event) {
  // Qt sends the release to the widget that was pressed even if the pointer has left it, so
  // sliding off the zone cancels the tap.
  if (rect().contains(event->position().toPoint())) tap();
}

void News_Notice_ServerNameZone::tap() {
  // Qt gives a disabled widget no mouse events, but showServerName calls this method directly, so
  // the state is tested here too.
  if (!isEnabled()) return;
  setEnabled(false);
  auto state = News_NoticeMemoryData::GetInstance();
  auto channel = state->httpTrade();
  // Copied before the work is queued, so the worker sends the identity that was current at the
  // tap.
  const News_NoticeUserInfo user = state->userInfo();
  auto clock = platform::Clock::defaultClock();
  // Tested only in the blocks on the main queue, where widgets live; a test on the worker could
  // pass just before the zone is deleted.
  QPointer<News_Notice_ServerNameZone> zone(this);
  platform::dispatch::globalQueue().async([zone, channel, user, clock] {
    if (channel) {
      auto request = std::make_shared<News_Notice_ServerNameRequestVO>();
      request->pinsCode = user.pinsCode;
      request->sessionID = user.sessionID;
      const auto reply = channel->sendSynchronousRequestVO(request);
      const auto* answer = dynamic_cast<const News_Notice_ServerNameResponseVO*>(reply.get());
      // The order matters: a missing reply is caught first, so the next branch may call
      // reply->description(). A reply of another type, or one without a result, reaches the last
      // branch with an empty name.
      if (!reply || reply->error()) {
        VLOG_ERROR("查询服务器名称出错：%s", reply ? reply->description().c_str() : "(null)");
      } else if (answer && answer->result && answer->result->retCode() != 0) {
        VLOG_ERROR("查询服务器名称出错:%s", reply->description().c_str());
      } else {
        const QString name = QString::fromStdString(
            answer && answer->result ? answer->result->server.value_or(std::string()) : std::string());
        platform::dispatch::mainQueue().async([zone, name] {
          if (zone && zone->screenView()) ServerName::showServerName(name, zone->screenView());
        });
      }
    } else {
      VLOG_ERROR("查询服务器名称出错：%s", "no channel");
    }
    // Counted from the end of the request, not from the tap: a reply after 2 seconds enables the
    // zone 5 seconds after the tap. A default stop_token can never be stopped, so the wait runs in
    // full, on the worker.
    clock->sleepUntil(clock->now() + kRestAfterReply, std::stop_token());
    platform::dispatch::mainQueue().async([zone] {
      if (zone) zone->setEnabled(true);
    });
  });
}

// ---- the base screen ----

News_Notice_BaseViewController::News_Notice_BaseViewController() = default;
News_Notice_BaseViewController::~News_Notice_BaseViewController() = default;

QString News_Notice_BaseViewController::bundleText(std::string_view key) { return News_NoticeTools::bundleText(key); }

void News_Notice_BaseViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  auto* background = new News_NoticeBackgroundView(view());
  background->setGeometry(0, 0, platform::ui::Screen::width(), platform::ui::Screen::height());
  // Puts it under children that already exist; later ones stack above by default, so a derived
  // viewDidLoad may add views before or after calling this.
  background->lower();
  background->show();
}

void News_Notice_BaseViewController::setLogoTitle(const QString& title) {
  setTitle(title);
  QWidget* bar = nullptr;
  int barTop = platform::ui::Screen::kStatusBarHeight;
  if (auto* navigation = navigationController()) {
    platform::ui::NavigationBar* navigationBar = navigation->navigationBar();
    navigationBar->setBarTintColor(kBarColour);
    navigationBar->setTitleColor(Qt::white);
    navigationBar->setTintColor(Qt::white);
    // The title as a view of the item, so it keeps its white text whatever
    // the bar does with its own title label.
    auto* label = new QLabel(title);
    label->setObjectName(QStringLiteral("newsNoticeTitle"));
    label->setFont(platform::ui::systemFont(17));
    label->setAlignment(Qt::AlignCenter);
    QPalette text = label->palette();
    text.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(text);
    label->adjustSize();
    navigationItem().setTitleView(label);
    bar = navigationBar;
  } else {
    // No navigation controller: a bar of the screen's own.
    if (!ownBar_) {
      // Made once and then reused; ownBar_ turns null if the bar is destroyed, and the next call
      // builds another.
      auto* own = new QWidget(view());
      own->setObjectName(QStringLiteral("newsNoticeOwnBar"));
      // A plain child widget does not paint its palette's background without this, and the bar's
      // colour would not show.
      own->setAutoFillBackground(true);
      QPalette palette = own->palette();
      palette.setColor(QPalette::Window, kBarColour);
      own->setPalette(palette);
      auto* label = new QLabel(own);
      label->setObjectName(QStringLiteral("navigationTitle"));
      label->setAlignment(Qt::AlignCenter);
      QFont font = platform::ui::boldSystemFont(17);
      label->setFont(font);
      QPalette text = label->palette();
      text.setColor(QPalette::WindowText, Qt::white);
      label->setPalette(text);
      ownBar_ = own;
    }
    // Set on every call, so a reused bar takes the current screen width.
    ownBar_->setGeometry(0, 0, platform::ui::Screen::width(), kOwnBarHeight);
    if (auto* label = ownBar_->findChild<QLabel*>(QStringLiteral("navigationTitle")))
      label->setGeometry(0, barTop, ownBar_->width(), platform::ui::Screen::kNavigationBarHeight);
    if (auto* label = ownBar_->findChild<QLabel*>(QStringLiteral("navigationTitle"))) label->setText(title);
    ownBar_->show();
    ownBar_->raise();
    bar = ownBar_;
  }
  // Comes last, so that the zone is raised over the title of the screen's own bar.
  serverNameView_ = News_Notice_ServerNameZone::zoneOn(bar, view());
}

void News_Notice_BaseViewController::showServerName() {
  // Null until setLogoTitle has run, and again once the bar and its zone are gone.
  if (serverNameView_) serverNameView_->tap();
}

void News_Notice_BaseViewController::showActivityIndicatorView() { form_.showActivityIndicator(view()); }

void News_Notice_BaseViewController::hideActivityIndicatorView() { form_.hideActivityIndicator(); }
