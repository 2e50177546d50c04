/*
 * Builds a bottom sheet of channel buttons over a dimmed full-screen view and runs its opening and
 * closing. The sheet's place depends on bottom_, which slideTo() animates; each step, each resize
 * and each rebuilt button row goes through layoutSheet(). viewWillAppear() resets bottom_ and
 * closing_, viewDidAppear() slides the sheet up, and dismiss() sets closing_, slides it down and
 * then dismisses the controller. A channel tap reports to the delegate, at once or through a
 * scheduled call, and then takes the same closing path.
 */
#include "util/Views/SharePanel.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "platform/foundation/Dispatch.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiTypes.h"

using platform::ui::Bundle;
using platform::ui::systemFont;

namespace {

constexpr int kShareTitleHeight = 40;
constexpr int kShareCancelHeight = 44;
constexpr int kShareIconSide = 48;
constexpr QColor kShareSheetColour{247, 247, 247};
constexpr QColor kShareDimColour{0, 0, 0, 102};  // black at alpha 0.4

// Both strings point to literals, so copies of the struct may keep the bare pointers.
struct ShareChannelLook {
  const char* titleKey;
  const char* glyph;  // drawn in the icon's circle
  QColor colour;
};

// The switch has no default, so a compiler that checks enum switches can point out a channel
// without a look. A value outside the enum gets the grey look with no title and no glyph.
ShareChannelLook shareChannelLook(ShareChannel channel) {
  switch (channel) {
    case ShareChannel::WeChatFriend:
      return {"shareWeChatFriend", "微", QColor(7, 193, 96)};
    case ShareChannel::WeChatMoments:
      return {"shareWeChatMoments", "圈", QColor(34, 172, 56)};
    case ShareChannel::Weibo:
      return {"shareWeibo", "博", QColor(230, 22, 45)};
    case ShareChannel::QQFriend:
      return {"shareQQFriend", "Q", QColor(18, 150, 219)};
    case ShareChannel::QQZone:
      return {"shareQQZone", "空", QColor(250, 180, 0)};
  }
  return {"", "", Qt::gray};
}

QString shareText(const char* key) { return Bundle::main().text(key); }

// A channel: a round coloured icon with its glyph over the channel's name.
// It takes the keyboard focus (Tab), and Space presses it.
class ShareChannelButton final : public QAbstractButton {
 public:
  ShareChannelButton(ShareChannel channel, QWidget* parent) : QAbstractButton(parent), look_(shareChannelLook(channel)) {
    setText(shareText(look_.titleKey));
    // channelButton() finds a button by this name, so both places must build it the same way.
    setObjectName(QStringLiteral("shareChannel%1").arg(static_cast<int>(channel)));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // With five channels on a 375-point screen a button is 75 wide and the icon starts at x =
    // 13.5. It covers y 14 to 62 and the name 68 to 86, inside a row that is 180 - 40 - 44 = 96
    // high.
    const QRectF icon((width() - kShareIconSide) / 2.0, 14, kShareIconSide, kShareIconSide);
    QColor fill = look_.colour;
    if (isDown()) fill = fill.darker(120);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(icon);
    painter.setPen(Qt::white);
    painter.setFont(systemFont(20));
    painter.drawText(icon, Qt::AlignCenter, QString::fromUtf8(look_.glyph));
    painter.setPen(QColor(80, 80, 80));
    painter.setFont(systemFont(12));
    painter.drawText(QRectF(0, icon.bottom() + 6, width(), 18), Qt::AlignHCenter | Qt::AlignTop, text());
    if (hasFocus()) {
      // The focus ring runs 3 points outside the icon, down to y = 65, and so stays clear of the
      // name at 68.
      painter.setPen(QPen(look_.colour, 1.5));
      painter.setBrush(Qt::NoBrush);
      painter.drawEllipse(icon.adjusted(-3, -3, 3, 3));
    }
  }

 private:
  ShareChannelLook look_;
};

// The cancel row at the foot of the sheet.
class ShareCancelButton final : public QAbstractButton {
 public:
  explicit ShareCancelButton(QWidget* parent) : QAbstractButton(parent) {
    setText(shareText("cancelButtonTitile"));
    setObjectName(QStringLiteral("shareCancel"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), isDown() ? QColor(230, 230, 230) : QColor(Qt::white));
    painter.fillRect(QRectF(0, 0, width(), 0.5), QColor(210, 210, 210));
    painter.setPen(hasFocus() ? QColor(235, 37, 33) : QColor(51, 51, 51));
    painter.setFont(systemFont(16));
    painter.drawText(rect(), Qt::AlignCenter, text());
  }
};

}  // namespace

// The panel's full-screen view: the dimmed page around the sheet; a press
// outside the sheet closes the panel, and so does Escape.
class SharePanelViewController::Root final : public QWidget {
 public:
  explicit Root(SharePanelViewController& owner) : owner_(owner) {
    setObjectName(QStringLiteral("sharePanel"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), kShareDimColour);
  }
  // Presses on the plain parts of the sheet arrive here too, because Qt hands a press that a child
  // ignores to its parent. That is why rootPressed() compares the position with the sheet's frame.
  void mousePressEvent(QMouseEvent* event) override { owner_.rootPressed(event->position()); }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape) owner_.dismiss();
    else QWidget::keyPressEvent(event);
  }
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    // The sheet hangs from the view's bottom edge, so a new height moves it.
    owner_.layoutSheet();
  }

 private:
  SharePanelViewController& owner_;
};

SharePanelViewController::SharePanelViewController()
    : channels_{ShareChannel::WeChatFriend, ShareChannel::WeChatMoments, ShareChannel::Weibo, ShareChannel::QQFriend,
                ShareChannel::QQZone} {
  setModalPresentationStyle(platform::ui::ModalPresentationStyle::OverFullScreen);
  slide_.setDuration(static_cast<int>(kSlideDuration.count()));
  slide_.setEasingCurve(QEasingCurve::OutCubic);
  // Each animation step stores the offset before the layout reads it, so bottom_ is where the
  // sheet stands even in mid-slide.
  connect(&slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    bottom_ = value.toDouble();
    layoutSheet();
  });
}

SharePanelViewController::~SharePanelViewController() = default;

void SharePanelViewController::setChannels(std::vector<ShareChannel> channels) {
  channels_ = std::move(channels);
  // Before the view is loaded only the list is kept, and loadView() builds the buttons from it.
  if (isViewLoaded()) buildButtons();
}

std::chrono::milliseconds SharePanelViewController::delegateDelay(ShareChannel channel) const {
  const auto found = delays_.find(channel);
  // A stored delay of 0 is an entry like others and stays 0; only a channel without an entry gets
  // the default.
  return found == delays_.end() ? kDefaultDelegateDelay : found->second;
}

QAbstractButton* SharePanelViewController::channelButton(ShareChannel channel) const {
  const QString name = QStringLiteral("shareChannel%1").arg(static_cast<int>(channel));
  // The result is null for a channel that is not shown, and for each channel until the view is
  // loaded.
  for (QAbstractButton* button : buttons_)
    if (button->objectName() == name) return button;
  return nullptr;
}

void SharePanelViewController::presentOver(platform::ui::ViewController& owner) {
  setModalPresentationStyle(platform::ui::ModalPresentationStyle::OverFullScreen);
  setModalBackground(platform::ui::ModalBackground::Clear);
  // Presented without animation because viewDidAppear() runs the panel's own slide. The panel must
  // be held by a shared_ptr, or shared_from_this() throws.
  owner.presentViewController(std::static_pointer_cast<ViewController>(shared_from_this()), false);
}

void SharePanelViewController::loadView() {
  auto* root = new Root(*this);
  sheet_ = new QWidget(root);
  sheet_->setObjectName(kSheetName);
  sheet_->setAutoFillBackground(true);
  QPalette palette = sheet_->palette();
  palette.setColor(QPalette::Window, kShareSheetColour);
  sheet_->setPalette(palette);
  auto* title = new QLabel(shareText("shareTo"), sheet_);
  title->setObjectName(QStringLiteral("shareTitle"));
  title->setAlignment(Qt::AlignCenter);
  title->setFont(systemFont(14));
  title->setGeometry(0, 0, platform::ui::Screen::width(), kShareTitleHeight);
  buttonRow_ = new QWidget(sheet_);
  cancelButton_ = new ShareCancelButton(sheet_);
  connect(cancelButton_, &QAbstractButton::clicked, this, [this] { cancel(); });
  // The view is set only once the row and the cancel button exist, since layoutSheet() uses both
  // unchecked and a resize may call it from here on. buildButtons() follows because its layout
  // needs the view.
  setView(root);
  buildButtons();
}

void SharePanelViewController::buildButtons() {
  // The old buttons are deleted at once, so pointers obtained from channelButton() end here.
  for (QAbstractButton* button : buttons_) delete button;
  buttons_.clear();
  for (ShareChannel channel : channels_) {
    auto* button = new ShareChannelButton(channel, buttonRow_);
    connect(button, &QAbstractButton::clicked, this, [this, channel] { channelTapped(channel); });
    // Qt leaves a child added to an already visible parent hidden until it is shown, which matters
    // when setChannels() is called while the panel is open.
    button->show();
    buttons_.push_back(button);
  }
  layoutSheet();
}

void SharePanelViewController::layoutSheet() {
  QWidget* root = viewIfLoaded();
  if (!root || !sheet_) return;
  const int width = root->width();
  const int height = static_cast<int>(kSheetHeight);
  // In a view 667 high, bottom_ = -180 gives y = 667, just below the edge, and bottom_ = 0 gives y
  // = 487.
  sheet_->setGeometry(0, root->height() - height - static_cast<int>(std::lround(bottom_)), width, height);
  if (auto* title = sheet_->findChild<QLabel*>(QStringLiteral("shareTitle"))) title->setGeometry(0, 0, width, kShareTitleHeight);
  const int rowHeight = height - kShareTitleHeight - kShareCancelHeight;
  buttonRow_->setGeometry(0, kShareTitleHeight, width, rowHeight);
  // The buttons share the screen's width equally.
  const double each = buttons_.empty() ? 0 : static_cast<double>(platform::ui::Screen::width()) / buttons_.size();
  // Each place is multiplied from the fractional width, so rounding does not add up: four buttons
  // on 375 points are 93.75 wide and the last starts from 281.25. An empty row skips both the
  // division and this loop.
  for (std::size_t i = 0; i < buttons_.size(); ++i)
    buttons_[i]->setGeometry(QRectF(each * i, 0, each, rowHeight).toRect());
  cancelButton_->setGeometry(0, height - kShareCancelHeight, width, kShareCancelHeight);
}

void SharePanelViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // Every presentation starts with the sheet below the bottom edge.
  slide_.stop();
  // The panel is kept and presented again, so the flag left by the last closing must go; otherwise
  // taps and dismiss() would return at once.
  closing_ = false;
  bottom_ = -kSheetHeight;
  layoutSheet();
}

void SharePanelViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  // Focus on the root view is what brings Escape to its keyPressEvent().
  if (QWidget* root = viewIfLoaded()) root->setFocus();
  slideTo(0, nullptr);
}

void SharePanelViewController::slideTo(double bottom, std::function<void()> done) {
  slide_.stop();
  // stop() does not emit finished, so the callback of an interrupted slide would still be
  // connected and would run at the end of this one.
  QObject::disconnect(&slide_, &QVariantAnimation::finished, this, nullptr);
  if (!platform::ui::motion::animationsEnabled()) {
    // Without animations the sheet jumps to its place and `done` runs before slideTo() returns.
    bottom_ = bottom;
    layoutSheet();
    if (done) done();
    return;
  }
  // Starting from the present offset lets a closing take over an unfinished opening: from -60 the
  // sheet goes to -180 without a jump.
  slide_.setStartValue(bottom_);
  slide_.setEndValue(bottom);
  if (done) connect(&slide_, &QVariantAnimation::finished, this, [done] { done(); }, Qt::SingleShotConnection);
  slide_.start();
}

void SharePanelViewController::channelTapped(ShareChannel channel) {
  // Once the panel is closing further taps are dropped, so one presentation reports one channel at
  // most.
  if (closing_) return;
  const auto delay = delegateDelay(channel);
  const int type = static_cast<int>(channel);
  // The call uses the delegate set at the time of the tap, even if another is set during the
  // delay. With the default 500 ms it comes about 150 ms after the 350 ms slide has ended.
  auto delegate = delegate_;
  if (delay.count() <= 0) {
    if (auto target = delegate.lock()) target->shareButtnClickWithType(type);
  } else {
    // The call keeps the panel alive until it has run.
    auto self = shared_from_this();
    auto call = [self, delegate, type] {
      if (auto target = delegate.lock()) target->shareButtnClickWithType(type);
    };
    if (scheduler_) scheduler_(delay, call);
    else platform::dispatch::after(delay, call);
  }
  dismiss();
}

void SharePanelViewController::dismiss() {
  if (closing_) return;
  closing_ = true;
  auto self = std::static_pointer_cast<SharePanelViewController>(shared_from_this());
  // The callback is stored in a connection of slide_, a member of the panel. A strong reference
  // there would make the panel keep itself alive if the slide were interrupted.
  std::weak_ptr<SharePanelViewController> weak = self;
  slideTo(-kSheetHeight, [weak] {
    if (auto panel = weak.lock()) {
      // The panel may have been dismissed some other way during the slide; then nothing is left to
      // do.
      if (panel->presentingViewController()) panel->dismissViewController(false);
    }
  });
}

void SharePanelViewController::rootPressed(QPointF position) {
  if (!sheet_ || sheet_->geometry().contains(position.toPoint())) return;
  dismiss();
}
