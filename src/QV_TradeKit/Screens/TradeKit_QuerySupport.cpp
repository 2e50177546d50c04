#include "QV_TradeKit/Screens/TradeKit_QuerySupport.h"

#include <QStringList>

#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

QString TradeKit_timeOfDay(const std::string& text) {
  const QString whole = QString::fromStdString(text);
  const QStringList parts = whole.split(QLatin1Char(' '));
  return parts.size() >= 2 ? parts[1] : whole;
}

QColor TradeKit_signColor(double value, const QColor& below, const QColor& above, const QColor& zero) {
  return value < 0 ? below : (value > 0 ? above : zero);
}

platform::ui::Label* TradeKit_cellLabel(platform::ui::TableViewCell* cell, const char* name, const QRect& frame,
                                        int pixelSize, const QColor& colour) {
  auto* label = new platform::ui::Label(cell->contentView());
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(frame);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  label->setFont(font);
  label->setTextColor(colour);
  return label;
}

void TradeKit_setCellText(platform::ui::TableViewCell* cell, const char* name, const QString& text,
                          std::optional<QColor> colour) {
  auto* label = cell->contentView()->findChild<platform::ui::Label*>(QString::fromLatin1(name));
  if (!label) return;
  label->setText(text);
  if (colour) label->setTextColor(*colour);
}

void TradeKit_setSideMarker(platform::ui::TableViewCell* cell, bool isBuy) {
  auto* marker = cell->contentView()->findChild<platform::ui::View*>(QStringLiteral("isBuySellImage"));
  if (!marker) {
    marker = new platform::ui::View(cell->contentView());
    marker->setObjectName(QStringLiteral("isBuySellImage"));
    marker->setGeometry(10, 12, 10, 10);
    marker->setCornerRadius(5);
  }
  marker->setBackgroundColor(isBuy ? QColor(233, 48, 56) : QColor(41, 112, 214));
  marker->setProperty("imageName", isBuy ? QStringLiteral("redcircle.png") : QStringLiteral("bluecircle.png"));
}

std::vector<platform::ObserverToken> TradeKit_observeForRefresh(std::initializer_list<const char*> names,
                                                                TradeKit_RefreshRule& rule, std::weak_ptr<bool> alive,
                                                                std::function<void()> reload) {
  std::vector<platform::ObserverToken> tokens;
  auto& centre = platform::NotificationCenter::defaultCenter();
  for (const char* name : names)
    tokens.push_back(centre.addObserver(name, [&rule, alive, reload](const platform::Notification& note) {
      // Any thread: only the flag (atomic) is touched here; the screen's
      // liveness is read on the main queue.
      if (alive.expired()) return;
      rule.setRefreshFlag();
      VLOG_INFO("%s状态变化通知", note.name.c_str());
      if (!reload) return;
      platform::dispatch::mainQueue().async([alive, reload] {
        const auto still = alive.lock();
        if (still && *still) reload();
      });
    }));
  return tokens;
}

TradeKit_SideFilter::TradeKit_SideFilter(TradeKit_OptionLists& lists)
    : lists_(&lists), selected_(options().front()) {}

TradeKit_SelectItems TradeKit_SideFilter::options() const {
  // The "all" entry is made again should the module have dropped its lists.
  lists_->initialize();
  return lists_->addAllItemWithSelctItems(lists_->getBSFlagSelectItems());
}

QString TradeKit_SideFilter::buttonTitle() const { return QString::fromStdString(selected_.displayText).remove(' '); }

bool TradeKit_SideFilter::passes(bool isBuy) const {
  if (lists_->isAllItemKey(selected_.key)) return true;
  const bool* side = std::get_if<bool>(&selected_.key);
  return side && *side == isBuy;
}

void TradeKit_SideFilter::install(platform::ui::ViewController& screen, QWidget* root, std::function<void()> changed) {
  changed_ = std::move(changed);
  const TradeKit_SelectItems items = options();
  std::vector<QString> texts;
  for (const auto& item : items) texts.push_back(QString::fromStdString(item.displayText));
  const double width = platform::ui::Screen::width();
  const QRectF frame(width - 85, 0, 80, TradeKit_DropDownView::listHeight(items.size(), platform::ui::Screen::height()));
  setView_ = new TradeKit_DropDownView(frame, std::move(texts), root);
  setView_->setObjectName(QStringLiteral("sideFilterList"));
  setView_->setOnSelectRow([this](int row) { choose(row); });
  setView_->hide();
  button_ = new platform::ui::Button(buttonTitle(), nullptr, platform::ui::Button::Type::System);
  button_->setObjectName(kButtonName);
  QFont font = button_->font();
  font.setPixelSize(12);
  button_->setTitleFont(font);
  button_->resize(50, 30);
  button_->addAction([this](platform::ui::Button&) { toggle(); });
  platform::ui::BarButtonItem item;
  item.customView = button_;
  screen.navigationItem().setRightBarButtonItem(item);
}

void TradeKit_SideFilter::toggle() {
  if (!setView_) return;
  setView_->setVisible(setView_->isHidden());
  if (setView_->isVisible()) setView_->raise();
}

void TradeKit_SideFilter::hide() {
  if (setView_) setView_->hide();
}

void TradeKit_SideFilter::choose(int row) {
  hide();
  const TradeKit_SelectItems items = options();
  if (row < 0 || row >= static_cast<int>(items.size())) return;
  selected_ = items[static_cast<std::size_t>(row)];
  if (button_) button_->setTitle(buttonTitle());
  if (changed_) changed_();
}
