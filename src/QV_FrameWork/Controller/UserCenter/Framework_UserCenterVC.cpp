/*
 * Builds the user-centre page and runs the actions of its options list. The page reads the user
 * from the store once, when its view loads, and embeds the list as a child controller. In the list
 * a constant table of rows drives everything: the table view draws from it, and a tap leads from
 * index path to row identifier to action. Upload and download leave the main thread for their
 * exchanges and come back to it to report, sharing one flag so that a single run is under way per
 * list.
 */
#include "QV_FrameWork/Controller/UserCenter/Framework_UserCenterVC.h"

#include <QVBoxLayout>

#include "QV_FrameWork/Bridges/Framework_ModuleBridges.h"
#include "QV_FrameWork/Controller/UserCenter/Framework_CacheClearing.h"
#include "QV_FrameWork/Controller/UserCenter/Framework_UserCenterSupport.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"

using platform::ui::IndexPath;
using platform::ui::TableView;
using platform::ui::TableViewCell;

namespace {
constexpr double kRowHeight = 50;
constexpr int kHeaderHeight = 110;  // the name and mail above the list
}  // namespace

// ---- user centre ------------------------------------------------------------

Framework_UserCenterVC::Framework_UserCenterVC() = default;
Framework_UserCenterVC::~Framework_UserCenterVC() = default;

// An empty name that is present is shown as it is; the user ID steps in only when the name is
// absent. Without a user the text is empty, whereas the mail line then shows "--".
QString Framework_UserCenterVC::headerName(const Framework_LogonUserInfoVO* user) {
  if (!user) return {};
  if (user->name) return QString::fromStdString(*user->name);
  return QString::fromStdString(user->userID.value_or(""));
}

QString Framework_UserCenterVC::headerMail(const Framework_LogonUserInfoVO* user) {
  if (!user || !user->mail) return QStringLiteral("--");
  return QString::fromStdString(*user->mail);
}

void Framework_UserCenterVC::viewDidLoad() {
  Framework_BaseViewController::viewDidLoad();
  setNavigationItemTitle(usercenter::text("User Center"));

  QWidget* root = view();
  auto* layout = new QVBoxLayout(root);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* header = new platform::ui::View(root);
  header->setBackgroundColor(QColor(70, 145, 238));
  header->setFixedHeight(kHeaderHeight);
  auto* headerLayout = new QVBoxLayout(header);
  headerLayout->setContentsMargins(20, 20, 20, 20);
  userNameLabel_ = new platform::ui::Label(header);
  userNameLabel_->setObjectName(QStringLiteral("userNameLabel"));
  userNameLabel_->setTextColor(Qt::white);
  mailLabel_ = new platform::ui::Label(header);
  mailLabel_->setObjectName(QStringLiteral("mailLabel"));
  mailLabel_->setTextColor(Qt::white);
  headerLayout->addWidget(userNameLabel_);
  headerLayout->addWidget(mailLabel_);
  layout->addWidget(header);

  setItemView_ = new QWidget(root);
  setItemView_->setObjectName(QStringLiteral("setItemView"));
  // The stretch of 1 gives the list all the height that the fixed header leaves.
  layout->addWidget(setItemView_, 1);

  // Both the store and the user may be missing; the header functions accept null for that reason.
  // The local `user` keeps the record alive while they read it through a raw pointer.
  const auto store = Framework_MemoryData::GetInstance();
  const auto user = store ? store->logonUserInfo() : nullptr;
  userNameLabel_->setText(headerName(user.get()));
  mailLabel_->setText(headerMail(user.get()));

  // Comes after setItemView_ is created, since the list is placed inside it.
  initSetItemTableView();
}

void Framework_UserCenterVC::initSetItemTableView() {
  auto list = platform::ui::Storyboard(usercenter::kStoryboard)
                  .instantiate<Framework_OptionsListTableViewController>("Framework_OptionsListTableViewController");
  // Without a registered screen of this type the list is built directly, so the page still has its
  // rows.
  if (!list) list = std::make_shared<Framework_OptionsListTableViewController>();
  // The list fills the container (its layout keeps it so as the container resizes).
  auto* containerLayout = new QVBoxLayout(setItemView_);
  // Needs a container that has no layout yet, because a Qt widget accepts just one; call this once
  // per container.
  containerLayout->setContentsMargins(0, 0, 0, 0);
  addChildView(list, setItemView_);
  // Clips to its bounds: a child widget never draws outside its parent.
}

// Finds the list among the child controllers instead of keeping a second pointer to it, so the
// answer is null until the list has been embedded.
Framework_OptionsListTableViewController* Framework_UserCenterVC::optionsList() const {
  for (const auto& child : childViewControllers())
    if (auto* list = dynamic_cast<Framework_OptionsListTableViewController*>(child.get())) return list;
  return nullptr;
}

// ---- options list -----------------------------------------------------------

const std::vector<std::vector<Framework_OptionsListTableViewController::Row>>&
Framework_OptionsListTableViewController::sections() {
  // Positions matter: rowHeight and headerHeight test for sections 0 and 4 by number, so inserting
  // or moving a section means changing them too. Identifiers must stay unique, as the lookup by
  // identifier stops at the first match and cells are reused under that name.
  static const std::vector<std::vector<Row>> kSections = {
      {{"submitData", "submitData"}, {"downLoadData", "downLoadData"}},
      {{"SecuritySetting", "SecuritySetting"}},
      {{"HQStyleSetVCSegue", "setStyle"}, {"HQRefreshTimeVCSegue", "refreshTime"}},
      {{"clearCacheData", "clearCacheData"}, {"FeedBackVC", "Feedback"}, {"AboutVCSegue", "aboutTitle"}},
      {{"appStoreScore", "appStoreScore"}},
  };
  return kSections;
}

// Section 0 is hidden by giving its rows no height; they are still counted and can still be
// reached through selectRowWithIdentifier. Any source other than "1", including the empty one
// returned without a store, hides them.
double Framework_OptionsListTableViewController::rowHeight(int section, const SharedText& isUserQVFrameWork) {
  if (section == 0) return isUserQVFrameWork == "1" ? kRowHeight : 0;
  return kRowHeight;
}

// For source "1" the five headers measure 10, 40, 40, 40 and 18; for other sources the first
// shrinks to 0.1 along with its hidden rows.
double Framework_OptionsListTableViewController::headerHeight(int section, const SharedText& isUserQVFrameWork) {
  if (section == 0) return isUserQVFrameWork == "1" ? 10 : 0.1;
  if (section == 4) return 18;
  return 40;
}

Framework_OptionsListTableViewController::Framework_OptionsListTableViewController() = default;
Framework_OptionsListTableViewController::~Framework_OptionsListTableViewController() = default;

void Framework_OptionsListTableViewController::loadView() {
  auto* root = new QWidget;
  auto* layout = new QVBoxLayout(root);
  layout->setContentsMargins(0, 0, 0, 0);
  tableView_ = new TableView(root, TableView::Style::Grouped);
  tableView_->setObjectName(QStringLiteral("optionsTable"));
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  layout->addWidget(tableView_);

  auto* footer = new QWidget;
  footer->setFixedHeight(80);
  auto* footerLayout = new QVBoxLayout(footer);
  footerLayout->setContentsMargins(15, 20, 15, 10);
  auto* exit = new platform::ui::Button(usercenter::text("exitUser"), footer, platform::ui::Button::Type::Custom);
  exit->setObjectName(QStringLiteral("exitUserButton"));
  exit->setBackgroundColor(QColor(230, 70, 70));
  exit->setTitleColor(Qt::white);
  exit->setCornerRadius(4);
  exit->setFixedHeight(44);
  exit->addAction([this](platform::ui::Button&) { exitUser(); });
  footerLayout->addWidget(exit);
  tableView_->setTableFooterView(footer);
  setView(root);
  // Runs after the data source and delegate are set, since the reload asks them for the rows and
  // heights.
  tableView_->reloadData();
}

// Read from the store at each height query and not cached, so a changed source takes effect when
// the table next asks for its heights.
SharedText Framework_OptionsListTableViewController::userSource() const {
  const auto store = Framework_MemoryData::currentInstance();
  return store ? store->isUserQVFrameWork() : SharedText{};
}

int Framework_OptionsListTableViewController::numberOfSectionsInTableView(TableView&) {
  return static_cast<int>(sections().size());
}

int Framework_OptionsListTableViewController::numberOfRowsInSection(TableView&, int section) {
  if (section < 0 || section >= static_cast<int>(sections().size())) return 0;
  return static_cast<int>(sections()[static_cast<std::size_t>(section)].size());
}

TableViewCell* Framework_OptionsListTableViewController::cellForRowAtIndexPath(TableView& table, IndexPath ip) {
  // Indexes without a check: the table must ask only for paths within the counts reported above.
  const Row& row = sections()[static_cast<std::size_t>(ip.section)][static_cast<std::size_t>(ip.row)];
  const QString identifier = QString::fromLatin1(row.identifier);
  TableViewCell* cell = table.dequeueReusableCell(identifier);
  if (!cell) cell = new TableViewCell(identifier);
  // Set on reused cells as well as new ones, so the text follows the current string table.
  cell->textLabel()->setText(usercenter::text(row.titleKey));
  cell->setAccessoryType(TableViewCell::Accessory::DisclosureIndicator);
  return cell;
}

double Framework_OptionsListTableViewController::heightForRowAtIndexPath(TableView&, IndexPath ip) {
  return rowHeight(ip.section, userSource());
}

double Framework_OptionsListTableViewController::heightForHeaderInSection(TableView&, int section) {
  return headerHeight(section, userSource());
}

void Framework_OptionsListTableViewController::didSelectRowAtIndexPath(TableView& table, IndexPath ip) {
  // Comes before the range checks, so the highlight also clears when the path matches no row.
  table.deselectRow(ip, true);
  if (ip.section < 0 || ip.section >= static_cast<int>(sections().size())) return;
  const auto& rows = sections()[static_cast<std::size_t>(ip.section)];
  if (ip.row < 0 || ip.row >= static_cast<int>(rows.size())) return;
  performRowAction(rows[static_cast<std::size_t>(ip.row)].identifier);
}

// Follows the same route as a real tap. "FeedBackVC", for instance, is found at section 3, row 1,
// and ends in performRowAction pushing the feedback screen.
bool Framework_OptionsListTableViewController::selectRowWithIdentifier(const std::string& identifier) {
  // The table view exists only after loading, and it is dereferenced below.
  loadViewIfNeeded();
  for (std::size_t s = 0; s < sections().size(); ++s)
    for (std::size_t r = 0; r < sections()[s].size(); ++r)
      if (identifier == sections()[s][r].identifier) {
        didSelectRowAtIndexPath(*tableView_, IndexPath{static_cast<int>(s), static_cast<int>(r)});
        return true;
      }
  return false;
}

void Framework_OptionsListTableViewController::performRowAction(const std::string& identifier) {
  if (identifier == "SecuritySetting") {
    pushScreen("Framework_SecuritySettingsTableViewVC");
  } else if (identifier == "FeedBackVC") {
    pushScreen("Framework_FeedBackVC");
  } else if (identifier == "clearCacheData") {
    clearCacheData();
  } else if (identifier == "AboutVCSegue") {
    pushScreen("Framework_AboutVC");
  } else if (identifier == "HQStyleSetVCSegue") {
    pushScreen("Framework_HQStyleSetVC");
  } else if (identifier == "HQRefreshTimeVCSegue") {
    presentRefreshTimeChooser();
  } else if (identifier == "submitData") {
    submitData();
  } else if (identifier == "downLoadData") {
    downLoadData();
  } else {
    // "appStoreScore" arrives here by having no branch of its own. A new row needs a branch above,
    // or its tap opens the store page.
    openAppStore();
  }
}

void Framework_OptionsListTableViewController::pushScreen(const char* identifier) {
  auto screen = platform::ui::Storyboard(usercenter::kStoryboard).instantiateViewControllerWithIdentifier(identifier);
  auto* navigation = navigationController();
  // Outside a navigation stack, or without a registered screen, the tap has no effect.
  if (!screen || !navigation) return;
  navigation->pushViewController(std::move(screen), true);
}

void Framework_OptionsListTableViewController::presentRefreshTimeChooser() {
  auto chooser =
      platform::ui::Storyboard(usercenter::kStoryboard).instantiateViewControllerWithIdentifier("Framework_HQRefreshTimeVC");
  if (!chooser) return;
  // Shown over the list instead of pushed, so the list stays visible behind the chooser and no
  // navigation controller is needed.
  chooser->setModalPresentationStyle(platform::ui::ModalPresentationStyle::OverCurrentContext);
  presentViewController(std::move(chooser), false);
}

void Framework_OptionsListTableViewController::exitUser() { usercenter::endSessionAndReturnToWelcome(this); }

void Framework_OptionsListTableViewController::clearCacheData() {
  // Held in a local so that the module stays alive while clearCaches works on the raw pointer.
  const auto quotation = Framework_ModuleEntries::quotation();
  Framework_CacheClearing::clearCaches(quotation.get());
  usercenter::presentPrompt(this, usercenter::text("Successfully release memory data"));
}

// Call on the main thread: the flag has no lock and is read and written there alone. A second tap
// during an upload or a download is ignored.
void Framework_OptionsListTableViewController::submitData() {
  if (syncRunning_) return;
  syncRunning_ = true;
  showActivityIndicatorView();
  // A weak reference lets the list be released during a long exchange; the upload still finishes
  // and just its message is dropped. The list must be owned by a shared_ptr, otherwise the
  // reference is empty and finishSync is not reached.
  auto weak = std::weak_ptr<platform::ui::ViewController>(weak_from_this());
  platform::dispatch::globalQueue().async([weak] {
    const auto result = Framework_SettingsSync::upload();
    // The prompt, the indicator and the flag belong to the main thread, so only the message choice
    // and finishSync are queued back.
    platform::dispatch::mainQueue().async([weak, result] {
      if (auto self = std::dynamic_pointer_cast<Framework_OptionsListTableViewController>(weak.lock()))
        self->finishSync(Framework_SettingsSync::uploadMessageKey(result));
    });
  });
}

void Framework_OptionsListTableViewController::downLoadData() {
  if (syncRunning_) return;
  syncRunning_ = true;
  showActivityIndicatorView();
  auto weak = std::weak_ptr<platform::ui::ViewController>(weak_from_this());
  platform::dispatch::globalQueue().async([weak] {
    // Shared so that copying the closures between queues does not copy the received settings;
    // const because both threads merely pass it on or read it.
    auto download = std::make_shared<const Framework_SettingsSync::Download>(Framework_SettingsSync::download());
    platform::dispatch::mainQueue().async([weak, download] {
      // Applied before the list is looked up, so settings that arrive after the user has left the
      // page still take effect.
      const auto result = Framework_SettingsSync::apply(*download);
      if (auto self = std::dynamic_pointer_cast<Framework_OptionsListTableViewController>(weak.lock()))
        self->finishSync(Framework_SettingsSync::downloadMessageKey(result));
    });
  });
}

// The common end of upload and download, whatever the result. Skipping it would leave the flag set
// and both rows dead.
void Framework_OptionsListTableViewController::finishSync(const char* messageKey) {
  syncRunning_ = false;
  hideActivityIndicatorView();
  usercenter::presentPrompt(this, usercenter::text(messageKey));
}

void Framework_OptionsListTableViewController::openAppStore() {
  const auto store = Framework_MemoryData::currentInstance();
  // Without a store the address comes from the current settings. One that is not http or https, or
  // lacks a host, opens nothing and shows no message.
  const std::string address = store ? store->trackViewURL() : Framework_MemoryDataSettings::current().trackViewURL;
  if (const auto url = usercenter::websiteURL(address)) usercenter::openExternalURL(*url);
}

void Framework_OptionsListTableViewController::showActivityIndicatorView() {
  QWidget* root = view();
  // Created at first use and then reused. The QPointer turns null if the parent view deletes the
  // indicator, in which case a new one is made.
  if (!activityIndicatorView_) {
    activityIndicatorView_ = new platform::ui::BusyIndicator(root);
    activityIndicatorView_->setColor(QColor(0, 0, 255));
  }
  activityIndicatorView_->show();
  // Brings the indicator above the table, its sibling in the same root widget.
  activityIndicatorView_->raise();
  activityIndicatorView_->startAnimating();
}

void Framework_OptionsListTableViewController::hideActivityIndicatorView() {
  // Nothing to hide when no run has shown the indicator yet.
  if (!activityIndicatorView_) return;
  activityIndicatorView_->stopAnimating();
  activityIndicatorView_->hide();
}
