#pragma once

// The member page: publicity picture, logo, full name, grade in stars, a QR
// code of the member's share link and three segments (markets, observer
// news, profile), made on first show and kept. From here the user grades
// the member, applies for an account (only once the markets page listed a
// known market and the member has markets at all) and shares the page.
// Main thread.

#include <QImage>
#include <memory>
#include <optional>
#include <string>

#include "QV_FrameWork/Controller/Base/Framework_BaseViewController.h"
#include "QV_FrameWork/Controller/MemberCenter/Framework_MemberCenterSupport.h"
#include "platform/ui/Controls.h"
#include "util/Views/SharePanel.h"

class Framework_CWStarRateView;
class Framework_MemberRangeOfMarketVC_FrameWork;
class Framework_FrameLayoutView;

class Framework_MemberDetailVC final : public Framework_BaseViewController, public shareDelegate {
  Q_OBJECT

 public:
  // Height of the part above the segments' pages, below the picture.
  static constexpr int kHeaderHeight = 131;

  void setSelectedMember(membercenter::Member member) { selectedMember_ = std::move(member); }
  const membercenter::Member& selectedMember() const { return selectedMember_; }
  const std::string& qrStr() const { return qrStr_; }

  void initSegmentShowView(int index);
  void btnPingXingClick();
  void btnGotoOpenAccountVCClick();
  void btnShareClick();
  void shareButtnClickWithType(int type) override;
  // The publicity picture of the file server at `url`: the cached copy at
  // once, else "defaut_memberPub.png" until it lands (and for good when the
  // download fails). Nothing without a path.
  void setMemeberPublicityImageWithImageView(platform::ui::ImageView* imageView, const std::optional<std::string>& url);

  int adViewHeight() const { return adViewHeight_; }
  QPoint followViewCentre() const;
  platform::ui::SegmentedControl* segmentedControl() const { return segmentedControl_; }
  platform::ui::Label* ratioLabel() const { return ratioLabel_; }
  Framework_CWStarRateView* starsView() const { return starsView_; }
  platform::ui::ImageView* QRImageView() const { return QRImageView_; }
  platform::ui::ImageView* adView() const { return adView_; }
  std::shared_ptr<platform::ui::ViewController> childOfSegment(int index) const;
  const std::shared_ptr<SharePanelViewController>& shareVC() const { return shareVC_; }

 protected:
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

 private:
  void initView();
  void initCenterView();
  void layoutParts(QSize size);
  void drawGrade();

  membercenter::Member selectedMember_;
  std::string qrStr_;
  int adViewHeight_ = 0;
  int shownSegment_ = 0;
  std::shared_ptr<Framework_MemberRangeOfMarketVC_FrameWork> marketVC_;
  std::shared_ptr<platform::ui::ViewController> economicObserverVC_;
  std::shared_ptr<platform::ui::ViewController> aboutMemberVC_;
  std::shared_ptr<SharePanelViewController> shareVC_;
  Framework_FrameLayoutView* frame_ = nullptr;
  platform::ui::ImageView* adView_ = nullptr;
  platform::ui::ImageView* memberLogoImageView_ = nullptr;
  platform::ui::Label* memberNameLabel_ = nullptr;
  Framework_CWStarRateView* starsView_ = nullptr;
  platform::ui::Label* ratioLabel_ = nullptr;
  platform::ui::ImageView* QRImageView_ = nullptr;
  platform::ui::Button* gradeButton_ = nullptr;
  platform::ui::Button* openAccountButton_ = nullptr;
  platform::ui::SegmentedControl* segmentedControl_ = nullptr;
  platform::ui::View* followView_ = nullptr;
  QWidget* segmentShowView_ = nullptr;
};
