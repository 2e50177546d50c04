/*
 * Shows web pages inside the app and lists the markets whose shop pages can be opened. A base page
 * owns the web view, the activity indicator and the failure text; its subclasses choose the
 * address and add titles or buttons through the layout hooks. Each subclass runs the base
 * viewDidLoad() first, because loadAddress() does nothing until the web view exists. The market
 * grid hands a market's address to a new shop page before pushing it, since that page reads the
 * address while loading its view.
 */
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageWebPages.h"

#include <QEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "QV_FrameWork/Controller/MainPage/Framework_MainPageCells.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageSupport.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"

using platform::ui::Button;
using platform::ui::CollectionView;
using platform::ui::IndexPath;

namespace {

// The grid registers its cells under this identifier and the list asks for them by it, so both
// must use the same one.
constexpr const char* kShopMarketCellID = "marketCell";

platform::ui::Button* webPageBarButton(const QString& title, const char* name) {
  auto* button = new Button(title, nullptr, Button::Type::Custom);
  button->setObjectName(QString::fromLatin1(name));
  button->setTitleColor(Qt::white);
  button->setTitleFont(platform::ui::systemFont(16));
  button->setFocusPolicy(Qt::StrongFocus);
  button->sizeToFit();
  // At least 44 points wide so that a short title still gives a full touch target: a hint of 30
  // becomes 44, one of 60 stays 60.
  button->setFixedSize(std::max(44, button->sizeHint().width()), 44);
  return button;
}

}  // namespace

// ---- the base web page ----

Framework_MainPageWebPage::Framework_MainPageWebPage() = default;

// The base class is torn down after this body; without a delegate the web view cannot call back
// into a page that is partly destroyed.
Framework_MainPageWebPage::~Framework_MainPageWebPage() {
  if (webView_) webView_->setDelegate(nullptr);
}

void Framework_MainPageWebPage::viewDidLoad() {
  Framework_BaseViewController::viewDidLoad();
  auto* frame = new Framework_FrameLayoutView(view());
  frame->setObjectName(QStringLiteral("webPageFrame"));
  webView_ = new platform::ui::WebView(frame);
  webView_->setObjectName(QStringLiteral("webView"));
  auto* fill = new QVBoxLayout(view());
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(frame);
  // Both hooks are virtual, so subclasses decide where the web view and their extras go. The
  // handler may run before a subclass has made its widgets, so layoutExtras() has to cope with
  // that.
  frame->setLayoutHandler([this](QSize size) {
    webView_->setGeometry(webViewFrame(size));
    layoutExtras(size);
  });
  webView_->setDelegate(this);
}

// An empty or invalid address is ignored: the page stays as it is and loadedURL_ keeps its former
// value.
void Framework_MainPageWebPage::loadAddress(const QUrl& address) {
  if (!webView_ || !address.isValid() || address.isEmpty()) return;
  loadedURL_ = address;
  webView_->loadUrl(address, std::chrono::seconds(mainpage::kWebPageTimeoutSeconds));
}

// Runs at each load. Qt does not install the same event filter twice on one object, so repeated
// loads do not pile up filters.
void Framework_MainPageWebPage::webViewDidStartLoad(platform::ui::WebView&) {
  showActivityIndicatorView();
  // A page that keeps taking touches: the first touch on the indicator ends it.
  if (!indicatorLocksView() && activityIndicatorView()) activityIndicatorView()->installEventFilter(this);
}

void Framework_MainPageWebPage::webViewDidFinishLoad(platform::ui::WebView&) { hideActivityIndicatorView(); }

// Three outcomes: a page that shows the retry text gets it and loses the indicator; otherwise a
// locking indicator is hidden so the view can be used again, and one that does not lock stays
// until it is touched.
void Framework_MainPageWebPage::didFailLoad(platform::ui::WebView& view, const platform::ui::WebError&) {
  if (!showsRetryOnFailure()) {
    if (indicatorLocksView()) hideActivityIndicatorView();
    return;
  }
  view.loadHtml(QString::fromUtf8(mainpage::kRetryLaterHtml));
  hideActivityIndicatorView();
}

// ---- customer service and activity ----

void Framework_CustomerServiceVC::viewDidLoad() {
  Framework_MainPageWebPage::viewDidLoad();
  setNavigationItemTitle(mainpage::text("Customer Service"));
  // Without a stored address the page keeps its title over an empty web view. Blanks around the
  // address are cut off, as they could make the URL invalid.
  if (const auto address = Framework_MemoryData::GetInstance()->custAddress())
    loadAddress(QUrl(QString::fromStdString(*address).trimmed()));
}

// The address in the shared store wins; a missing or empty one falls back to the settings. The
// result may still be empty, and the page then loads nothing.
std::string Framework_ActivityVC::activityAddress() {
  std::string address = Framework_MemoryData::GetInstance()->activeUrl().value_or("");
  if (address.empty()) address = mainpage::Framework_MainPageSettings::current().activityURL;
  return address;
}

void Framework_ActivityVC::viewDidLoad() {
  Framework_MainPageWebPage::viewDidLoad();
  setNavigationItemTitle(mainpage::text("active"));
  const std::string address = activityAddress();
  if (!address.empty()) loadAddress(QUrl(QString::fromStdString(address).trimmed()));
}

// ---- remote notification ----

void Framework_MainPageRemoteNotificationVC::viewDidLoad() {
  Framework_MainPageWebPage::viewDidLoad();
  titleLabel_ = new platform::ui::Label(mainpage::text("detail"), view());
  titleLabel_->setObjectName(QStringLiteral("titleLabel"));
  titleLabel_->setFont(platform::ui::boldSystemFont(17));
  titleLabel_->setTextColor(Qt::white);
  titleLabel_->setBackgroundColor(QColor(235, 37, 33));
  titleLabel_->setTextAlignment(Qt::AlignHCenter);
  closeButton_ = new Button(mainpage::text("close"), view(), Button::Type::Custom);
  closeButton_->setObjectName(QStringLiteral("closeButton"));
  closeButton_->setTitleColor(Qt::white);
  closeButton_->setFocusPolicy(Qt::StrongFocus);
  closeButton_->addAction([this](Button&) { closeButtonClicked(); });
  // Closing dismisses the page, which makes sense just when it was presented, so the button is
  // hidden otherwise.
  closeButton_->setVisible(presented_);
  closeButton_->raise();
  // Lets eventFilter() see touches on the page itself as well as on the indicator.
  view()->installEventFilter(this);
  // A layout pass that ran before the label and the button existed skipped them, so they are
  // placed once by hand.
  layoutExtras(view()->size());
  if (!urlStrFromRemote_.isEmpty()) {
    const std::string base = Framework_MemoryData::GetInstance()->tarlo_detailURL().value_or("");
    // The two parts are trimmed and joined with nothing in between: "base/" and "item" give
    // "base/item", so any slash must come from one of them.
    loadAddress(QUrl(QString::fromStdString(base).trimmed() + urlStrFromRemote_.trimmed()));
  }
}

// Leaves the top free for the title label. The height stops at 0: if the bars took 64 points, a
// view 40 high would give 0, not -24.
QRect Framework_MainPageRemoteNotificationVC::webViewFrame(QSize viewSize) const {
  const int top = platform::ui::Screen::kStatusBarHeight + platform::ui::Screen::kNavigationBarHeight;
  return QRect(0, top, viewSize.width(), std::max(0, viewSize.height() - top));
}

// The label covers the status bar and the title row in one colour, and its top margin moves the
// text below the status bar. The close button is 60 wide and ends 4 points before the right edge.
void Framework_MainPageRemoteNotificationVC::layoutExtras(QSize viewSize) {
  if (!titleLabel_) return;
  const int bar = platform::ui::Screen::kNavigationBarHeight;
  const int status = platform::ui::Screen::kStatusBarHeight;
  titleLabel_->setGeometry(0, 0, viewSize.width(), status + bar);
  titleLabel_->setContentsMargins(0, status, 0, 0);
  closeButton_->setGeometry(viewSize.width() - 64, status, 60, bar);
  closeButton_->raise();
}

void Framework_MainPageRemoteNotificationVC::closeButtonClicked() { dismissViewController(true); }

// A press hides the indicator but is not used up here: the event goes on to the base class, so the
// touch still has its normal effect.
bool Framework_MainPageRemoteNotificationVC::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress &&
      (watched == viewIfLoaded() || watched == activityIndicatorView()))
    hideActivityIndicatorView();
  return Framework_MainPageWebPage::eventFilter(watched, event);
}

// ---- shop page ----

void Framework_MainPageSecurityAndIssueShopWebVC::viewDidLoad() {
  Framework_MainPageWebPage::viewDidLoad();
  gobackButton_ = webPageBarButton(mainpage::text("goBack"), "gobackButton");
  gobackButton_->addAction([this](Button&) { webViewGoBackClick(); });
  closeButton_ = webPageBarButton(mainpage::text("close"), "closeButton");
  closeButton_->setParent(view());  // owned by the page until the bar shows it
  closeButton_->hide();
  closeButton_->addAction([this](Button&) { closeVCClick(); });
  // The close button joins the bar once the user has gone back inside.
  platform::ui::BarButtonItem back;
  back.customView = gobackButton_;
  navigationItem().setLeftBarButtonItems({back});
  // A shop page starts a web session of its own.
  platform::ui::WebView::deleteAllCookies();
  // Cookies are deleted above before any load, so the first request already starts without them.
  // The address is read here once, so setURL() has to come before the view loads.
  if (url_.empty()) return;
  loadAddress(mainpage::loggedOnPageAddress(url_, *Framework_MemoryData::GetInstance()));
}

void Framework_MainPageSecurityAndIssueShopWebVC::webViewDidFinishLoad(platform::ui::WebView& view) {
  Framework_MainPageWebPage::webViewDidFinishLoad(view);
  // The script answers later, when the page may have been popped; the weak pointer drops the title
  // in that case.
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  view.evaluateJavaScript(QStringLiteral("document.title"), [weak](const QVariant& title) {
    if (const auto page = std::static_pointer_cast<Framework_MainPageSecurityAndIssueShopWebVC>(weak.lock()))
      page->setNavigationItemTitle(title.toString());
  });
}

// Steps back within the web history while there is one and otherwise leaves the page. The item
// list is replaced as a whole, so back has to be named again next to close.
void Framework_MainPageSecurityAndIssueShopWebVC::webViewGoBackClick() {
  if (webView() && webView()->canGoBack()) {
    webView()->goBack();
    platform::ui::BarButtonItem back;
    back.customView = gobackButton_;
    platform::ui::BarButtonItem close;
    close.customView = closeButton_;
    navigationItem().setLeftBarButtonItems({back, close});
    return;
  }
  if (auto* navigation = navigationController()) navigation->popViewController(true);
}

// Leaves the page whatever the web history holds, which spares the user going back step by step.
void Framework_MainPageSecurityAndIssueShopWebVC::closeVCClick() {
  if (auto* navigation = navigationController()) navigation->popViewController(true);
}

// ---- tile grid ----

Framework_MainPageTileGrid::Framework_MainPageTileGrid(QWidget* parent, const char* objectName,
                                                       const char* reuseIdentifier)
    : CollectionView(parent) {
  setObjectName(QString::fromLatin1(objectName));
  setBackgroundColor(QColor(243, 243, 243));
  setMinimumInteritemSpacing(12);
  setMinimumLineSpacing(12);
  setSectionInset({12, 12, 12, 12});
  registerCell(QString::fromLatin1(reuseIdentifier),
               [](const QString& identifier) { return new Framework_MainPageTileCell(identifier); });
}

void Framework_MainPageTileGrid::resizeEvent(QResizeEvent* event) {
  CollectionView::resizeEvent(event);
  // Three tiles a row need four gaps of 12: the two insets and two between tiles. At width 375
  // that gives (375 - 48) / 3 = 109, so tiles are 109 by 119. Rounding down keeps a row from
  // growing wider than the grid, which would push the third tile to the next line.
  const double side = std::floor((width() - 4 * 12) / 3.0);
  // Reloads only when the tile size really changes; going from 375 to 376 still gives 109 and does
  // nothing.
  if (side > 0 && itemSize().width() != side) {
    setItemSize(QSizeF(side, side + 10));
    reloadData();
  }
}

// ---- shop market list ----

Framework_MainPageIssueShopMarketListVC::~Framework_MainPageIssueShopMarketListVC() {
  // The grid may be destroyed after this body, so it must no longer ask this object for rows or
  // cells.
  if (collectionView_) {
    collectionView_->setDataSource(nullptr);
    collectionView_->setDelegate(nullptr);
  }
}

void Framework_MainPageIssueShopMarketListVC::viewDidLoad() {
  Framework_BaseViewController::viewDidLoad();
  setNavigationItemTitle(mainpage::text("xianhuo_item"));
  auto* fill = new QVBoxLayout(view());
  fill->setContentsMargins(0, 0, 0, 0);
  collectionView_ = new Framework_MainPageTileGrid(view(), "shopMarketGrid", kShopMarketCellID);
  fill->addWidget(collectionView_);
  // The markets are collected before the data source is set, so the grid's first question already
  // finds them.
  initData();
  collectionView_->setDataSource(this);
  collectionView_->setDelegate(this);
  collectionView_->reloadData();
}

// Copies the markets of type "1". A grid row is an index into this copy and not into the full
// list. Clearing first keeps a repeated call from doubling the rows.
void Framework_MainPageIssueShopMarketListVC::initData() {
  dateArray_.clear();
  for (const auto& market : *Framework_MemoryData::GetInstance()->allMarketInfoArray())
    if (market.type == "1") dateArray_.push_back(market);
}

int Framework_MainPageIssueShopMarketListVC::numberOfItemsInSection(CollectionView&, int) {
  return static_cast<int>(dateArray_.size());
}

platform::ui::CollectionViewCell* Framework_MainPageIssueShopMarketListVC::cellForItemAtIndexPath(
    CollectionView& view, IndexPath position) {
  auto* cell = static_cast<Framework_MainPageTileCell*>(view.dequeueReusableCell(QString::fromLatin1(kShopMarketCellID)));
  // A row outside the list gets a cell that is not filled in, since the grid still needs one back.
  if (position.row < 0 || position.row >= static_cast<int>(dateArray_.size())) return cell;
  const auto& market = dateArray_[static_cast<std::size_t>(position.row)];
  cell->setObjectName(QStringLiteral("shopMarket%1").arg(position.row));
  // Cells are reused, so a missing name is written as empty text; skipping it would leave the name
  // of another market.
  cell->name()->setText(QString::fromStdString(market.marketName.value_or("")));
  setImageWithImageView(cell->logo(), market.logo.value_or(""),
                        Framework_MemoryData::GetInstance()->tarlo_fileServer().value_or(""), "");
  return cell;
}

void Framework_MainPageIssueShopMarketListVC::didSelectItemAtIndexPath(CollectionView& view, IndexPath position) {
  view.deselectItem(position);
  // The row is checked again before it is used as an index, and without a navigation controller
  // there is nowhere to push the page.
  if (position.row < 0 || position.row >= static_cast<int>(dateArray_.size()) || !navigationController()) return;
  auto page = platform::ui::Storyboard(mainpage::kMainPageStoryboard)
                  .instantiate<Framework_MainPageSecurityAndIssueShopWebVC>(mainpage::kShopWebVC);
  if (!page) return;
  page->setURL(dateArray_[static_cast<std::size_t>(position.row)].marketURL.value_or(""));
  navigationController()->pushViewController(std::move(page), true);
}
