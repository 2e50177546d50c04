/*
 * Lays a dimmed guide over a host view and pages through its texts by tap until the last page is
 * tapped away. showOnce() decides whether a guide is needed and where it goes; the constructor
 * then builds, places and shows it by itself. tap() stores the user default that isDismissed()
 * reads, which keeps later calls from showing the guide again.
 */
#include "QV_TradeKit/Screens/TradeKit_GuideOverlay.h"

#include <QEvent>
#include <algorithm>

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/Window.h"

bool TradeKit_GuideOverlay::isDismissed(const std::string& flagKey) {
  return platform::UserDefaults::standard()->getBool(flagKey).value_or(false);
}

// Returns null when there are no pages, the guide was dismissed or no host is found. The host
// becomes the Qt parent and so owns the guide.
TradeKit_GuideOverlay* TradeKit_GuideOverlay::showOnce(const std::string& flagKey, std::vector<QString> pages,
                                                       const QString& objectName, QWidget* host) {
  if (pages.empty() || isDismissed(flagKey)) return nullptr;
  // Without a given host the guide goes on the root view of the key window, if there is one.
  if (!host) {
    auto* window = platform::ui::Window::key();
    const auto& root = window ? window->rootViewController() : nullptr;
    host = root ? root->view() : nullptr;
  }
  if (!host) return nullptr;
  // A guide of this name still on show is returned instead of stacking a second. Hidden ones are
  // passed over, because a dismissed guide stays a child until its deferred deletion runs.
  for (QWidget* child : host->findChildren<QWidget*>(objectName, Qt::FindDirectChildrenOnly))
    if (auto* shown = dynamic_cast<TradeKit_GuideOverlay*>(child); shown && !shown->isHidden()) return shown;
  auto* guide = new TradeKit_GuideOverlay(flagKey, std::move(pages), host);
  guide->setObjectName(objectName);
  return guide;
}

TradeKit_GuideOverlay::TradeKit_GuideOverlay(std::string flagKey, std::vector<QString> pages, QWidget* host)
    : platform::ui::View(host), flagKey_(std::move(flagKey)), pages_(std::move(pages)) {
  setBackgroundColor(QColor(0, 0, 0, 150));
  platform::ui::layout::setOverlay(this);  // lies over the screen until tapped away
  text_ = new platform::ui::Label(this);
  text_->setObjectName(QStringLiteral("guideText"));
  text_->setTextColor(Qt::white);
  text_->setFont(QFont(text_->font().family(), 17));
  text_->setNumberOfLines(0);
  text_->setTextAlignment(Qt::AlignHCenter);
  hint_ = new platform::ui::Label(this);
  hint_->setObjectName(QStringLiteral("guidePageNumber"));
  hint_->setTextColor(QColor(220, 220, 220));
  hint_->setFont(QFont(hint_->font().family(), 13));
  hint_->setTextAlignment(Qt::AlignHCenter);
  placeContent();
  // Qt does not resize children along with their parent, so the host's resize events are watched
  // to keep the guide covering it.
  host->installEventFilter(this);
  auto* recogniser = new platform::ui::TapGestureRecognizer(this);
  recogniser->addAction([this](platform::ui::GestureRecognizer&) { tap(); });
  showPage();
  show();
  raise();
}

// In a host of 320 by 480 the text starts at 120 and is 272 wide, and the page number stands at
// 280. The max() keeps the width from going negative in a host narrower than 48.
void TradeKit_GuideOverlay::placeContent() {
  setGeometry(parentWidget()->rect());
  text_->setGeometry(24, height() / 4, std::max(0, width() - 48), 150);
  hint_->setGeometry(24, height() / 4 + 160, std::max(0, width() - 48), 24);
}

bool TradeKit_GuideOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) placeContent();
  // The event is passed on, so the host still handles its own resize.
  return platform::ui::View::eventFilter(watched, event);
}

QString TradeKit_GuideOverlay::pageText() const { return text_->text(); }

void TradeKit_GuideOverlay::showPage() {
  text_->setText(pages_[static_cast<std::size_t>(page_)]);
  // page_ counts from 0, so the first of three pages reads "1/3"; a single page shows no number.
  hint_->setText(QStringLiteral("%1/%2").arg(page_ + 1).arg(pages_.size()));
  hint_->setVisible(pages_.size() > 1);
}

// With two pages the first tap moves on, as 0 + 1 < 2, and the second one dismisses. The flag is
// written only then, so a guide left on an earlier page is shown again next time.
void TradeKit_GuideOverlay::tap() {
  if (page_ + 1 < static_cast<int>(pages_.size())) {
    ++page_;
    showPage();
    return;
  }
  const auto defaults = platform::UserDefaults::standard();
  defaults->setBool(flagKey_, true);
  defaults->sync();
  hide();
  // Deletion is deferred because this runs inside the callback of the recogniser, which is a child
  // of this view.
  deleteLater();
}
