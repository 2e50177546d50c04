/*
 * Turns the service's rows into sorted tiles and opens the web page of the tile tapped. The grid
 * is built when the view loads, but it gets its data source, and the query goes out, just before
 * each appearance. An accepted reply replaces the whole entry list, sorts it and reloads the grid;
 * a refused or failed one leaves the earlier tiles standing. Tile positions are indexes into that
 * list, so list and grid have to change together.
 */
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageInvestInfoVC.h"

#include <QVBoxLayout>

#include <algorithm>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "QV_FrameWork/Controller/Logon/Framework_AccountExchange.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageArtwork.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageCells.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageSupport.h"
#include "QV_FrameWork/Records/OrvaneInvestmentRecords.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "QV_FrameWork/Utils/Framework_SystemTools.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"

using platform::ui::CollectionView;
using platform::ui::IndexPath;

namespace {
constexpr const char* kInvestCellID = "investCell";
}

// The grid keeps plain pointers to this object, so both are cleared before it goes. The grid is
// null if the view never loaded.
Framework_MainPageInvestInfoVC::~Framework_MainPageInvestInfoVC() {
  if (gridView_) {
    gridView_->setDataSource(nullptr);
    gridView_->setDelegate(nullptr);
  }
}

void Framework_MainPageInvestInfoVC::sequence(std::vector<Framework_InvestInfoVO>& items) {
  if (items.size() < 2) return;
  // Compares numbers, not texts: "10", "2" and "x" come out as "x" (0), "2", "10", where a text
  // comparison would put "10" before "2". The stable sort keeps entries with equal numbers in the
  // order of the reply.
  std::stable_sort(items.begin(), items.end(), [](const Framework_InvestInfoVO& a, const Framework_InvestInfoVO& b) {
    return platform::numtext::longLongValue(a.sort) < platform::numtext::longLongValue(b.sort);
  });
}

std::string Framework_MainPageInvestInfoVC::logoAddress(const std::string& fileServer, const std::string& logo) {
  return mainpage::joinedPath(fileServer, logo);
}

void Framework_MainPageInvestInfoVC::viewDidLoad() {
  Framework_BaseViewController::viewDidLoad();
  setNavigationItemTitle(mainpage::text("investTitle"));
  auto* fill = new QVBoxLayout(view());
  fill->setContentsMargins(0, 0, 0, 0);
  // No data source is set yet, so the grid has nothing to ask for until initData() runs.
  gridView_ = new Framework_MainPageTileGrid(view(), "investGrid", kInvestCellID);
  fill->addWidget(gridView_);
}

void Framework_MainPageInvestInfoVC::viewWillAppear(bool animated) {
  Framework_BaseViewController::viewWillAppear(animated);
  initData();
}

void Framework_MainPageInvestInfoVC::initData() {
  // Runs at each appearance; setting the same pointers again changes nothing.
  if (gridView_) {
    gridView_->setDataSource(this);
    gridView_->setDelegate(this);
  }
  const auto store = Framework_MemoryData::GetInstance();
  auto request = std::make_shared<Orvane_InvestRequestVO>();
  // The query goes out even when nobody is logged on; the two identity fields are then left as the
  // request object was created.
  if (const auto user = store->logonUserInfo()) {
    request->pindCode = user->pinsCode;
    request->sessionID = user->sessionID;
  }
  request->marketID = "-1";
  // This is the user-and-market channel, and logos are later read from the file server that
  // belongs to it. A missing channel is reported like a failed exchange.
  const auto channel = store->tarlo_httpTrade();
  if (!channel) {
    didFailWithError(HttpTrade::errorWithCode(4));
    return;
  }
  channel->sendAsynchronousRequestVO(request, this);
}

void Framework_MainPageInvestInfoVC::didReceiveResponseVO(std::shared_ptr<ResponseVO> response) {
  const auto* reply = dynamic_cast<const Orvane_InvestResponseVO*>(response.get());
  // A missing reply or one of another type is ignored.
  if (!reply) return;
  if (!reply->isSuccess()) {
    Framework_SystemTools::processErrorResponse(response.get(), reply->result ? reply->result->retCode() : 0,
                                                reply->result ? reply->result->message().value_or("") : "");
    return;
  }
  std::vector<Framework_InvestInfoVO> items;
  // Absent fields become empty texts, so an entry without a sort number counts as 0 and moves to
  // the front. An accepted reply without records leaves the list empty and clears the page.
  if (reply->resultList && reply->resultList->REC) {
    for (const auto& row : *reply->resultList->REC) {
      Framework_InvestInfoVO item;
      item.marketID = row.marketID.value_or("");
      item.name = row.marketName.value_or("");
      item.logo = row.marketLogo.value_or("");
      item.url = row.marketURL.value_or("");
      item.status = row.status.value_or("");
      item.sort = row.sort.value_or("");
      items.push_back(std::move(item));
    }
  }
  // The new list is complete before it replaces the old one, and it is sorted before the reload,
  // so no tile is drawn from a half-filled or unsorted list.
  gridViewItems_ = std::move(items);
  sequence(gridViewItems_);
  if (gridView_) gridView_->reloadData();
}

void Framework_MainPageInvestInfoVC::didFailWithError(const VelkError& error) {
  framework_account::reportExchangeFailure("Framework_MainPageInvestInfoVC", error);
}

int Framework_MainPageInvestInfoVC::numberOfItemsInSection(CollectionView&, int) {
  return static_cast<int>(gridViewItems_.size());
}

platform::ui::CollectionViewCell* Framework_MainPageInvestInfoVC::cellForItemAtIndexPath(CollectionView& view,
                                                                                        IndexPath position) {
  auto* cell = static_cast<Framework_MainPageTileCell*>(view.dequeueReusableCell(QString::fromLatin1(kInvestCellID)));
  // A position outside the list gets the bare cell, because the grid needs one in any case.
  if (position.row < 0 || position.row >= static_cast<int>(gridViewItems_.size())) return cell;
  const auto& item = gridViewItems_[static_cast<std::size_t>(position.row)];
  cell->setObjectName(QStringLiteral("investTile%1").arg(position.row));
  cell->name()->setText(QString::fromStdString(item.name));
  mainpage::artwork::showRemotePicture(
      cell->logo(), logoAddress(Framework_MemoryData::GetInstance()->tarlo_fileServer().value_or(""), item.logo));
  return cell;
}

void Framework_MainPageInvestInfoVC::didSelectItemAtIndexPath(CollectionView& view, IndexPath position) {
  // Deselected first, so no tile is still marked when the user returns.
  view.deselectItem(position);
  if (position.row < 0 || position.row >= static_cast<int>(gridViewItems_.size())) return;
  invest(gridViewItems_[static_cast<std::size_t>(position.row)].url);
}

void Framework_MainPageInvestInfoVC::invest(const std::string& url) {
  auto detail = platform::ui::Storyboard(mainpage::kInvestInfoStoryboard)
                    .instantiate<Framework_MainPageInvestDetailVC>(mainpage::kInvestDetailVC);
  // Both are checked before anything is set, so a tap without a page or a navigation stack does
  // nothing. The address has to be set before the push, because the page reads it once, when its
  // view loads.
  if (!detail || !navigationController()) return;
  detail->setInvestURL(url);
  navigationController()->pushViewController(std::move(detail), true);
}

void Framework_MainPageInvestDetailVC::viewDidLoad() {
  Framework_MainPageWebPage::viewDidLoad();
  setNavigationItemTitle(mainpage::text("investTitle"));
  // Blanks around the address are cut off before it is parsed. An empty address loads nothing and
  // leaves a titled, blank page.
  if (!investURL_.empty()) loadAddress(QUrl(QString::fromStdString(investURL_).trimmed()));
}
