#pragma once

// Investment information: the entries the user-and-market service publishes
// ("iinfo", every market) as tiles of logo and name in ascending order of
// their sort number, asked again each time the page comes into view; a tile
// opens the entry's web page. Main thread.

#include <string>
#include <vector>

#include "HttpTrade/Communicate/ProtocolGetReponseVO.h"
#include "QV_FrameWork/Controller/Base/Framework_BaseViewController.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageWebPages.h"
#include "platform/ui/CollectionView.h"

// One entry (all texts).
struct Framework_InvestInfoVO {
  std::string marketID;
  std::string name;
  std::string logo;  // path below the user-and-market file server
  std::string url;   // the entry's web page
  std::string status;
  std::string sort;  // display order, a decimal integer
};

class Framework_MainPageInvestInfoVC final : public Framework_BaseViewController,
                                             public platform::ui::CollectionViewDataSource,
                                             public platform::ui::CollectionViewDelegate,
                                             public ProtocolGetReponseVO {
  Q_OBJECT

 public:
  ~Framework_MainPageInvestInfoVC() override;

  // Ascending integer value of sort (a text that reads as no number counts
  // as 0); fewer than two entries are left alone.
  static void sequence(std::vector<Framework_InvestInfoVO>& items);
  // The logo's address: the file server and the path with one "/" between.
  static std::string logoAddress(const std::string& fileServer, const std::string& logo);

  void initData();
  void invest(const std::string& url);
  const std::vector<Framework_InvestInfoVO>& gridViewItems() const { return gridViewItems_; }
  platform::ui::CollectionView* gridView() const { return gridView_; }

  int numberOfItemsInSection(platform::ui::CollectionView& view, int section) override;
  platform::ui::CollectionViewCell* cellForItemAtIndexPath(platform::ui::CollectionView& view,
                                                           platform::ui::IndexPath position) override;
  void didSelectItemAtIndexPath(platform::ui::CollectionView& view, platform::ui::IndexPath position) override;

  void didReceiveResponseVO(std::shared_ptr<ResponseVO> response) override;
  void didFailWithError(const VelkError& error) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  std::vector<Framework_InvestInfoVO> gridViewItems_;
  platform::ui::CollectionView* gridView_ = nullptr;
};

// The web page of one entry; a failed load shows nothing more.
class Framework_MainPageInvestDetailVC final : public Framework_MainPageWebPage {
  Q_OBJECT

 public:
  void setInvestURL(std::string url) { investURL_ = std::move(url); }
  const std::string& investURL() const { return investURL_; }

 protected:
  void viewDidLoad() override;
  bool showsRetryOnFailure() const override { return false; }

 private:
  std::string investURL_;
};
