/*
 * Shows the news of one mode as a table, with a carousel on top and advertisements among the rows.
 * Loads of all three kinds go through load(), which works on the page's serial queue and brings
 * the rows back to the main queue, where install() mixes in the advertisements and refreshes the
 * table. The table's callbacks read dataArray_, which install() alone replaces. Taps on rows and
 * on the carousel meet in the same open methods: news and headlines push a detail page once their
 * picture is fetched, advertisements are counted and opened as web links. The mode must be set
 * before the view loads.
 */
#include "QV_News_Notice/Controller/News/News_Notice_PageNViewController.h"

#include <QUrl>
#include <QVBoxLayout>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_News_Notice/Controller/Detail/News_Notice_DetailViewController.h"
#include "QV_News_Notice/Controller/News_Notice_Cells.h"
#include "QV_News_Notice/Controller/News_Notice_ListSources.h"
#include "QV_News_Notice/News_NoticeMemoryData.h"
#include "QV_News_Notice/Utils/News_NoticeDBManager.h"
#include "QV_News_Notice/Utils/News_NoticeTools.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/UrlOpener.h"
#include "util/Views/NetWorkFile.h"

using platform::ui::IndexPath;
using platform::ui::TableView;

namespace {

constexpr const char* kPageNClassName = "News_Notice_PageNViewController";
constexpr double kPageNCarouselRatio = 0.531;

// Pictures are kept in a folder per mode, and the rows of news and of advertisements use the same
// one.
std::string pageNImageFolder(const News_ModelLineInfo& mode) {
  return "news_image_" + mode.modelID.value_or("");
}

}  // namespace

// The worker side of the page: the paged list, touched only on the page's queue.
struct News_Notice_PageNViewController::Loader {
  explicit Loader(News_Notice_ListSources::NewsList::Source source) : list(std::move(source)) {}
  News_Notice_ListSources::NewsList list;
};

News_Notice_PageNViewController::News_Notice_PageNViewController() {
  setObjectName(QString::fromLatin1(kIdentifier));
}

News_Notice_PageNViewController::~News_Notice_PageNViewController() {
  if (ecscroller_) ecscroller_->dispose();
  // The table holds plain pointers to this page and belongs to the view, which may outlast this
  // destructor body, so both pointers are cleared.
  if (table_) {
    table_->setDataSource(nullptr);
    table_->setDelegate(nullptr);
  }
}

void News_Notice_PageNViewController::viewDidLoad() {
  News_Notice_BaseViewController::viewDidLoad();
  auto state = News_NoticeMemoryData::GetInstance();
  // The carousel and the list advertisements are taken from the shared data once, when the view
  // loads. Later loads renew only the news and place the same advertisements again.
  carousel_ = News_ListRows::carouselFor(mode_.modelID.value_or(""), *state->news_TopArray(), *state->news_AdArray(),
                                         state->News_NoticeFileServerURL().value_or(""));
  adArray_ = News_ListRows::listAdsFor(mode_.modelID.value_or(""), *state->newsLitAdArray());

  table_ = new TableView(view());
  table_->setObjectName(QStringLiteral("newsTableView"));
  table_->setSeparatorInset(platform::ui::EdgeInsets{0, 0, 0, 0});
  table_->registerCell(QString::fromLatin1(News_Notice_NewsCell::kIdentifier),
                       [](const QString&) { return new News_Notice_NewsCell(); });
  table_->registerCell(QString::fromLatin1(News_Notice_AdCell::kIdentifier),
                       [](const QString&) { return new News_Notice_AdCell(); });
  table_->setDataSource(this);
  table_->setDelegate(this);
  table_->setTableFooterView(new QWidget());
  auto* fill = new QVBoxLayout(view());
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(table_);
  // Needs both table_ and carousel_, since it may install the carousel as the table's header.
  initView_News();
  table_->setRefreshHeader([this] { headerRereshing(); });
  table_->setLoadMoreFooter([this] { footerRereshing(); });

  // A serial queue runs one load at a time, which is why the loader needs no lock.
  queue_ = platform::dispatch::makeSerialQueue("news.page." + mode_.modelID.value_or(""));
  loader_ = std::make_shared<Loader>(
      News_Notice_ListSources::newsSource(News_NoticeDBManager::getSharedInstance(), mode_.modelID.value_or("")));
  // Comes last, as load() needs the queue, the loader and the table's refresh controls set up
  // above.
  load(LoadKind::First);
}

void News_Notice_PageNViewController::initView_News() {
  const int width = static_cast<int>(platform::ui::Screen::bounds().width());
  // The height follows the screen width: 375 wide gives 375 * 0.531 = 199.125, cut to 199.
  const QRect frame(0, 0, width, static_cast<int>(width * kPageNCarouselRatio));
  // On a repeated call the old carousel leaves the table first, and the pointers are cleared so
  // that neither stays in use if no new carousel follows.
  if (topView_) {
    table_->setTableHeaderView(nullptr);
    topView_ = nullptr;
    ecscroller_ = nullptr;
  }
  // A carousel needs at least one headline and one advertisement. updateNoDataView tests the same
  // condition, because carousel and notice share the table's single header place; the two tests
  // must change together.
  if (carousel_.headlines.empty() || carousel_.ads.empty()) return;
  topView_ = new QWidget();
  topView_->setObjectName(QStringLiteral("newsTopView"));
  topView_->resize(frame.size());
  ecscroller_ = EScrollerView::initWithFrameRect(frame, carousel_.images, carousel_.titles, topView_);
  if (ecscroller_) ecscroller_->setDelegate(this);
  table_->setTableHeaderView(topView_);
}

void News_Notice_PageNViewController::viewDidAppear(bool animated) {
  News_Notice_BaseViewController::viewDidAppear(animated);
  // The carousel's timer is tied to the page being visible, so it is started on each appearance
  // and not when the view loads.
  if (ecscroller_) ecscroller_->initTimer();
}

void News_Notice_PageNViewController::viewDidDisappear(bool animated) {
  News_Notice_BaseViewController::viewDidDisappear(animated);
  if (ecscroller_) ecscroller_->setScollerFlag(false);
}

void News_Notice_PageNViewController::load(LoadKind kind) {
  // Before viewDidLoad has made the queue there is nothing to load with; returning here also
  // avoids an indicator that no install() would hide.
  if (!queue_) return;
  showActivityIndicatorView();
  // The network type matters only to the first load, so it is asked just for that one, and on the
  // calling side before the work moves to the queue.
  const bool wifi = kind == LoadKind::First && News_NoticeTools::netWorkType() == "WiFi";
  std::weak_ptr<ViewController> weak = weak_from_this();
  // The task holds the loader strongly but the page only weakly: a page closed during a load can
  // go away at once, while the list in use stays alive until the task ends.
  std::shared_ptr<Loader> loader = loader_;
  queue_->async([weak, loader, kind, wifi] {
    std::vector<News_Notice_newVO> rows;
    switch (kind) {
      case LoadKind::First:
        // The predicate says yes on WiFi whatever is cached, and on other networks only when fewer
        // than kPageSize rows are cached.
        rows = loader->list.firstLoad(
            [wifi](std::size_t cached) { return wifi || cached < News_Notice_ListSources::NewsList::kPageSize; });
        break;
      case LoadKind::PullDown:
        rows = loader->list.pullDown();
        break;
      case LoadKind::PullUp:
        rows = loader->list.pullUp();
        break;
    }
    // Read while still on the page's queue, since the list must not be touched from the main
    // queue.
    const bool noMore = loader->list.hasNoMore();
    // The lambda is mutable so that the rows can be moved on into install() instead of being
    // copied.
    platform::dispatch::mainQueue().async([weak, rows = std::move(rows), kind, noMore]() mutable {
      auto self = std::static_pointer_cast<News_Notice_PageNViewController>(weak.lock());
      // The page has closed in the meantime, so its rows are dropped.
      if (!self) return;
      self->install(std::move(rows), kind);
      // Follows install(), which ends a running pull-up with endRefreshing(), so that the
      // no-more-data state is the last one set.
      if (noMore && self->table_ && self->table_->loadMoreFooter()) self->table_->loadMoreFooter()->endRefreshingWithNoMoreData();
    });
  });
}

// Replaces the whole table content, so `news` has to be the complete list and not just the page
// fetched last. The table is touched here, which ties the method to the main queue.
void News_Notice_PageNViewController::install(std::vector<News_Notice_newVO> news, LoadKind kind) {
  std::vector<News_ListRow> rows;
  rows.reserve(news.size() + adArray_.size());
  for (auto& item : news) rows.push_back(News_ListRow{std::move(item), std::nullopt});
  if (!adArray_.empty()) {
    // With news A, B, C and advertisements of index 2 and 9, the first goes to row 1 and the
    // second, beyond the end, to the last place: A, ad, B, C, ad.
    News_ListRows::placeAdvertisements(
        rows, adArray_, [](const News_AdvertisementInfo& ad) { return ad.index.value_or(""); },
        [](const News_AdvertisementInfo& ad) { return News_ListRow{std::nullopt, ad}; });
  }
  dataArray_ = std::move(rows);
  // Has to follow the assignment above, as the notice depends on whether dataArray_ is empty.
  updateNoDataView();
  if (table_) {
    table_->reloadData();
    if (kind == LoadKind::PullDown && table_->refreshHeader()) table_->refreshHeader()->endRefreshing();
    // The first load and a pull-down leave the footer alone, and a pull-up ends it only while it
    // is still refreshing.
    if (kind == LoadKind::PullUp && table_->loadMoreFooter() && table_->loadMoreFooter()->isRefreshing())
      table_->loadMoreFooter()->endRefreshing();
  }
  // Matches the showActivityIndicatorView() call in load(), once for each load that reaches a
  // living page.
  hideActivityIndicatorView();
  ++finishedLoads_;
}

void News_Notice_PageNViewController::headerRereshing() { load(LoadKind::PullDown); }

void News_Notice_PageNViewController::footerRereshing() { load(LoadKind::PullUp); }

bool News_Notice_PageNViewController::isNoDataShown() const { return headerView_ && !headerView_->isHidden(); }

void News_Notice_PageNViewController::updateNoDataView() {
  if (!table_) return;
  // Advertisements count as rows too, so a single one in the list is enough to keep the notice
  // away.
  const bool show = dataArray_.empty() && (carousel_.headlines.empty() || carousel_.ads.empty());
  if (!show) {
    // Only a notice that is showing is taken off; without this test the call would also remove a
    // carousel from the header place.
    if (headerView_ && !headerView_->isHidden()) table_->setTableHeaderView(nullptr);
    return;
  }
  // The notice is made on first need and kept in headerView_ for later empty results.
  if (!headerView_) {
    headerView_ = new QWidget(view());
    headerView_->setObjectName(QStringLiteral("newsNoDataView"));
    headerView_->hide();
    auto* label = new platform::ui::Label(bundleText("news_mode_no_data"), headerView_);
    label->setObjectName(QStringLiteral("newsNoDataLabel"));
    label->setTextAlignment(Qt::AlignHCenter);
    label->setTextColor(QColor(178, 178, 178));
  }
  // The notice sits a quarter of the screen down, as the table's header
  // (there is no carousel then).
  const int width = view()->width();
  // On a screen 667 high, top is 166 and the notice 210, with the label filling the lowest 44.
  const int top = platform::ui::Screen::height() / 4;
  headerView_->resize(width, top + 44);
  // Placed anew at each showing, since the view's width may have changed since the label was made.
  if (auto* label = headerView_->findChild<platform::ui::Label*>(QStringLiteral("newsNoDataLabel")))
    label->setGeometry(0, top, width, 44);
  table_->setTableHeaderView(headerView_);
}

int News_Notice_PageNViewController::numberOfRowsInSection(TableView&, int) {
  return static_cast<int>(dataArray_.size());
}

double News_Notice_PageNViewController::heightForRowAtIndexPath(TableView&, IndexPath position) {
  // A position outside the list gets the news height, in keeping with cellForRowAtIndexPath, which
  // answers it with a news cell.
  if (position.row < 0 || position.row >= static_cast<int>(dataArray_.size())) return kRowHeight;
  return dataArray_[static_cast<std::size_t>(position.row)].ad ? kAdRowHeight : kRowHeight;
}

platform::ui::TableViewCell* News_Notice_PageNViewController::cellForRowAtIndexPath(TableView& table,
                                                                                    IndexPath position) {
  // An invalid position leaves `row` null and ends in a news cell returned without content, so
  // dataArray_ is never read out of range.
  const bool valid = position.row >= 0 && position.row < static_cast<int>(dataArray_.size());
  const News_ListRow* row = valid ? &dataArray_[static_cast<std::size_t>(position.row)] : nullptr;
  if (row && row->ad) {
    // The cast holds because viewDidLoad registers this identifier with a factory that makes this
    // cell type; identifier and type must be changed together.
    auto* cell = static_cast<News_Notice_AdCell*>(
        table.dequeueReusableCell(QString::fromLatin1(News_Notice_AdCell::kIdentifier)));
    cell->title()->setText(QString::fromStdString(row->ad->adTitle.value_or("")));
    const auto& path = row->ad->adImgUrl;
    // A record without a picture path passes an empty address along with the placeholder's name,
    // so that no file address is built from a missing path.
    News_Notice_ListSources::showPicture(cell->picture(),
                                         path && !path->empty() ? News_Notice_ListSources::newsFileURL(path) : "",
                                         pageNImageFolder(mode_), "adPlaceholder.png");
    return cell;
  }
  auto* cell = static_cast<News_Notice_NewsCell*>(
      table.dequeueReusableCell(QString::fromLatin1(News_Notice_NewsCell::kIdentifier)));
  if (!row || !row->news) return cell;
  const auto& news = *row->news;
  // Cells are reused, so the name is set again to match the row the cell now stands for.
  cell->setObjectName(QStringLiteral("newsRow%1").arg(position.row));
  cell->title()->setText(QString::fromStdString(news.newsTitle.value_or("")));
  cell->setBrief(news.newsBrief.value_or(""));
  cell->time()->setText(QString::fromStdString(news.createTime.value_or("")));
  const auto& path = news.imageURL;
  News_Notice_ListSources::showPicture(cell->picture(),
                                       path && !path->empty() ? News_Notice_ListSources::newsFileURL(path) : "",
                                       pageNImageFolder(mode_), "newsPlacehoder.png");
  return cell;
}

void News_Notice_PageNViewController::didSelectRowAtIndexPath(TableView& table, IndexPath position) {
  table.deselectRow(position, true);
  if (position.row < 0 || position.row >= static_cast<int>(dataArray_.size())) return;
  // A copy, so the record stays valid while it is being opened even if a finished load replaces
  // dataArray_.
  const News_ListRow row = dataArray_[static_cast<std::size_t>(position.row)];
  if (row.ad) openAdvertisement(*row.ad);
  else openDetail(row);
}

namespace {

// The picture of `path` as the detail page shares it: cached in the
// Documents folder, fetched there when missing (the caller's worker).
QImage pageNDetailPicture(const std::optional<std::string>& path) {
  // Without a path the picture is a null image, and the detail page is still pushed.
  if (!path || path->empty()) return {};
  const std::string address = News_Notice_ListSources::newsFileURL(path);
  platform::ui::Image image = NetWorkFile::getLocalImageWithURL(address);
  if (image.isNull()) image = NetWorkFile::getImageWithUrl(address);
  return image.qimage();
}

// Shared by news and headlines, which differ only in `setRecord`: it hands the detail page its
// record and picture. Everything the two queued steps need is captured by value, because the
// caller's row may be gone by the time they run.
void pushPageNDetail(const std::weak_ptr<platform::ui::ViewController>& weakOwner, std::string url,
                     std::optional<std::string> picturePath,
                     std::function<void(News_Notice_DetailViewController&, const QImage&)> setRecord) {
  // The picture is fetched on a worker; the page is pushed when it is in.
  platform::dispatch::globalQueue().async([weakOwner, url = std::move(url), picturePath, setRecord] {
    QImage picture = pageNDetailPicture(picturePath);
    // Widgets and navigation belong to the main thread, so the worker passes on only the finished
    // QImage.
    platform::dispatch::mainQueue().async([weakOwner, url, picture, setRecord] {
      auto owner = weakOwner.lock();
      // The owner is looked up again after the fetch; if it was closed or left its navigation
      // controller meanwhile, nothing is pushed.
      if (!owner || !owner->navigationController()) return;
      auto detail = platform::ui::Storyboard(News_Notice_DetailViewController::kStoryboard)
                        .instantiate<News_Notice_DetailViewController>(News_Notice_DetailViewController::kIdentifier);
      if (!detail) return;
      // Address and record are set before the push, so the page has both when it comes on screen.
      detail->setUrl(url);
      setRecord(*detail, picture);
      owner->navigationController()->pushViewController(detail, true);
    });
  });
}

}  // namespace

void News_Notice_PageNViewController::openDetail(const News_ListRow& row) {
  if (!row.news) return;
  // The record is copied into the lambda below, which runs after this method has returned.
  const News_Notice_newVO news = *row.news;
  pushPageNDetail(weak_from_this(), News_Notice_ListSources::newsFileURL(news.newsDetailURL), news.imageURL,
                  [news](News_Notice_DetailViewController& detail, const QImage& picture) {
                    detail.setNews(news, picture);
                  });
}

void News_Notice_PageNViewController::openHeadline(const News_TopLineInfo& headline) {
  pushPageNDetail(weak_from_this(), News_Notice_ListSources::newsFileURL(headline.jumpURL), headline.imageURL,
                  [headline](News_Notice_DetailViewController& detail, const QImage& picture) {
                    detail.setTop(headline, picture);
                  });
}

void News_Notice_PageNViewController::openAdvertisement(const News_AdvertisementInfo& ad) {
  auto state = News_NoticeMemoryData::GetInstance();
  // Counting the tap is separate from opening the link: without a channel the count is skipped,
  // and the link is handled without waiting for a reply.
  if (auto channel = state->httpTrade()) {
    auto request = std::make_shared<AdTapCountRequestVO>();
    const News_NoticeUserInfo user = state->userInfo();
    request->pinsCode = user.pinsCode;
    request->sessionID = user.sessionID;
    request->adID = ad.adID;
    channel->sendAsynchronousRequestVO(request, this);
  }
  // isWebLink is false for a missing link, so the dereference below is reached only with a value.
  // Both sides trim, so blanks around an address do not matter.
  if (News_ListRows::isWebLink(ad.adIjUrl))
    platform::ui::UrlOpener::open(QUrl(QString::fromStdString(*ad.adIjUrl).trimmed()));
  else
    VLOG_WARN("%s advertisement link not opened: not a web link", kPageNClassName);
}

void News_Notice_PageNViewController::EScrollerViewDidClicked(std::size_t index) {
  // The counts come from the same carousel_ that is indexed below, so tap.index fits its list.
  // With 3 headlines, position 4 is advertisement 0.
  const auto tap = News_ListRows::carouselTap(index, carousel_.headlines.size(), carousel_.ads.size());
  switch (tap.kind) {
    case News_ListRows::CarouselTap::Kind::Nothing:
      break;
    case News_ListRows::CarouselTap::Kind::Headline:
      openHeadline(carousel_.headlines[tap.index]);
      break;
    case News_ListRows::CarouselTap::Kind::Advertisement:
      openAdvertisement(carousel_.ads[tap.index]);
      break;
  }
}

// A successful reply to the tap count changes nothing on the page.
void News_Notice_PageNViewController::didReceiveResponseVO(std::shared_ptr<ResponseVO>) {}

// Reports a failed tap count request: the error code is turned into a text, which is logged and
// handed to the module's common error handling.
void News_Notice_PageNViewController::didFailWithError(const VelkError& error) {
  const std::string text = HttpTrade::errorTextForCode(error.code());
  VLOG_ERROR("%s occur error=%s", kPageNClassName, text.c_str());
  News_NoticeTools::processNSError(&error, text);
}
