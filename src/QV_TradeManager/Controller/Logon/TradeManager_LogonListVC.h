/*
 * Declares a screen that is data source and delegate of two tables at once, one for bound accounts
 * and one for the rest. The table callbacks receive the table and tell the two apart by its tag.
 * The order of use is loadView(), viewDidLoad(), then initData() on appearance, which fills the
 * arrays behind the tables and computes the heights. Public actions can be called directly as well
 * as from the buttons, and the accessors expose the resulting state for reading.
 */
#pragma once

// The account logon list: the user's bound accounts and the other accounts of
// the history. One tap logs an account on (a bound account with its stored
// password once the protection password is known, any other account through
// the binding-or-logon screen); rows can be deleted or unbound after
// confirmation; binding can be started and accounts added. A successful
// logon makes the trading home page the only screen.

#include <QPointer>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HttpTrade/Shared/SharedRecords.h"
#include "QV_TradeManager/Controller/Base/TradeManagerBaseVC.h"
#include "QV_TradeManager/Records/TradeManager_TraderInfoVO.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

// A forward declaration is enough, since the class appears here only inside a shared_ptr
// reference.
class TradeManager_CheckTraderLogonTools;

// Must be owned by a shared_ptr: the asynchronous callbacks check weak_from_this() and do nothing
// when it is empty.
class TradeManager_LogonListVC : public TradeManagerBaseVC,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kStoryboard = "TradeManager_LogonStoryboard";
  static constexpr const char* kIdentifier = "TradeManager_LogonListVC";
  // One reuse identifier per table, so each table dequeues cells under its own name.
  static constexpr const char* kHistoryCell = "LogonListVC_HistoryCell";
  static constexpr const char* kBindingCell = "LogonListVC_BindingCell";
  // Marks the history table; a table with another tag is handled as the one for bound accounts.
  static constexpr int kHistoryTableTag = 2;
  // Used both for the delegate's row height and for the table heights in initData(), so the two
  // stay in step.
  static constexpr double kRowHeight = 60;

  // Texts of the row actions and their confirmations.
  static constexpr const char* kDeleteAction = "删除";
  static constexpr const char* kUnbindAction = "解绑";
  static constexpr const char* kConfirmDeleteHistory = "确定删除账号";
  static constexpr const char* kConfirmDeleteBound = "删除并非解绑，删除账号后将需要重新输入。\n确定删除？";
  static constexpr const char* kConfirmUnbind = "确定解除绑定吗？";
  static constexpr const char* kOneBoundLeftMore =
      "当前已经绑定的只有一个账号了，是否继续绑定更多账号？如果取消，设置的保护密码将无效";
  static constexpr const char* kContinueBinding = "继续绑定";
  static constexpr const char* kCancel = "取消";
  static constexpr const char* kOneAccountLeft = "交易账号只剩一个了，设置的保护密码将无效";

  TradeManager_LogonListVC();
  ~TradeManager_LogonListVC() override;

  const std::vector<TradeManager_HistoryTraderInfoVO>& tradersArray() const { return tradersArray_; }
  // Unset while binding is not open, which differs from an open binding with an empty list.
  const std::optional<std::vector<TradeManager_BindingTraderInfoVO>>& bindingDataArray() const {
    return bindingDataArray_;
  }
  const std::optional<std::string>& tempBindingPasswork() const { return tempBindingPasswork_; }
  platform::ui::TableView* bindingTableView() const { return bindingTableView_; }
  platform::ui::TableView* historyTableView() const { return historyTableView_; }
  platform::ui::Button* bindingBtn() const { return bindingBtn_; }
  platform::ui::Button* addTraderBtn() const { return addTraderBtn_; }
  double bindingTableViewHeight() const { return bindingTableViewHeight_; }
  double historyTableVeiwHeight() const { return historyTableVeiwHeight_; }
  double contentViewHeight() const { return contentViewHeight_; }

  // Actions.
  void addTrader();
  void startBinding();
  // The row counts within tradersArray(). It is used only when binding is open; otherwise the call
  // starts a binding and ignores it.
  void bindingBtnClick(int row);
  // Runs a row action ("删除" or "解绑") as the user would: confirmation first.
  void rowAction(platform::ui::TableView& table, int row, const QString& action);
  // Fills the lists and lays the tables out.
  void initData() override;

  // Tables.
  int numberOfRowsInSection(platform::ui::TableView&, int) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
  // Rows of both tables can be swiped; committing the swipe runs the delete action with its
  // confirmation.
  bool canEditRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override { return true; }
  void commitEditingStyle(platform::ui::TableView&, platform::ui::EditingStyle, platform::ui::IndexPath) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override { return kRowHeight; }
  double heightForFooterInSection(platform::ui::TableView&, int) override { return 0.1; }
  void didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;

 private:
  // Takes the trader's own password, already deciphered. An unset one ends as a refused logon
  // without a request to the server.
  void logonBoundTrader(const TradeManager_BindingTraderInfoVO& bound, const std::optional<std::string>& password);
  void boundLogonFinished(TradeManager_BindingTraderInfoVO bound,
                          const std::shared_ptr<TradeManager_CheckTraderLogonTools>& tools);
  void verfryBindingVO(const TradeManager_BindingTraderInfoVO& bound, const std::string& message);
  void checkCloseBinding(const TradeManager_BindingTraderInfoVO& bound, bool deleting);
  // The upload flag decides whether the changed binding information is sent after the local state
  // is cleared.
  void closeBindingEntirely(bool upload);
  // The callback gets an unset value when no password was given, and callers have to handle that
  // case.
  void presentKeypad(std::optional<TradeManager_BindingTraderInfoVO> bound,
                     std::function<void(const std::optional<std::string>&)> done);
  // Runs onConfirm only if the user agrees and this screen still exists.
  void confirm(const QString& message, std::function<void()> onConfirm);
  bool pendingMarketListed() const;

  // Both arrays are replaced as a whole by initData(), so a row number or reference must not be
  // kept across that call.
  std::vector<TradeManager_HistoryTraderInfoVO> tradersArray_;
  std::optional<std::vector<TradeManager_BindingTraderInfoVO>> bindingDataArray_;
  std::map<std::string, MarketVO> allMarketDic_;
  // The protection password in use when a bound logon last failed, kept so that the logon screen
  // opened from the alert can receive it.
  std::optional<std::string> tempBindingPasswork_;
  // The widgets belong to the view's Qt parent tree. These pointers do not own them and become
  // null when the widgets are destroyed.
  QPointer<platform::ui::ScrollView> scrollView_;
  QPointer<QWidget> contentView_;
  QPointer<platform::ui::TableView> bindingTableView_;
  QPointer<platform::ui::TableView> historyTableView_;
  QPointer<platform::ui::Button> bindingBtn_;
  QPointer<platform::ui::Button> addTraderBtn_;
  // Computed by initData() from the row counts; they stay 0 until it has run with the view loaded.
  double bindingTableViewHeight_ = 0;
  double historyTableVeiwHeight_ = 0;
  double contentViewHeight_ = 0;
};
