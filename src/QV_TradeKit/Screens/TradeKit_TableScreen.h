#pragma once

// A screen whose view is one table over its whole size, the screen its data
// source and delegate: the base of the order ticket, the order-book order
// screens and the order-book lists. The table forgets its data source and
// delegate when the screen goes, and the flag the work queued for the screen
// checks turns false; the first scroll gives the table its pull at the top.
// Main thread.

#include <QColor>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QV_TradeKit/Screens/TradeKit_BaseViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableView.h"

namespace platform::ui {
class TextField;
}

class TradeKit_TableScreen : public TradeKit_BaseViewController,
                             public platform::ui::TableViewDataSource,
                             public platform::ui::TableViewDelegate {
 public:
  platform::ui::TableView* tableView() const { return table_; }
  void scrollViewDidScroll(platform::ui::ScrollView&) override;

 protected:
  explicit TradeKit_TableScreen(TradeKit_ScreenModule module) : TradeKit_BaseViewController(std::move(module)) {}
  ~TradeKit_TableScreen() override;

  // The module bundle's text of `key`.
  QString text(const char* key) const;
  // A card's captioned value: the text of `key`, a space, `value`.
  QString captioned(const char* key, const std::string& value) const;
  // The view: a root `rootName` of the screen's size in `background` holding
  // the table `tableName` with an empty footer (its rows act only through
  // their buttons unless `selectable`); it becomes the screen's view.
  void loadTable(const char* rootName, const char* tableName, const QColor& background, bool selectable = false);
  // What a pull at the top of the table reloads.
  virtual void reloadOnPull() = 0;
  // A form in the table (its header) whose fields stay in sight as they are
  // edited: as a field starts editing, and as the screen ends above a keypad
  // or picker, the table scrolls the field into sight with the form below it
  // down to its button, as far as they fit, the least needed
  // (ScrollView::scrollEditedFormIntoView). The screen itself never moves,
  // and a field in sight with the button (or with no room for both) stays
  // where it is: moving between fields in sight moves nothing under the
  // pointer.
  void keepEditedFieldsInSight(const std::vector<platform::ui::TextField*>& fields);
  // Observes `names` (posted on any thread): each is logged
  // ("<name>状态变化通知") and `run` follows on the main queue while the screen lives.
  void observeOnMain(const std::vector<const char*>& names, std::function<void()> run);

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

  void showEditedField();
  bool keepsEditedFieldsInSight_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  platform::ui::View* root_ = nullptr;
  platform::ui::TableView* table_ = nullptr;
  std::vector<platform::ObserverToken> tokens_;
};

// The note of an empty table under a form: the module's no-data text 50
// points down in a view 102 high (`pointSize` 0: the label's own font).
platform::ui::View* TradeKit_noDataNote(const char* name, const QString& text, int pointSize = 0);

// Observes `name` (posted on any thread): `run` follows on the main queue
// while `alive` holds; `logged`: each is logged first ("<name>状态变化通知").
platform::ObserverToken TradeKit_observeOnMain(const char* name, std::weak_ptr<bool> alive, std::function<void()> run,
                                               bool logged = false);
