/*
 * Shows in-app banners one at a time from a queue whose front is the banner on screen. Adding a
 * banner shows it at once if none is showing; otherwise it waits hidden. Showing and hiding move
 * the widget in one step, and the injected clock then holds back the next stage for the slide
 * time. Two flags keep the stages apart: showing_ stays set until the front banner has been
 * removed, and hiding_ blocks a second removal meanwhile. Everything runs on the main thread
 * without locks.
 */
#include "QV_FrameWork/Controller/Banner/Framework_NotificationManager.h"

#include <QFont>
#include <QMouseEvent>
#include <QTextDocument>
#include <cmath>
#include <mutex>

#include "platform/ui/Bundle.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/Window.h"

namespace {

class MainQueueClock final : public Framework_BannerClock {
 public:
  std::shared_ptr<platform::dispatch::Cancellable> after(std::chrono::milliseconds delay,
                                                         std::function<void()> task) override {
    return platform::dispatch::after(delay, std::move(task));
  }
};

// Takes the bundle's text for the key, or the given fallback when the bundle has none, so the
// button does not lose its title.
QString bundleText(const char* key, const char* fallback) {
  return QString::fromStdString(platform::ui::Bundle::main().localizedString(key).value_or(fallback));
}

// Least vertical travel, in the widget's coordinates, that counts as a swipe; shorter drags are
// ignored.
constexpr int kSwipeDistance = 20;

}  // namespace

std::shared_ptr<Framework_BannerClock> Framework_BannerClock::mainQueueClock() {
  return std::make_shared<MainQueueClock>();
}

// ---- banner view ----

Framework_NotificationView::Framework_NotificationView(const QString& title, const QString& message, int width,
                                                       QWidget* parent)
    : QWidget(parent) {
  // Lets the window show through the banner, which the bar's alpha of 230 out of 255 relies on.
  setAttribute(Qt::WA_TranslucentBackground);

  // Created first, so it is lowest in the stacking order and the parts made after it draw on top.
  bar_ = new platform::ui::View(this);
  // Nothing blurs the screen behind it here: dark enough that the texts
  // under the banner do not read through its own.
  bar_->setBackgroundColor(QColor(0, 0, 0, 230));

  title_ = new platform::ui::Label(title, this);
  title_->setObjectName("notificationTitle");
  // Sizes in points, as every screen's (a Qt point size would draw a third larger).
  QFont titleFont = platform::ui::fontNamed("Helvetica", 15);
  titleFont.setBold(true);
  title_->setFont(titleFont);
  title_->setTextAlignment(Qt::AlignHCenter);
  title_->setTextColor(Qt::white);

  detail_ = new platform::ui::Button(this, platform::ui::Button::Type::Custom);
  detail_->setObjectName("notificationDetail");
  detail_->setTitle(bundleText("notification_detail", "详情"));
  // The title for the selected state: detailButtonPressed only has to select the button for the
  // wording to change.
  detail_->setTitle(bundleText("notification_close", "关闭"), platform::ui::ControlState::Selected);
  detail_->setTitleFont(platform::ui::fontNamed("Helvetica", 14));
  detail_->setTitleColor(Qt::white);

  message_ = new QPlainTextEdit(this);
  message_->setObjectName("notificationMessage");
  message_->setPlainText(message);
  message_->setReadOnly(true);
  message_->setTextInteractionFlags(Qt::NoTextInteraction);
  message_->setFrameShape(QFrame::NoFrame);
  message_->document()->setDocumentMargin(3);  // 3 points above and below
  message_->setFont(platform::ui::systemFont(12));
  message_->setStyleSheet("QPlainTextEdit { background: transparent; color: white; }");
  // Touches go to the banner (swipes) until it is expanded; so does scrolling
  // (no scroll bar over the text meanwhile).
  message_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
  message_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  message_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // the text wraps

  separator_ = new platform::ui::View(this);
  separator_->setBackgroundColor(QColor(255, 255, 255, 128));

  handle_ = new platform::ui::View(this);
  handle_->setBackgroundColor(QColor(211, 211, 211, 128));
  handle_->setCornerRadius(3);

  // Starts exactly one banner height above the host's top edge, at y = -90, so that
  // showNotificationView brings it to 0 by adding its height. The parts are then placed by hand,
  // because a widget not yet shown gets no resize event.
  setGeometry(0, -kHeight, width, kHeight);
  layoutSubviews();
}

void Framework_NotificationView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutSubviews();
}

void Framework_NotificationView::layoutSubviews() {
  const int w = width();
  const int h = height();
  // Zero at the normal height of 90. At a height of 450 it is 360: the message grows from 37 to
  // 397, and the separator moves from 76 to 436, still touching the message's lower edge (39 +
  // 397). Title and button stay where they are.
  const int grow = h - kHeight;  // the growing parts follow the banner's height
  bar_->setGeometry(0, 0, w, h);
  title_->setGeometry(45, 19, w - 90, 20);
  detail_->setGeometry(w - 45, 19, 40, 20);
  message_->setGeometry(10, 39, w - 20, 37 + grow);
  separator_->setGeometry(0, 76 + grow, w, 1);
  handle_->setGeometry(w / 2 - 12, 80 + grow, 24, 6);
}

void Framework_NotificationView::mousePressEvent(QMouseEvent* event) {
  pressY_ = event->position().y();
  // Accepting the event keeps it from passing on to the parent widget, so a drag on the banner
  // does not act on the screen beneath it.
  event->accept();
}

void Framework_NotificationView::mouseReleaseEvent(QMouseEvent* event) {
  const double dy = event->position().y() - pressY_;
  // A negative distance means upwards. Pressing at 60 and releasing at 35 gives -25 and calls
  // onSwipe(true); a release at 45 gives -15 and does nothing.
  if (std::abs(dy) >= kSwipeDistance && onSwipe) onSwipe(dy < 0);
  event->accept();
}

// ---- manager ----

Framework_NotificationManager& Framework_NotificationManager::GetInstance() {
  // Created on first use and never deleted, so its destructor does not run at process exit. The
  // host function asks for the key window per banner, not once.
  static Framework_NotificationManager* instance = [] {
    return new Framework_NotificationManager(Framework_BannerClock::mainQueueClock(), []() -> QWidget* {
      auto* window = platform::ui::Window::key();
      return window ? window->widget() : nullptr;
    });
  }();
  return *instance;
}

void Framework_NotificationManager::notificationWithTitle(const QString& title, const QString& message) {
  GetInstance().addNotificationViewWithTitle(title, message);
}

Framework_NotificationManager::Framework_NotificationManager(std::shared_ptr<Framework_BannerClock> clock,
                                                             std::function<QWidget*()> host)
    : clock_(std::move(clock)), host_(std::move(host)) {}

Framework_NotificationManager::~Framework_NotificationManager() {
  // Both timers capture this, so they are cancelled before the members go. The banners' button and
  // swipe handlers capture it too, which is why the banners are deleted here; entries already null
  // are harmless to delete.
  cancelPendingHide();
  if (pendingSlide_) pendingSlide_->cancel();
  for (auto& banner : queue_) delete banner.data();
}

void Framework_NotificationManager::addNotificationViewWithTitle(const QString& title, const QString& message) {
  QWidget* host = host_ ? host_() : nullptr;
  if (!host) return;
  auto* banner = new Framework_NotificationView(title, message, host->width(), host);
  // Above the window until it slides in: hidden meanwhile.
  banner->hide();
  detailButton_ = banner->detailButton();
  banner->detailButton()->addAction([this](platform::ui::Button& button) { detailButtonPressed(button); });
  banner->onSwipe = [this](bool up) { handelSwipeGR(up); };
  queue_.emplace_back(banner);
  // The flag is still set while the previous banner is on its way out, so a banner added then
  // waits and is shown by the removal step.
  if (!showing_) showNotificationView(banner);
}

void Framework_NotificationManager::showNotificationView(Framework_NotificationView* banner) {
  if (!banner) return;
  showing_ = true;
  // From -90 to 0 for a new banner. The stay is timed only after the slide time, so an untouched
  // banner starts to leave 500 + 7000 = 7500 ms after this call.
  banner->move(banner->x(), banner->y() + banner->height());
  banner->show();
  banner->raise();
  // The banner is a child of the host and can be deleted with it before the timer fires; the weak
  // pointer then reads null instead of dangling.
  QPointer<Framework_NotificationView> guard(banner);
  pendingSlide_ = clock_->after(kSlideDuration, [this, guard] {
    pendingSlide_.reset();
    // An expanded banner stays until the user closes it.
    if (!guard || guard->detailButton()->isSelected()) return;
    cancelPendingHide();
    pendingHide_ = clock_->after(kShowDuration, [this] {
      pendingHide_.reset();
      hideCurrentNotification();
    });
  });
}

void Framework_NotificationManager::hideCurrentNotification() {
  // Without the hiding_ test, a swipe during the slide-out would schedule a second removal, which
  // would take the next banner from the queue.
  if (queue_.empty() || hiding_) return;
  Framework_NotificationView* banner = queue_.front();
  cancelPendingHide();
  // A banner closed while it slides in no longer waits for its 7 seconds.
  if (pendingSlide_) {
    pendingSlide_->cancel();
    pendingSlide_.reset();
  }
  hiding_ = true;
  if (banner) {
    banner->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // Uses the current height, so an expanded banner also ends fully above the window: 450 high,
    // it goes from 0 to -450.
    banner->move(banner->x(), banner->y() - banner->height());
    banner->hide();  // above the window again
  }
  // Deletion waits for the timer, which also lets a press on the banner's own button finish before
  // that button is destroyed. The handle is shared with the slide-in, as the two never run
  // together.
  pendingSlide_ = clock_->after(kSlideDuration, [this] {
    pendingSlide_.reset();
    hiding_ = false;
    if (queue_.empty()) return;
    delete queue_.front().data();
    queue_.pop_front();
    // Cleared before the next banner is looked for: if the queue is empty, the next one added
    // shows at once. Entries whose widget has already been deleted are skipped.
    showing_ = false;
    while (!queue_.empty() && !queue_.front()) queue_.pop_front();
    if (!queue_.empty()) showNotificationView(queue_.front());
  });
}

void Framework_NotificationManager::detailButtonPressed(platform::ui::Button& button) {
  if (!button.isSelected()) {
    // Stops the stay timer if it is running. If the press comes during the slide-in, no such timer
    // exists yet, and it is the selected state set next that keeps the slide-in step from starting
    // one.
    cancelPendingHide();
    button.setSelected(true);
    Framework_NotificationView* banner = currentNotification();
    if (!banner || hiding_) return;
    banner->messageView()->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    banner->messageView()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Slightly more than half the screen: a height of 800 gives 440 + 10 = 450. The result is
    // rounded to whole units for the resize.
    const double expanded = platform::ui::Screen::height() * 0.55 + 10;
    banner->resize(banner->width(), static_cast<int>(std::lround(expanded)));
    banner->layoutSubviews();  // a hidden window sends no resize event
  } else {
    // The second press closes. The button is disabled first, so it takes no further clicks while
    // the banner leaves.
    button.setEnabled(false);
    hideCurrentNotification();
  }
}

void Framework_NotificationManager::handelSwipeGR(bool up) {
  cancelPendingHide();
  if (up) {
    hideCurrentNotification();
  } else if (detailButton_) {
    detailButtonPressed(*detailButton_);
  }
}

// Clears the handle as well as cancelling it, so a null pendingHide_ means no stay timer is
// waiting; calling this with none is harmless.
void Framework_NotificationManager::cancelPendingHide() {
  if (pendingHide_) {
    pendingHide_->cancel();
    pendingHide_.reset();
  }
}
