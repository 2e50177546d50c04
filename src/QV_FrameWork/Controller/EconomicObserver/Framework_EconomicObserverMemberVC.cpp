/*
 * Shows one member's news as a table and keeps its loads off the main thread. Once the view has
 * loaded, initData builds a new news_ object and starts the first load; the refresh header and the
 * load-more footer start the later ones. All of them pass through load(), which gives a worker a
 * copy of dataArray_, then puts the returned list in its place on the main queue and reloads the
 * table. The table callbacks read dataArray_ by row, so that list and the table must change
 * together on the main thread.
 */
#include "QV_FrameWork/Controller/EconomicObserver/Framework_EconomicObserverMemberVC.h"

#include <QVBoxLayout>

#include "QV_FrameWork/Controller/EconomicObserver/Framework_EconomicObserverDBManager.h"
#include "QV_FrameWork/Controller/EconomicObserver/Framework_EconomicObserverDetilVC.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "QV_FrameWork/Utils/Framework_FormatTools.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "util/Views/RemoteImage.h"

using platform::ui::IndexPath;
using platform::ui::TableView;

namespace {

constexpr const char* kObserverNewsCellID = "Framework_EconomicObserverMemberCell";

// The labels and the picture are children of the cell, so Qt deletes them with it. The raw
// pointers are public because cellForRowAtIndexPath fills them directly.
class Framework_EconomicObserverMemberCell final : public platform::ui::TableViewCell {
 public:
  explicit Framework_EconomicObserverMemberCell(const QString& identifier) : TableViewCell(identifier) {
    economicTitle = new platform::ui::Label(this);
    economicTitle->setObjectName(QStringLiteral("economicTitle"));
    QFont bold = platform::ui::systemFont(15);
    bold.setBold(true);
    economicTitle->setFont(bold);
    createTime = new platform::ui::Label(this);
    createTime->setObjectName(QStringLiteral("createTime"));
    createTime->setFont(platform::ui::systemFont(11));
    createTime->setTextColor(QColor(150, 150, 150));
    introduce = new platform::ui::Label(this);
    introduce->setObjectName(QStringLiteral("introduce"));
    // cellForRowAtIndexPath measures the text with this label's own font, so the cut made there
    // fits what is drawn here.
    introduce->setFont(Framework_EconomicObserverMemberVC::introductionFont());
    introduce->setTextColor(QColor(100, 100, 100));
    introduce->setNumberOfLines(2);
    economicImage = new platform::ui::ImageView(this);
    economicImage->setObjectName(QStringLiteral("economicImage"));
    economicImage->setContentMode(platform::ui::ImageView::ContentMode::ScaleAspectFill);
    platform::ui::layout::setTextCutAllowed(economicTitle);
    platform::ui::layout::setTextCutAllowed(introduce);
  }
  platform::ui::Label* economicTitle;
  platform::ui::Label* createTime;
  platform::ui::Label* introduce;
  platform::ui::ImageView* economicImage;

 protected:
  void layoutSubviews() override {
    TableViewCell::layoutSubviews();
    const int w = width();
    // The text column ends 8 points before the picture: at a width of 320 the labels run from 10
    // to 230 and the picture from 238 to 310.
    economicImage->setGeometry(w - 82, 12, 72, 72);
    economicTitle->setGeometry(10, 8, w - 100, 22);
    introduce->setGeometry(10, 32, w - 100, 38);
    createTime->setGeometry(10, 72, w - 100, 16);
  }
};

}  // namespace

QFont Framework_EconomicObserverMemberVC::introductionFont() { return platform::ui::systemFont(12); }

// The table holds plain pointers to this object, so they are cleared before its members go.
// tableView_ is still null when the view was never loaded.
Framework_EconomicObserverMemberVC::~Framework_EconomicObserverMemberVC() {
  if (tableView_) {
    tableView_->setDataSource(nullptr);
    tableView_->setDelegate(nullptr);
  }
}

// Breaks the text into lines at the screen width less 90 points, for example 230 on a 320-point
// screen, and leaves the shortening to cutIntroduction. The font must be the one the label draws
// with, or the breaks fall elsewhere.
QString Framework_EconomicObserverMemberVC::shownIntroduction(const QString& introduce, const QFont& font) {
  const QStringList lines =
      Framework_FormatTools::getSeparatedLinesFromLabel(introduce, font, platform::ui::Screen::width() - 90);
  return membercenter::cutIntroduction(lines);
}

void Framework_EconomicObserverMemberVC::viewDidLoad() {
  Framework_BaseViewController::viewDidLoad();
  tableView_ = new TableView(view());
  tableView_->setObjectName(QStringLiteral("observerNewsTable"));
  auto* fill = new QVBoxLayout(view());
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(tableView_);
  // The identifier must match the one dequeued in cellForRowAtIndexPath, whose static_cast relies
  // on this factory making this cell type and no other.
  tableView_->registerCell(QString::fromLatin1(kObserverNewsCellID), [](const QString&) {
    return new Framework_EconomicObserverMemberCell(QString::fromLatin1(kObserverNewsCellID));
  });
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  noResultView_ = new platform::ui::Label(membercenter::text("economicNoNews"), view());
  noResultView_->setObjectName(QStringLiteral("noResultView"));
  noResultView_->setTextAlignment(Qt::AlignHCenter);
  noResultView_->setTextColor(QColor(150, 150, 150));
  noResultView_->setGeometry(0, 40, static_cast<int>(platform::ui::Screen::width()), 30);
  // Stays hidden until a load has finished, so the user isn't told there is no news while the
  // first answer is still on its way.
  noResultView_->hide();
  // No footer rows: the table draws separators under its rows only.
  initData();
}

// Runs each time the screen appears, so each control is added only when the table has none yet.
void Framework_EconomicObserverMemberVC::viewDidAppear(bool animated) {
  Framework_BaseViewController::viewDidAppear(animated);
  if (!tableView_->refreshHeader()) tableView_->setRefreshHeader([this] { headerRereshing(); });
  if (!tableView_->loadMoreFooter()) tableView_->setLoadMoreFooter([this] { footerRereshing(); });
}

void Framework_EconomicObserverMemberVC::viewDidLayoutSubviews() {
  Framework_BaseViewController::viewDidLayoutSubviews();
  // A new size may bring rows into sight: fill them.
  if (tableView_ && !dataArray_.empty()) tableView_->reloadData();
}

// Reads the selected member and the fetch override, so both must be set earlier. The new news_
// starts with its end-of-history flag cleared; a load still running keeps the former object alive
// through its own shared_ptr.
void Framework_EconomicObserverMemberVC::initData() {
  dataArray_.clear();
  const std::string memberID = selectedMember_.memberID.value_or("");
  // An override is copied, not moved, so a later initData finds it again.
  auto fetch = fetch_ ? fetch_
                      : Framework_EconomicObserverNews::serverFetch(
                            Framework_MemoryData::GetInstance()->quenda_news_notice_httpTrade(), memberID);
  news_ = std::make_shared<Framework_EconomicObserverNews>(
      memberID, Framework_EconomicObserverDBManager::getSharedInstance(), std::move(fetch));
  // The current list is ignored because firstQueryData builds the whole list itself. No refresh
  // control started this load, so there is no done step.
  load([](Framework_EconomicObserverNews& news, Items) { return news.firstQueryData(); }, {});
}

void Framework_EconomicObserverMemberVC::headerRereshing() {
  load([](Framework_EconomicObserverNews& news, Items current) { return news.pullDown(std::move(current)); },
       [this] {
         if (tableView_ && tableView_->refreshHeader()) tableView_->refreshHeader()->endRefreshing();
       });
}

// Returns the shown rows with the older ones appended, because load() replaces the whole list with
// the result. With 41 as the last id it asks for 10 items below 41. An empty list gives id 0, for
// which queryHistoryData asks nothing.
void Framework_EconomicObserverMemberVC::footerRereshing() {
  load(
      [](Framework_EconomicObserverNews& news, Items current) {
        const std::int64_t last = current.empty() ? 0 : Framework_EconomicObserverNews::idOf(current.back());
        Items older = news.queryHistoryData(last, Framework_EconomicObserverNews::kPageCount);
        for (auto& item : older) current.push_back(std::move(item));
        return current;
      },
      [this] {
        if (tableView_ && tableView_->loadMoreFooter()) tableView_->loadMoreFooter()->endRefreshing();
      });
}

// Call on the main thread: loading_ is read and written only there, which is why it needs no lock.
// `work` runs on the worker and must touch nothing but its arguments.
void Framework_EconomicObserverMemberVC::load(std::function<Items(Framework_EconomicObserverNews&, Items)> work,
                                              std::function<void()> done) {
  // A refused load still runs done, otherwise the header or footer that asked for it would go on
  // spinning.
  if (loading_ || !news_) {
    if (done) done();
    return;
  }
  loading_ = true;
  showActivityIndicatorView();
  // The worker holds the screen weakly, so a slow request doesn't keep a closed screen alive.
  // shared_from_this needs the screen to be owned by a shared_ptr already.
  std::weak_ptr<ViewController> weakSelf = shared_from_this();
  // The list is captured by copy, so the table can go on reading dataArray_ while the worker
  // changes its own.
  platform::dispatch::globalQueue().async(
      [news = news_, current = dataArray_, work = std::move(work), done = std::move(done), weakSelf]() mutable {
        Items result = work(*news, std::move(current));
        platform::dispatch::mainQueue().async(
            [result = std::move(result), done = std::move(done), weakSelf]() mutable {
              const auto self = std::static_pointer_cast<Framework_EconomicObserverMemberVC>(weakSelf.lock());
              // When the screen is gone the result is dropped and done must not run, since it
              // captures a plain `this`. Otherwise self keeps the screen alive to the end of this
              // block.
              if (!self) return;
              self->loading_ = false;
              // The list is replaced before reloadData, which makes the table ask for the row
              // count and cells again.
              self->dataArray_ = std::move(result);
              if (self->noResultView_) self->noResultView_->setVisible(self->dataArray_.empty());
              if (self->tableView_) self->tableView_->reloadData();
              if (done) done();
              self->hideActivityIndicatorView();
            });
      });
}

int Framework_EconomicObserverMemberVC::numberOfRowsInSection(TableView&, int) {
  return static_cast<int>(dataArray_.size());
}

platform::ui::TableViewCell* Framework_EconomicObserverMemberVC::cellForRowAtIndexPath(TableView& view,
                                                                                     IndexPath position) {
  auto* cell = static_cast<Framework_EconomicObserverMemberCell*>(
      view.dequeueReusableCell(QString::fromLatin1(kObserverNewsCellID)));
  // A row outside the list gets its cell back unfilled instead of reading past the end.
  if (position.row < 0 || position.row >= static_cast<int>(dataArray_.size())) return cell;
  const auto& item = dataArray_[static_cast<std::size_t>(position.row)];
  cell->setObjectName(QStringLiteral("newsRow%1").arg(position.row));
  // Missing fields are written as empty text, because a reused cell still holds the words of its
  // former row.
  cell->economicTitle->setText(QString::fromStdString(item.title.value_or("")));
  cell->createTime->setText(QString::fromStdString(item.createTime.value_or("")));
  cell->introduce->setText(
      shownIntroduction(QString::fromStdString(item.introduce.value_or("")), cell->introduce->font()));
  setEconomicImageWithImageView(cell->economicImage, item.imageAddress);
  return cell;
}

void Framework_EconomicObserverMemberVC::setEconomicImageWithImageView(platform::ui::ImageView* imageView,
                                                                       const std::optional<std::string>& url) {
  // A row without a picture shows the stand-in too: a reused row never keeps another item's picture.
  const std::string address =
      url && !url->empty()
          ? FormScreenSupport::imageAddress(Framework_MemoryData::GetInstance()->quenda_detailURL().value_or(""), *url)
          : std::string();
  remoteimage::show(imageView, address, membercenter::bundleImage(membercenter::kEconomicStandIn));
}

void Framework_EconomicObserverMemberVC::didSelectRowAtIndexPath(TableView& view, IndexPath position) {
  // Comes before the checks, so the highlight goes even when no page opens.
  view.deselectRow(position, true);
  if (position.row < 0 || position.row >= static_cast<int>(dataArray_.size())) return;
  const auto& item = dataArray_[static_cast<std::size_t>(position.row)];
  auto detail = platform::ui::Storyboard(membercenter::kMemberCenterStoryboard)
                    .instantiate<Framework_EconomicObserverDetilVC>(membercenter::kEconomicObserverDetilVC);
  if (!detail) return;
  // Blanks around the stored address are trimmed so they don't end up inside the joined one. The
  // page gets its address and item before the push, which moves `detail` away.
  detail->setUrl(Framework_MemoryData::GetInstance()->quenda_detailURL().value_or("") +
                 QString::fromStdString(item.detailAddress.value_or("")).trimmed().toStdString());
  detail->setEconmicObj(item);
  if (auto* navigation = membercenter::navigationOf(this)) navigation->pushViewController(std::move(detail), true);
}
