/*
 * Supplies pieces that list screens share: building the table, filling cells, refreshing on
 * notifications, filtering by side and opening a quotation. Cell labels are made under an object
 * name and found by it later, so a reused cell is refilled instead of rebuilt. The side filter
 * keeps one chosen option: install() puts its button and list on a screen, toggle() opens or
 * closes the list, and choose() stores the option and then tells the screen.
 */
#include "QV_TradeKit/Screens/TradeKit_QuerySupport.h"

#include <QStringList>

#include "QV_FrameWork/Bridges/Framework_ModuleBridges.h"  // header only: the bridge type
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

// Splits at single spaces and takes the second part: "day 09:30:00" gives "09:30:00", while
// "09:30:00" alone comes back whole. Two spaces in a row make the second part empty.
QString TradeKit_timeOfDay(const std::string& text) {
  const QString whole = QString::fromStdString(text);
  const QStringList parts = whole.split(QLatin1Char(' '));
  return parts.size() >= 2 ? parts[1] : whole;
}

TradeKit_ListView TradeKit_makeListView(platform::ui::TableViewDataSource* source, platform::ui::TableViewDelegate* delegate,
                                        const char* rootName, const char* tableName, const QColor& background) {
  TradeKit_ListView made;
  made.root = new platform::ui::View;
  made.root->setObjectName(QString::fromLatin1(rootName));
  made.root->setBackgroundColor(background);
  made.root->resize(platform::ui::Screen::width(), platform::ui::Screen::height());
  made.table = new platform::ui::TableView(made.root);
  made.table->setObjectName(QString::fromLatin1(tableName));
  made.table->setAllowsSelection(false);  // a row acts only through its buttons
  made.table->setDataSource(source);
  made.table->setDelegate(delegate);
  return made;
}

// NaN fails both comparisons and so takes the zero colour.
QColor TradeKit_signColor(double value, const QColor& below, const QColor& above, const QColor& zero) {
  return value < 0 ? below : (value > 0 ? above : zero);
}

platform::ui::Label* TradeKit_cellLabel(platform::ui::TableViewCell* cell, const char* name, const QRect& frame,
                                        int pixelSize, const QColor& colour) {
  auto* label = new platform::ui::Label(cell->contentView());
  // setCellText() finds the label by this name, so each name should be made once per cell.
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
  // Without a colour a reused cell keeps the previous record's, so a column whose colour varies
  // needs one on each call.
  if (colour) label->setTextColor(*colour);
}

platform::ui::Button* TradeKit_rowButton(QWidget* parent, const char* name, const QString& title, const QRect& frame,
                                         std::function<void(int)> tapped, const QColor& colour) {
  auto* button = new platform::ui::Button(title, parent, platform::ui::Button::Type::Custom);
  button->setObjectName(QString::fromLatin1(name));
  button->setTitleColor(colour);
  button->setBorderWidth(1);
  button->setBorderColor(colour);
  button->setCornerRadius(4);
  button->setGeometry(frame);
  // The tag is read at the tap, not here, so whoever reuses the cell must give the button the tag
  // of its new record. An empty function must not be passed, as it is called unchecked.
  button->addAction([tapped = std::move(tapped)](platform::ui::Button& b) { tapped(b.tag()); });
  return button;
}

void TradeKit_setSideMarker(platform::ui::TableViewCell* cell, bool isBuy, const QString& text) {
  auto* marker = cell->contentView()->findChild<platform::ui::View*>(QStringLiteral("isBuySellImage"));
  if (!marker) {
    marker = new platform::ui::View(cell->contentView());
    marker->setObjectName(QStringLiteral("isBuySellImage"));
    auto* word = new platform::ui::Label(marker);
    word->setObjectName(QStringLiteral("isBuySellText"));
    word->setTextAlignment(Qt::AlignHCenter);
    word->setTextColor(QColor(255, 255, 255));
    QFont font = word->font();
    font.setPixelSize(11);
    word->setFont(font);
  }
  // A word needs a larger circle than the bare marker.
  const int size = text.isEmpty() ? 10 : 18;
  // Both sizes share the centre (15, 17): 10 + 5 and 12 + 5 for the bare marker, 6 + 9 and 8 + 9
  // with a word.
  marker->setGeometry(text.isEmpty() ? 10 : 6, text.isEmpty() ? 12 : 8, size, size);
  marker->setCornerRadius(size / 2.0);
  marker->setBackgroundColor(isBuy ? QColor(233, 48, 56) : QColor(41, 112, 214));
  marker->setProperty("imageName", isBuy ? QStringLiteral("redcircle.png") : QStringLiteral("bluecircle.png"));
  if (auto* word = marker->findChild<platform::ui::Label*>(QStringLiteral("isBuySellText"))) {
    word->setGeometry(0, 0, size, size);
    word->setText(text);
    word->setVisible(!text.isEmpty());
  }
}

// The observers hold the rule by reference and logHead as a bare pointer, so both must outlive
// them. The returned tokens are for the caller to keep.
std::vector<platform::ObserverToken> TradeKit_observeForRefresh(std::initializer_list<const char*> names,
                                                                TradeKit_RefreshRule& rule, std::weak_ptr<bool> alive,
                                                                std::function<void()> reload, const char* logHead) {
  std::vector<platform::ObserverToken> tokens;
  auto& centre = platform::NotificationCenter::defaultCenter();
  for (const char* name : names)
    tokens.push_back(centre.addObserver(name, [&rule, alive, reload, logHead](const platform::Notification& note) {
      // Any thread: only the flag (atomic) is touched here; the screen's
      // liveness is read on the main queue.
      if (alive.expired()) return;
      // Set before the reload is queued, so the need is recorded even when no reload function was
      // given.
      rule.setRefreshFlag();
      const std::string described = platform::describe(note);
      if (logHead)
        VLOG_INFO("%s%s", logHead, described.c_str());
      else
        VLOG_INFO("%s状态变化通知%s", note.name.c_str(), described.c_str());
      if (!reload) return;
      platform::dispatch::mainQueue().async([alive, reload] {
        // The screen may have gone between the post and this run. The lock alone is not enough:
        // the flag is false once the destructor has run, even if the bool is still held elsewhere.
        const auto still = alive.lock();
        if (still && *still) reload();
      });
    }));
  return tokens;
}

// The lists are captured by pointer, so they must outlive the filter.
TradeKit_SideFilter::TradeKit_SideFilter(TradeKit_OptionLists& lists)
    : TradeKit_SideFilter(
          [lists = &lists] {
            // The "all" entry is made again should the module have dropped its lists.
            lists->initialize();
            return lists->addAllItemWithSelctItems(lists->getBSFlagSelectItems());
          },
          [lists = &lists](const TradeKit_SelectKey& key) { return lists->isAllItemKey(key); }) {}

TradeKit_SideFilter::TradeKit_SideFilter(std::function<TradeKit_SelectItems()> options,
                                         std::function<bool(const TradeKit_SelectKey&)> isAll)
    : options_(std::move(options)), isAll_(std::move(isAll)) {
  // The parameter hides the method and has been moved from, hence this->. The first entry is the
  // starting choice; an empty list leaves selected_ as it was default-made.
  const TradeKit_SelectItems items = this->options();
  if (!items.empty()) selected_ = items.front();
}

TradeKit_SelectItems TradeKit_SideFilter::options() const { return options_ ? options_() : TradeKit_SelectItems{}; }

QString TradeKit_SideFilter::buttonTitle() const { return QString::fromStdString(selected_.displayText).remove(' '); }

// No value means that no side is required, as opposed to a key that no record happens to match.
std::optional<TradeKit_SelectKey> TradeKit_SideFilter::requiredKey() const {
  if (isAll_(selected_.key)) return std::nullopt;
  return selected_.key;
}

bool TradeKit_SideFilter::passesKey(const TradeKit_SelectKey& side) const {
  return isAll_(selected_.key) || selected_.key == side;
}

bool TradeKit_SideFilter::passes(bool isBuy) const {
  if (isAll_(selected_.key)) return true;
  // A chosen key that is not a bool passes neither side; true passes buys only.
  const bool* side = std::get_if<bool>(&selected_.key);
  return side && *side == isBuy;
}

// The button and the list call back through this, so the filter must stay at its address while
// they live. Until this has run, toggle() does nothing.
void TradeKit_SideFilter::install(platform::ui::ViewController& screen, QWidget* root, std::function<void()> changed) {
  changed_ = std::move(changed);
  const TradeKit_SelectItems items = options();
  std::vector<QString> texts;
  for (const auto& item : items) texts.push_back(QString::fromStdString(item.displayText));
  const double width = platform::ui::Screen::width();
  const QRectF frame(width - listWidth_ - 5, 0, listWidth_,
                     TradeKit_DropDownView::listHeight(items.size(), platform::ui::Screen::height()));
  setView_ = new TradeKit_DropDownView(frame, std::move(texts), root);
  if (rowHeight_ > 0) setView_->setRowHeight(rowHeight_);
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
  // isHidden() reads the list's own flag, while isVisible() is also false under a parent that is
  // not shown, so the flip rests on the former.
  setView_->setVisible(setView_->isHidden());
  if (setView_->isVisible()) setView_->raise();
}

void TradeKit_SideFilter::hide() {
  if (setView_) setView_->hide();
}

// The list closes even when the row is refused. The options are fetched anew, so they must keep
// the order of the texts install() gave the list. changed_ runs last and sees the new choice;
// picking the same row again runs it too.
void TradeKit_SideFilter::choose(int row) {
  hide();
  const TradeKit_SelectItems items = options();
  if (row < 0 || row >= static_cast<int>(items.size())) return;
  selected_ = items[static_cast<std::size_t>(row)];
  if (button_) button_->setTitle(buttonTitle());
  if (changed_) changed_();
}

void TradeKit_openQuotation(platform::ui::ViewController& screen, const TradeKit_ModuleState& state,
                            const char* tradeModeID, const std::string& commodityID) {
  const auto bridge = state.tradeManagerCommunicate();
  if (!bridge) return;
  TradeVO trade;
  trade.tradeModeID = tradeModeID;
  trade.marketID = state.session().marketID;
  trade.commodityID = commodityID;
  auto quotation = bridge->gotoQuotation(trade);
  if (!quotation) return;
  // Has to come before the push, which moves the screen out of this variable.
  quotation->setHidesBottomBarWhenPushed(true);
  if (auto* navigation = screen.navigationController()) navigation->pushViewController(std::move(quotation), true);
}
