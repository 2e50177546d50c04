#pragma once

// The notice home: one tab per market, the platform's own notices ("-1")
// first and then the markets the user chose, in the stored order; each tab
// holds the notice list of its market. The type button opens a drop-down of
// notice types that filters the page shown. The first visit ever opens the
// notice settings instead. The tab shown last is opened again next time.
//
// The markets that have notices come from the module state; when it has
// none yet they are asked from the server on a worker ("supportnoticemarket")
// and the tabs are built again when they arrive.

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_News_Notice/Controller/News_Notice_BaseViewController.h"
#include "QV_News_Notice/News_NoticeRecords.h"
#include "platform/ui/SlideTabView.h"
#include "platform/ui/TableView.h"

class Notice_MarketViewController;

// The drop-down list of notice types: an all-types row ("-2") and the module's types.
class Notice_TypeViewController : public News_Notice_BaseViewController,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate {
  Q_OBJECT
 public:
  static constexpr const char* kIdentifier = "Notice_TypeViewController";
  static constexpr double kRowHeight = 30;

  Notice_TypeViewController();
  ~Notice_TypeViewController() override;

  // The all-types row followed by `types`.
  static std::vector<NoticeTypeInfo> typeRows(const std::vector<NoticeTypeInfo>& types);

  void setDismissHandler(std::function<void(const NoticeTypeInfo&)> handler) { dismissHandler_ = std::move(handler); }
  const std::vector<NoticeTypeInfo>& typeArray() const { return typeArray_; }
  platform::ui::TableView* tableView() const { return table_; }

  int numberOfRowsInSection(platform::ui::TableView&, int) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table,
                                                     platform::ui::IndexPath position) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override { return kRowHeight; }
  void didSelectRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath position) override;

 protected:
  void viewDidLoad() override;

 private:
  std::vector<NoticeTypeInfo> typeArray_;
  std::function<void(const NoticeTypeInfo&)> dismissHandler_;
  platform::ui::TableView* table_ = nullptr;
};

class Notice_MainViewController : public News_Notice_BaseViewController, public platform::ui::SlideTabViewDelegate {
  Q_OBJECT
 public:
  static constexpr const char* kSettingsIdentifier = "Notice_SettingsViewController";
  static constexpr const char* kPlatformMarketName = "Marvolen";
  static constexpr const char* kPlatformMarketLogo = "logo.png";

  Notice_MainViewController();
  ~Notice_MainViewController() override;

  // The markets of the tabs: the platform's own first, then each stored ID's
  // first available market, in stored order (unknown IDs skipped).
  static std::vector<Notice_MarketInfo> tabMarkets(const std::vector<Notice_MarketInfo>& available,
                                                   const std::vector<std::string>& selectedIDs);
  // The tab to open for the stored last market: its tab, else the first.
  static int tabForMarket(const std::vector<Notice_MarketInfo>& markets, const std::optional<std::string>& lastID);
  // Whether the tabs are built again: the stored selection is empty, or
  // differs from the one seen last in length or at any position.
  static bool tabsNeedRebuild(const std::vector<std::string>& seen, const std::vector<std::string>& stored);

  const std::vector<Notice_MarketInfo>& marketArray() const { return marketArray_; }
  const std::shared_ptr<platform::ui::SlideTabView>& slideView() const { return slideView_; }
  Notice_MarketViewController* shownPage() const;
  const std::optional<NoticeTypeInfo>& curNoticeType() const { return curNoticeType_; }
  double dropDownHeight() const { return dropDownHeight_; }
  int tabBuilds() const { return tabBuilds_; }
  // Whether the markets that have notices are being asked of the server.
  bool isFetchingMarkets() const { return fetchingMarkets_; }
  const std::shared_ptr<Notice_TypeViewController>& typeVC() const { return typeVC_; }

  void initTabbarView();
  void allButtonClicked();
  void tapClicled();
  void changeToSetting();
  // A type chosen in the drop-down.
  void chooseType(const NoticeTypeInfo& type);

  int numberOfTabs(platform::ui::SlideTabView& view) override;
  std::shared_ptr<platform::ui::ViewController> pageForTab(platform::ui::SlideTabView& view, int index) override;
  void didSelectTab(platform::ui::SlideTabView& view, int index) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidLayoutSubviews() override;

 private:
  void fetchAvailableMarkets();
  void placeParts();

  std::shared_ptr<platform::ui::SlideTabView> slideView_;
  std::shared_ptr<Notice_TypeViewController> typeVC_;
  std::vector<Notice_MarketInfo> marketArray_;
  std::vector<std::string> selectedMarketIDArray_;
  std::optional<NoticeTypeInfo> curNoticeType_;
  QPointer<QWidget> allButton_;
  QWidget* dropDownView_ = nullptr;
  QWidget* tapShield_ = nullptr;
  double dropDownHeight_ = 0;
  bool fetchingMarkets_ = false;
  int tabBuilds_ = 0;
};
