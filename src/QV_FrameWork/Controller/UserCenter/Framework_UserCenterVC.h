#pragma once

// The user centre: the logged-on user's name and mail above the options list,
// whose rows open the security settings, feedback, about page and the
// quotation style and refresh-time choosers, clear the caches, upload or
// download the quotation settings, or open the application's store page; its
// log-out button ends the session and returns to the welcome screen.

#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "HttpTrade/Shared/SharedRecords.h"
#include "QV_FrameWork/Controller/Base/Framework_BaseViewController.h"
#include "QV_FrameWork/Controller/UserCenter/Framework_SettingsSync.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/TableView.h"

class Framework_OptionsListTableViewController;
class Framework_LogonUserInfoVO;

class Framework_UserCenterVC : public Framework_BaseViewController {
 public:
  Framework_UserCenterVC();
  ~Framework_UserCenterVC() override;

  // Embeds the options list into setItemView.
  void initSetItemTableView();

  platform::ui::Label* userNameLabel() const { return userNameLabel_; }
  platform::ui::Label* mailLabel() const { return mailLabel_; }
  QWidget* setItemView() const { return setItemView_; }
  Framework_OptionsListTableViewController* optionsList() const;

  // The header's texts: the name, else the user ID when the name is absent;
  // the mail, else "--" when it is absent.
  static QString headerName(const Framework_LogonUserInfoVO* user);
  static QString headerMail(const Framework_LogonUserInfoVO* user);

 protected:
  void viewDidLoad() override;

 private:
  QPointer<QWidget> setItemView_;
  QPointer<platform::ui::Label> userNameLabel_;
  QPointer<platform::ui::Label> mailLabel_;
};

class Framework_OptionsListTableViewController : public platform::ui::ViewController,
                                                 public platform::ui::TableViewDataSource,
                                                 public platform::ui::TableViewDelegate {
 public:
  struct Row {
    const char* identifier;  // the cell's reuse identifier, which selects the action
    const char* titleKey;
  };
  // The rows by section. Section 0 holds the rows only users of this frame
  // ("isUserQVFrameWork" "1") see; section 4 has the short header.
  static const std::vector<std::vector<Row>>& sections();

  // Heights in points for the store's user source.
  static double rowHeight(int section, const SharedText& isUserQVFrameWork);
  static double headerHeight(int section, const SharedText& isUserQVFrameWork);
  static constexpr double kFooterHeight = 0.1;

  Framework_OptionsListTableViewController();
  ~Framework_OptionsListTableViewController() override;

  // A tap on the row of `identifier` (false when the list has no such row).
  bool selectRowWithIdentifier(const std::string& identifier);
  // What a tap on a cell of `identifier` does; an identifier not in the
  // action table opens the store page.
  void performRowAction(const std::string& identifier);

  void exitUser();
  void clearCacheData();
  void submitData();
  void downLoadData();
  void openAppStore();
  void showActivityIndicatorView();
  void hideActivityIndicatorView();
  platform::ui::BusyIndicator* activityIndicatorView() const { return activityIndicatorView_; }
  platform::ui::TableView* tableView() const { return tableView_; }
  bool isSyncRunning() const { return syncRunning_; }

  // TableViewDataSource / TableViewDelegate
  int numberOfSectionsInTableView(platform::ui::TableView&) override;
  int numberOfRowsInSection(platform::ui::TableView&, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
  double heightForHeaderInSection(platform::ui::TableView&, int section) override;
  double heightForFooterInSection(platform::ui::TableView&, int) override { return kFooterHeight; }
  void didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;

 protected:
  void loadView() override;

 private:
  void pushScreen(const char* identifier);
  void presentRefreshTimeChooser();
  void finishSync(const char* messageKey);
  SharedText userSource() const;

  QPointer<platform::ui::TableView> tableView_;
  QPointer<platform::ui::BusyIndicator> activityIndicatorView_;
  bool syncRunning_ = false;
};
