/*
 * Fills a screen with one table and ties the table, its form fields and posted notifications to
 * the screen's life. Until loadTable has run, table_ is null, which the layout, scroll and field
 * code allow for. Layout passes and fields that start editing both lead to showEditedField, which
 * decides whether the table has to scroll. Notifications hop to the main queue and run there while
 * alive_ still reads true.
 */
#include "QV_TradeKit/Screens/TradeKit_TableScreen.h"

#include <QAbstractButton>

#include "platform/ui/TextInput.h"

#include "HttpTrade/Log/VelkLog.h"
#include "QV_TradeKit/Screens/TradeKit_QuerySupport.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screen.h"

// A block already queued finds the flag false, or its weak pointer expired once the members are
// gone, and skips its work. The table is cut loose because this object's data source and delegate
// overrides end here.
TradeKit_TableScreen::~TradeKit_TableScreen() {
  *alive_ = false;
  if (table_) {
    table_->setDataSource(nullptr);
    table_->setDelegate(nullptr);
  }
}

QString TradeKit_TableScreen::text(const char* key) const {
  return platform::ui::Bundle::named(module().bundleName).text(key);
}

QString TradeKit_TableScreen::captioned(const char* key, const std::string& value) const {
  return text(key) + QLatin1Char(' ') + QString::fromStdString(value);
}

void TradeKit_TableScreen::loadTable(const char* rootName, const char* tableName, const QColor& background,
                                     bool selectable) {
  const TradeKit_ListView list = TradeKit_makeListView(this, this, rootName, tableName, background);
  root_ = list.root;
  table_ = list.table;
  table_->setAllowsSelection(selectable);
  table_->setGeometry(root_->rect());
  table_->setTableFooterView(new QWidget());
  setView(root_);
}

void TradeKit_TableScreen::viewDidLoad() {
  TradeKit_BaseViewController::viewDidLoad();
  if (table_) table_->setGeometry(view()->rect());
}

void TradeKit_TableScreen::viewDidLayoutSubviews() {
  TradeKit_BaseViewController::viewDidLayoutSubviews();
  if (table_) table_->setGeometry(view()->rect());
  // The screen ends above a keypad shown (or grows as it goes).
  if (keepsEditedFieldsInSight_) showEditedField();
}

void TradeKit_TableScreen::keepEditedFieldsInSight(const std::vector<platform::ui::TextField*>& fields) {
  keepsEditedFieldsInSight_ = true;
  for (platform::ui::TextField* field : fields)
    field->addAction(platform::ui::TextFieldEvent::EditingDidBegin, [this](platform::ui::TextField&) { showEditedField(); });
}

void TradeKit_TableScreen::showEditedField() {
  QWidget* field = platform::ui::firstResponder();
  // mapTo below needs the table to be an ancestor of the widget, so a focused field outside the
  // table's content ends here.
  if (!table_ || !field || !table_->contentView()->isAncestorOf(field)) return;
  const auto inTable = [this](const QWidget* w) { return QRect(w->mapTo(table_, QPoint(0, 0)), w->size()); };
  const QRect seen = table_->rect();
  const QRect edited = inTable(field);
  const QAbstractButton* button = platform::ui::formMainButton(platform::ui::formOf(field));
  if (seen.contains(edited)) {
    // A field in sight stays where the pointer found it, unless a move
    // brings the form's button wholly into sight with it.
    if (!button || !button->isVisible() || seen.contains(inTable(button))) return;
    // With a table 400 high and a field at 100 to 140, a button at 420 to 460 makes a span of 360
    // and the table scrolls; one at 480 to 520 makes 420 and it stays.
    if (edited.united(inTable(button)).height() > seen.height()) return;
  }
  table_->scrollEditedFormIntoView();
}

void TradeKit_TableScreen::scrollViewDidScroll(platform::ui::ScrollView&) {
  if (table_ && !table_->refreshHeader()) table_->setRefreshHeader([this] { reloadOnPull(); });
}

void TradeKit_TableScreen::observeOnMain(const std::vector<const char*>& names, std::function<void()> run) {
  // alive_ becomes a weak pointer here, so the observers don't keep the flag alive past the
  // screen.
  for (const char* name : names) tokens_.push_back(TradeKit_observeOnMain(name, alive_, run, true));
}

platform::ObserverToken TradeKit_observeOnMain(const char* name, std::weak_ptr<bool> alive, std::function<void()> run,
                                               bool logged) {
  return platform::NotificationCenter::defaultCenter().addObserver(
      name, [alive = std::move(alive), run = std::move(run), logged](const platform::Notification& note) {
        if (logged) VLOG_INFO("%s状态变化通知", note.name.c_str());
        // The flag is a plain bool written on the main thread, so it is read inside the block, not
        // on the posting thread.
        platform::dispatch::mainQueue().async([alive, run] {
          if (const auto live = alive.lock(); live && *live) run();
        });
      });
}

platform::ui::View* TradeKit_noDataNote(const char* name, const QString& text, int pointSize) {
  const int width = platform::ui::Screen::width();
  auto* view = new platform::ui::View;
  view->setObjectName(QString::fromLatin1(name));
  auto* note = new platform::ui::Label(text, view);
  note->setObjectName(QStringLiteral("noDataLabel"));
  note->setTextColor(QColor(178, 178, 178));
  // The new font takes just the family from the label's own.
  if (pointSize > 0) note->setFont(QFont(note->font().family(), pointSize));
  note->setTextAlignment(Qt::AlignHCenter);
  note->setGeometry(0, 50, width, 44);
  view->resize(width, 102);
  return view;
}
