/*
 * Shows one market's notices in a table and keeps them in two lists: every row loaded, and the
 * subset that passes the chosen notice type. viewDidLoad sets up the table, a serial queue and the
 * paged list for the market. The first load and both pull gestures then run on that queue and hand
 * a complete new list back to the main thread, where it is filtered and shown. Changing the type
 * only filters the loaded rows again. Tapping a row opens the detail page, after the market's logo
 * has been obtained where there is one to fetch.
 */
#include "QV_News_Notice/Controller/Notice/Notice_MarketViewController.h"

#include <QVBoxLayout>

#include "QV_News_Notice/Controller/Detail/News_Notice_DetailViewController.h"
#include "QV_News_Notice/Controller/News_Notice_Cells.h"
#include "QV_News_Notice/Controller/News_Notice_ListSources.h"
#include "QV_News_Notice/News_NoticeMemoryData.h"
#include "QV_News_Notice/Utils/News_NoticeDBManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "util/Views/NetWorkFile.h"

using platform::ui::IndexPath;
using platform::ui::TableView;

// Holds the paged list outside the page object. Each queued load shares ownership, so the list
// stays alive while a load runs even if the page is destroyed. Once built, it is touched only on
// the page's serial queue, so it needs no lock here.
struct Notice_MarketViewController::Loader {
  explicit Loader(News_Notice_ListSources::NoticeList::Source source) : list(std::move(source)) {}
  News_Notice_ListSources::NoticeList list;
};

namespace {

// A market without an ID compares as an empty string and so counts as an ordinary market.
bool isPlatformNoticeMarket(const Notice_MarketInfo& market) {
  return market.marketID.value_or("") == Notice_MarketViewController::kPlatformMarketID;
}

// The application's picture named by the platform market's logo (the
// module bundle's when the application has none).
platform::ui::Image platformNoticeLogo(const Notice_MarketInfo& market) {
  const std::string name = market.logo.value_or("");
  if (const auto file = platform::ui::Bundle::main().pathForResource(name)) return platform::ui::Image::fromFile(*file);
  return News_Notice_ListSources::bundleImage(name);
}

}  // namespace

Notice_MarketViewController::Notice_MarketViewController() { setObjectName(QString::fromLatin1(kIdentifier)); }

// The table holds plain pointers to this page and belongs to the view, which the base class tears
// down later. Clearing them here keeps the table from calling into a part of the object that is
// already destroyed.
Notice_MarketViewController::~Notice_MarketViewController() {
  if (table_) {
    table_->setDataSource(nullptr);
    table_->setDelegate(nullptr);
  }
}

void Notice_MarketViewController::viewDidLoad() {
  News_Notice_BaseViewController::viewDidLoad();
  table_ = new TableView(view());
  table_->setObjectName(QStringLiteral("noticeTableView"));
  table_->setSeparatorInset(platform::ui::EdgeInsets{0, 0, 0, 0});
  table_->registerCell(QString::fromLatin1(News_Notice_NoticeCell::kIdentifier),
                       [](const QString&) { return new News_Notice_NoticeCell(); });
  table_->setDataSource(this);
  table_->setDelegate(this);
  table_->setTableFooterView(new QWidget());
  auto* fill = new QVBoxLayout(view());
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(table_);
  table_->setRefreshHeader([this] { headerRereshing(); });
  table_->setLoadMoreFooter([this] { footerRereshing(); });

  // The ID and name are read once, here, for the queue and the list source. The market therefore
  // has to be set before the view loads; setting it afterwards would not change which notices are
  // fetched.
  const std::string marketID = marketInfo_.marketID.value_or("");
  queue_ = platform::dispatch::makeSerialQueue("notice.page." + marketID);
  loader_ = std::make_shared<Loader>(News_Notice_ListSources::noticeSource(News_NoticeDBManager::getSharedInstance(),
                                                                           marketID, marketInfo_.marketName));
  load(LoadKind::First);
}

// Starts one load and returns at once. Before viewDidLoad has made the queue it does nothing. The
// activity indicator shown here is taken down by install, so every path that reaches the queue has
// to end there.
void Notice_MarketViewController::load(LoadKind kind) {
  if (!queue_) return;
  showActivityIndicatorView();
  if (headerView_ && !headerView_->isHidden() && table_) table_->setTableHeaderView(nullptr);
  // The task keeps only a weak reference to the page, so a slow load doesn't hold a closed page in
  // memory; its result is dropped if the page is gone by then.
  std::weak_ptr<ViewController> weak = weak_from_this();
  std::shared_ptr<Loader> loader = loader_;
  queue_->async([weak, loader, kind] {
    std::vector<News_Notice_NoticeVO> rows;
    switch (kind) {
      case LoadKind::First:
        rows = loader->list.firstLoad([](std::size_t) { return true; });
        break;
      case LoadKind::PullDown:
        rows = loader->list.pullDown();
        break;
      case LoadKind::PullUp:
        rows = loader->list.pullUp();
        break;
    }
    // Read on the queue, right after the load it belongs to, since a later queued load could
    // change the answer before the main thread runs.
    const bool noMore = loader->list.hasNoMore();
    platform::dispatch::mainQueue().async([weak, rows = std::move(rows), kind, noMore]() mutable {
      if (auto self = std::static_pointer_cast<Notice_MarketViewController>(weak.lock()))
        self->install(std::move(rows), kind, noMore);
    });
  });
}

// Runs on the main thread. The rows replace the whole list, whatever the kind of load, so they
// must include the earlier pages too. The type is read now, not when the load began, so a type
// chosen meanwhile is respected.
void Notice_MarketViewController::install(std::vector<News_Notice_NoticeVO> rows, LoadKind kind, bool noMore) {
  allArray_ = std::move(rows);
  dataArray_ = filterByNoticeType(noticeType_, allArray_);
  finishLoading_ = !allArray_.empty();
  updateEmptyView();
  if (table_) {
    if (kind == LoadKind::PullDown && table_->refreshHeader()) table_->refreshHeader()->endRefreshing();
    table_->reloadData();
    if (auto* footer = table_->loadMoreFooter()) {
      if (noMore) footer->endRefreshingWithNoMoreData();
      else if (kind == LoadKind::PullUp) footer->endRefreshing();
    }
  }
  hideActivityIndicatorView();
  ++finishedLoads_;
}

std::vector<News_Notice_NoticeVO> Notice_MarketViewController::filterByNoticeType(
    const std::optional<NoticeTypeInfo>& type, const std::vector<News_Notice_NoticeVO>& all) {
  // With type "3" and rows of types "1", "3" and "3", two rows are left, in their loaded order;
  // with no type or "-2" all three are returned.
  if (!type || type->noticeTypeID.value_or("") == kAllTypesID) return all;
  std::vector<News_Notice_NoticeVO> shown;
  for (const auto& row : all)
    if (row.noticetType == type->noticeTypeID) shown.push_back(row);
  return shown;
}

void Notice_MarketViewController::changeNewsMode(std::optional<NoticeTypeInfo> type) {
  noticeType_ = std::move(type);
  dataArray_ = filterByNoticeType(noticeType_, allArray_);
  // True only when there are rows but the type hides them all. With 20 rows loaded and none of the
  // type, the empty view shows the notice_finishLoading text; with nothing loaded it shows
  // notice_market_no_data.
  finishLoading_ = !allArray_.empty() && dataArray_.empty();
  updateEmptyView();
  if (table_) table_->reloadData();
}

std::optional<QString> Notice_MarketViewController::emptyText() const {
  if (!headerView_ || headerView_->isHidden()) return std::nullopt;
  auto* label = headerView_->findChild<platform::ui::Label*>(QStringLiteral("noticeEmptyLabel"));
  return label ? std::optional<QString>(label->text()) : std::nullopt;
}

void Notice_MarketViewController::updateEmptyView() {
  if (!table_) return;
  if (!dataArray_.empty()) {
    if (headerView_ && !headerView_->isHidden()) table_->setTableHeaderView(nullptr);
    return;
  }
  if (!headerView_) {
    // Built once, on the first empty list, and hidden at first, because load, emptyText and this
    // method use isHidden() to tell whether the notice is on show.
    headerView_ = new QWidget(view());
    headerView_->setObjectName(QStringLiteral("noticeEmptyView"));
    headerView_->hide();
    auto* label = new platform::ui::Label(headerView_);
    label->setObjectName(QStringLiteral("noticeEmptyLabel"));
    label->setTag(44);
    label->setTextAlignment(Qt::AlignHCenter);
    label->setTextColor(QColor(178, 178, 178));
  }
  // The notice sits a quarter of the screen down, as the table's header.
  const int width = view()->width();
  const int top = platform::ui::Screen::height() / 4;
  // On a screen 800 high the label starts at 200 and the header is 244 high, just enough to hold
  // the label.
  headerView_->resize(width, top + 44);
  auto* label = headerView_->findChild<platform::ui::Label*>(QStringLiteral("noticeEmptyLabel"));
  label->setGeometry(0, top, width, 44);
  // Loaded rows that the type hides, or no notices at all.
  label->setText(bundleText(finishLoading_ && !allArray_.empty() ? "notice_finishLoading" : "notice_market_no_data"));
  table_->setTableHeaderView(headerView_);
}

void Notice_MarketViewController::headerRereshing() { load(LoadKind::PullDown); }

void Notice_MarketViewController::footerRereshing() {
  // With no rows there is nothing to extend, so no load starts. The footer has to be stopped here,
  // because install, which stops it otherwise, won't run.
  if (allArray_.empty()) {
    if (table_ && table_->loadMoreFooter()) table_->loadMoreFooter()->endRefreshing();
    return;
  }
  load(LoadKind::PullUp);
}

std::string Notice_MarketViewController::logoAddress() const {
  // The platform market's logo names a local picture, so it must not be joined to the file
  // server's URL. openDetail takes the empty result to mean that there is nothing to fetch.
  if (isPlatformNoticeMarket(marketInfo_) || !marketInfo_.logo || marketInfo_.logo->empty()) return {};
  return News_Notice_ListSources::fullURL(News_NoticeMemoryData::GetInstance()->FileServerURL(), marketInfo_.logo);
}

int Notice_MarketViewController::numberOfRowsInSection(TableView&, int) { return static_cast<int>(dataArray_.size()); }

platform::ui::TableViewCell* Notice_MarketViewController::cellForRowAtIndexPath(TableView& table, IndexPath position) {
  auto* cell = static_cast<News_Notice_NoticeCell*>(
      table.dequeueReusableCell(QString::fromLatin1(News_Notice_NoticeCell::kIdentifier)));
  // An index outside the shown rows gets a cell with no content set rather than a read past the
  // end of the list.
  if (position.row < 0 || position.row >= static_cast<int>(dataArray_.size())) return cell;
  const auto& row = dataArray_[static_cast<std::size_t>(position.row)];
  cell->setObjectName(QStringLiteral("noticeRow%1").arg(position.row));
  cell->title()->setText(QString::fromStdString(row.noticeTitle.value_or("")));
  cell->market()->setText(QString::fromStdString(row.marketName.value_or("")));
  cell->time()->setText(QString::fromStdString(row.createTime.value_or("")));
  if (isPlatformNoticeMarket(marketInfo_)) cell->logo()->setImage(platformNoticeLogo(marketInfo_));
  else if (marketInfo_.logo && !marketInfo_.logo->empty())
    News_Notice_ListSources::showPicture(cell->logo(), logoAddress(), "", "Placeholder.png");
  return cell;
}

void Notice_MarketViewController::didSelectRowAtIndexPath(TableView& table, IndexPath position) {
  table.deselectRow(position, true);
  if (position.row < 0 || position.row >= static_cast<int>(dataArray_.size())) return;
  openDetail(dataArray_[static_cast<std::size_t>(position.row)]);
}

// The notice and its URL are copied into the push step, since the lists may be replaced while the
// logo is being fetched. If the page has been destroyed or has left its navigation controller by
// then, nothing opens.
void Notice_MarketViewController::openDetail(const News_Notice_NoticeVO& notice) {
  const std::string url = News_Notice_ListSources::newsFileURL(notice.detailURL);
  std::weak_ptr<ViewController> weak = weak_from_this();
  const auto push = [weak, url, notice](const QImage& picture) {
    auto self = weak.lock();
    if (!self || !self->navigationController()) return;
    auto detail = platform::ui::Storyboard(News_Notice_DetailViewController::kStoryboard)
                      .instantiate<News_Notice_DetailViewController>(News_Notice_DetailViewController::kIdentifier);
    if (!detail) return;
    detail->setUrl(url);
    detail->setNotice(notice, picture);
    self->navigationController()->pushViewController(detail, true);
  };
  if (isPlatformNoticeMarket(marketInfo_)) {
    push(platformNoticeLogo(marketInfo_).qimage());
    return;
  }
  const std::string address = logoAddress();
  if (address.empty()) {
    push(QImage());
    return;
  }
  // The logo is fetched on a worker; the page is pushed when it is in.
  platform::dispatch::globalQueue().async([address, push] {
    // A local copy is tried first and the network only if there is none. The detail page is pushed
    // even when neither gives a picture.
    platform::ui::Image logo = NetWorkFile::getLocalImageWithURL(address);
    if (logo.isNull()) logo = NetWorkFile::getImageWithUrl(address);
    QImage picture = logo.qimage();
    platform::dispatch::mainQueue().async([push, picture] { push(picture); });
  });
}
