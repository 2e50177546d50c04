/*
 * Builds one member's page from a single Member record and swaps three child pages under a fixed
 * header. viewDidLoad creates the views in a set order and then gives frame_ a layout handler, so
 * that layoutParts places everything by hand from the frame's size and the picture height. Segment
 * taps go through initSegmentShowView, which makes a page on first use, hides the others and lays
 * out again. The member has to be set before the view loads, because title, picture, logo, name
 * and share link are put into the views only then, while the grade is read from the shared store
 * at each appearance.
 */
#include "QV_FrameWork/Controller/MemberCenter/Framework_MemberDetailVC.h"

#include <QVBoxLayout>

#include "QV_FrameWork/Controller/Logon/Framework_AccountExchange.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageSupport.h"
#include "QV_FrameWork/Controller/MemberCenter/Framework_CWStarRateView.h"
#include "QV_FrameWork/Controller/MemberCenter/Framework_MemberOpenAccountVC.h"
#include "QV_FrameWork/Controller/MemberCenter/Framework_MemberPages.h"
#include "QV_FrameWork/Controller/EconomicObserver/Framework_EconomicObserverMemberVC.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "QV_FrameWork/Utils/Framework_FormatTools.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "util/Views/RemoteImage.h"

namespace {
const QColor kMemberPageGround(234, 234, 234);
constexpr int kMemberQRSide = 90;
constexpr const char* kMemberPublicityStandIn = "defaut_memberPub.png";
}  // namespace

// The order of the steps matters: initView settles adViewHeight_, which all later geometry starts
// from, and segmentShowView_ has to exist before the last call puts the markets page into it.
void Framework_MemberDetailVC::viewDidLoad() {
  Framework_BaseViewController::viewDidLoad();
  setNavigationItemTitle(QString::fromStdString(selectedMember_.name.value_or("")));
  addToolbarToKeyboard();
  view()->setAutoFillBackground(true);
  frame_ = new Framework_FrameLayoutView(view());
  auto* fill = new QVBoxLayout(view());
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(frame_);
  navigationItem().setRightBarButtonItem(
      platform::ui::BarButtonItem{membercenter::text("memberShare"), {}, [this] { btnShareClick(); }});
  initView();
  // The segments.
  segmentedControl_ = new platform::ui::SegmentedControl(
      {membercenter::text("memberSegmentMarkets"), membercenter::text("memberSegmentNews"),
       membercenter::text("memberSegmentProfile")},
      frame_);
  segmentedControl_->setObjectName(QStringLiteral("segmentedControl"));
  segmentedControl_->setTintColor(Qt::transparent);
  segmentedControl_->setTitleColors(Qt::gray, Qt::black);
  segmentedControl_->setFocusPolicy(Qt::StrongFocus);
  segmentedControl_->setSelectedSegmentIndex(0);
  // Added after the first index is set, so that setting it cannot reach initSegmentShowView while
  // segmentShowView_ is still null.
  segmentedControl_->addAction(
      [this](platform::ui::SegmentedControl& control) { initSegmentShowView(control.selectedSegmentIndex()); });
  followView_ = new platform::ui::View(frame_);
  followView_->setObjectName(QStringLiteral("followView"));
  followView_->setBackgroundColor(QColor(235, 37, 33));
  segmentShowView_ = new QWidget(frame_);
  segmentShowView_->setObjectName(QStringLiteral("segmentShowView"));
  initCenterView();
  // Set only now because layoutParts uses the header views without null checks; an earlier resize
  // would hit pointers that initCenterView had not filled yet.
  frame_->setLayoutHandler([this](QSize size) { layoutParts(size); });
  initSegmentShowView(0);
}

// Decides once whether the page has a picture. A member without one gets height 0 and a hidden
// view, and the whole header moves up to the top edge.
void Framework_MemberDetailVC::initView() {
  const int width = static_cast<int>(platform::ui::Screen::width());
  adView_ = new platform::ui::ImageView(frame_);
  adView_->setObjectName(QStringLiteral("adView"));
  adView_->setContentMode(platform::ui::ImageView::ContentMode::ScaleAspectFill);
  const std::string picture = selectedMember_.publicityPicture.value_or("");
  if (!picture.empty()) {
    // 30 percent of the screen width, cut to whole pixels: a width of 375 gives 112. The height
    // stays as it is when the frame is resized later; only the picture's width follows.
    adViewHeight_ = static_cast<int>(0.3 * width);
    setMemeberPublicityImageWithImageView(adView_, picture);
  } else {
    adViewHeight_ = 0;
    adView_->hide();
  }
}

void Framework_MemberDetailVC::setMemeberPublicityImageWithImageView(platform::ui::ImageView* imageView,
                                                                    const std::optional<std::string>& url) {
  // A missing view, a missing path and an empty path all end here, leaving the view as it was.
  if (!imageView || !url || url->empty()) return;
  const std::string address =
      FormScreenSupport::imageAddress(Framework_MemoryData::GetInstance()->fileServer().value_or(""), *url);
  remoteimage::show(imageView, address, membercenter::bundleImage(kMemberPublicityStandIn));
}

// Creates the header's views without placing them; positions come from layoutParts. The stars and
// the ratio text stay unset here, since drawGrade fills them when the page appears.
void Framework_MemberDetailVC::initCenterView() {
  const auto store = Framework_MemoryData::GetInstance();
  memberLogoImageView_ = new platform::ui::ImageView(frame_);
  memberLogoImageView_->setObjectName(QStringLiteral("memberLogoImageView"));
  memberLogoImageView_->setContentMode(platform::ui::ImageView::ContentMode::ScaleAspectFit);
  setImageWithImageView(memberLogoImageView_, selectedMember_.logo.value_or(""), store->fileServer().value_or(""), "");
  memberNameLabel_ = new platform::ui::Label(QString::fromStdString(selectedMember_.memeberLongName.value_or("")),
                                             frame_);
  memberNameLabel_->setObjectName(QStringLiteral("memberNameLabel"));
  memberNameLabel_->setNumberOfLines(2);
  QFont bold = memberNameLabel_->font();
  bold.setPointSizeF(15);
  bold.setBold(true);
  memberNameLabel_->setFont(bold);
  // The name has a fixed box of 40 pixels in height, so a long one is allowed to be cut.
  platform::ui::layout::setTextCutAllowed(memberNameLabel_);
  starsView_ = new Framework_CWStarRateView(frame_);
  starsView_->setObjectName(QStringLiteral("starsView"));
  ratioLabel_ = new platform::ui::Label(frame_);
  ratioLabel_->setObjectName(QStringLiteral("ratioLabel"));
  ratioLabel_->setTextColor(QColor(251, 90, 13));
  gradeButton_ = new platform::ui::Button(membercenter::text("memberGrade"), frame_);
  gradeButton_->setObjectName(QStringLiteral("gradeButton"));
  openAccountButton_ = new platform::ui::Button(membercenter::text("memberApplyAccount"), frame_);
  openAccountButton_->setObjectName(QStringLiteral("openAccountButton"));
  for (auto* button : {gradeButton_, openAccountButton_}) {
    button->setFocusPolicy(Qt::StrongFocus);
    button->setBorderWidth(0.5);
    button->setBorderColor(QColor(235, 37, 33));
    button->setCornerRadius(5);
    button->setTitleColor(QColor(235, 37, 33));
  }
  gradeButton_->addAction([this](platform::ui::Button&) { btnPingXingClick(); });
  openAccountButton_->addAction([this](platform::ui::Button&) { btnGotoOpenAccountVCClick(); });
  // The same string feeds the QR code below and the shared content in shareButtnClickWithType, so
  // scanning and sharing lead to the same link.
  qrStr_ = membercenter::memberShareLink(store->shareUrl().value_or(""), selectedMember_.memberID.value_or(""));
  QRImageView_ = new platform::ui::ImageView(frame_);
  QRImageView_->setObjectName(QStringLiteral("QRImageView"));
  QRImageView_->setImage(platform::ui::Image(Framework_FormatTools::getQRCodeImageFromUrl(qrStr_, kMemberQRSide)));
}

// Places everything from the top down, offset by the picture height. Runs on each frame resize and
// again after each switch of segment.
void Framework_MemberDetailVC::layoutParts(QSize size) {
  const int w = size.width();
  const int top = adViewHeight_;
  adView_->setGeometry(0, 0, w, adViewHeight_);
  memberLogoImageView_->setGeometry(10, top + 10, 56, 56);
  // The QR code keeps 8 pixels to the right edge, and the texts end before it. With w = 375,
  // qrLeft is 277, and the name takes 197 pixels from 74 to 271. The std::max floors keep widths
  // positive on a very narrow frame.
  const int qrLeft = w - kMemberQRSide - 8;
  memberNameLabel_->setGeometry(74, top + 6, std::max(40, qrLeft - 80), 40);
  starsView_->setGeometry(74, top + 48, 80, 16);
  ratioLabel_->setGeometry(157, top + 46, std::max(20, qrLeft - 159), 20);
  gradeButton_->setGeometry(74, top + 70, 56, 24);
  // At most 84 wide, shrinking to no less than 40 to stay clear of the QR code: with w = 320,
  // qrLeft is 222 and the button gets 80.
  openAccountButton_->setGeometry(138, top + 70, std::min(84, std::max(40, qrLeft - 142)), 24);
  QRImageView_->setGeometry(qrLeft, top + 4, kMemberQRSide, kMemberQRSide);
  segmentedControl_->setGeometry(0, top + 98, w, 30);
  const QPoint centre = followViewCentre();
  // The mark is a third of the width less 10 pixels at each side. For segment 0 at w = 375 the
  // centre is 62, so it starts at 62 - 62 + 10 = 10 and is 105 wide. It lies just under the
  // segments, which end at top + 128, and above the pages, which start at top + 131.
  followView_->setGeometry(centre.x() - w / 6 + 10, centre.y() - 1, std::max(1, w / 3 - 20), 2);
  segmentShowView_->setGeometry(0, top + kHeaderHeight, w, std::max(0, size.height() - top - kHeaderHeight));
  // The cast gives all three list entries one type, which the braced list needs. Pages not made
  // yet, or without a loaded view, are skipped.
  for (const auto& child : {std::static_pointer_cast<platform::ui::ViewController>(marketVC_), economicObserverVC_,
                            aboutMemberVC_})
    if (child && child->viewIfLoaded()) child->viewIfLoaded()->setGeometry(segmentShowView_->rect());
}

// The middle of the shown third of the screen width: 62, 187 or 312 on a width of 375. It follows
// shownSegment_, not the control, so a page that could not be made does not move the mark.
QPoint Framework_MemberDetailVC::followViewCentre() const {
  const double w = platform::ui::Screen::width();
  const double x = shownSegment_ == 0 ? w / 6 : shownSegment_ == 2 ? 5 * w / 6 : w / 2;
  return QPoint(static_cast<int>(x), adViewHeight_ + 129);
}

// Null until that segment has been shown once. As in initSegmentShowView, an index other than 0
// and 2 means the news page.
std::shared_ptr<platform::ui::ViewController> Framework_MemberDetailVC::childOfSegment(int index) const {
  if (index == 0) return marketVC_;
  if (index == 2) return aboutMemberVC_;
  return economicObserverVC_;
}

// Makes the page if needed, then shows it alone. When the storyboard yields no page the method
// returns early, so the page shown before and shownSegment_ stay unchanged and the next tap tries
// again.
void Framework_MemberDetailVC::initSegmentShowView(int index) {
  std::shared_ptr<platform::ui::ViewController> child;
  if (index == 0) {
    if (!marketVC_) {
      marketVC_ = platform::ui::Storyboard(membercenter::kMemberCenterStoryboard)
                      .instantiate<Framework_MemberRangeOfMarketVC_FrameWork>(membercenter::kMemberRangeOfMarketVC);
      if (!marketVC_) return;
      // The page gets its member before its view is added, here and in the other two branches.
      marketVC_->setSelectedMember(selectedMember_);
      addChildView(marketVC_, segmentShowView_);
      marketVC_->view()->setAutoFillBackground(true);
      QPalette palette = marketVC_->view()->palette();
      palette.setColor(QPalette::Window, kMemberPageGround);
      marketVC_->view()->setPalette(palette);
    }
    child = marketVC_;
  } else if (index == 2) {
    if (!aboutMemberVC_) {
      auto about = platform::ui::Storyboard(membercenter::kMemberCenterStoryboard)
                       .instantiate<Framework_MemberAboutUsVC>(membercenter::kMemberAboutUsVC);
      if (!about) return;
      about->setSelectedMember(selectedMember_);
      aboutMemberVC_ = about;
      addChildView(aboutMemberVC_, segmentShowView_);
    }
    child = aboutMemberVC_;
  } else {
    if (!economicObserverVC_) {
      auto news = platform::ui::Storyboard(membercenter::kEconomicObserverStoryboard)
                      .instantiate<Framework_EconomicObserverMemberVC>(membercenter::kEconomicObserverMemberVC);
      if (!news) return;
      news->setSelectedMember(selectedMember_);
      economicObserverVC_ = news;
      addChildView(economicObserverVC_, segmentShowView_);
    }
    child = economicObserverVC_;
  }
  // Stores just 0, 1 or 2, so followViewCentre and later layouts see one value for the news page
  // whatever index came in.
  shownSegment_ = index == 0 || index == 2 ? index : 1;
  // Earlier pages are hidden, not destroyed, so they keep their state for the next visit.
  for (const auto& other : {std::static_pointer_cast<platform::ui::ViewController>(marketVC_), economicObserverVC_,
                            aboutMemberVC_})
    if (other && other->viewIfLoaded()) other->viewIfLoaded()->setVisible(other == child);
  if (QWidget* shown = child->viewIfLoaded()) shown->raise();
  // A switch does not resize the frame, so the layout is run by hand; it moves the mark and gives
  // a new page the size of its container.
  if (frame_) layoutParts(frame_->size());
}

void Framework_MemberDetailVC::viewDidAppear(bool animated) {
  Framework_BaseViewController::viewDidAppear(animated);
  drawGrade();
}

// Unlike the member list, this only reads the gradings: a member without an own grade shows the
// default and full stars, and nothing is written to the store.
void Framework_MemberDetailVC::drawGrade() {
  const auto gradings =
      Framework_MemoryData::GetInstance()->memberGradingDic().value_or(membercenter::GradingDic());
  const std::string memberID = selectedMember_.memberID.value_or("");
  // One star view, updated on every appearance.
  if (membercenter::hasOwnGrade(gradings, memberID)) {
    ratioLabel_->setText(membercenter::gradeLabelText(gradings.at(memberID)));
    // Grades run up to 5 and the star view takes a share of 1, so a grade of 4 fills 0.8 of the
    // stars.
    starsView_->setScorePercent(membercenter::gradeOf(gradings, memberID) / 5.0);
  } else {
    ratioLabel_->setText(membercenter::gradeLabelText(membercenter::kDefaultGrade));
    starsView_->setScorePercent(1.0);
  }
  starsView_->setUserInteractionEnabled(false);
}

void Framework_MemberDetailVC::btnPingXingClick() {
  auto grading = platform::ui::Storyboard(membercenter::kMemberCenterStoryboard)
                     .instantiate<Framework_MemberSetGradingVC>(membercenter::kMemberSetGradingVC);
  if (!grading) return;
  grading->setSelectedMemeber(selectedMember_);
  grading->setModalPresentationStyle(platform::ui::ModalPresentationStyle::OverCurrentContext);
  grading->setModalBackground(platform::ui::ModalBackground::Dimmed);
  presentViewController(grading, true);
}

// Depends on the markets page, which viewDidLoad makes first and which stays in marketVC_ when
// another segment is shown. If it is missing or its canOpen() is false, the user gets the prompt
// below.
void Framework_MemberDetailVC::btnGotoOpenAccountVCClick() {
  if (!selectedMember_.marketIDs.value_or("").empty() && marketVC_ && marketVC_->canOpen()) {
    auto form = platform::ui::Storyboard(membercenter::kMemberCenterStoryboard)
                    .instantiate<Framework_MemberOpenAccountVC>(membercenter::kMemberOpenAccountVC);
    if (form && navigationController()) {
      form->setSelectedMember(selectedMember_);
      navigationController()->pushViewController(std::move(form), true);
    }
    // Returns even when the form could not be made or there is no navigation controller; the
    // prompt is kept for members that cannot be applied to.
    return;
  }
  framework_account::presentPrompt(this, membercenter::text("unsupportedOpenAccount"));
}

// The panel is made on the first tap and reused. A failed creation leaves shareVC_ null, so the
// next tap tries again.
void Framework_MemberDetailVC::btnShareClick() {
  if (!shareVC_) {
    shareVC_ = platform::ui::Storyboard(membercenter::kMemberCenterStoryboard)
                   .instantiate<SharePanelViewController>(membercenter::kMemberShareVC);
    if (!shareVC_) return;
    // shared_from_this needs this controller to be held by a shared_ptr already, which rules out
    // creating it on the stack.
    shareVC_->setShareDelegate(std::dynamic_pointer_cast<shareDelegate>(shared_from_this()));
  }
  shareVC_->presentOver(*this);
}

// Called back by the share panel with the chosen channel. The logo is taken from the view as it is
// at that moment, and an empty image stands in if the view was never made.
void Framework_MemberDetailVC::shareButtnClickWithType(int type) {
  membercenter::ShareContent content;
  content.url = qrStr_;
  content.title = selectedMember_.name.value_or("");
  content.description = selectedMember_.shortName.value_or("");
  content.picture = memberLogoImageView_ ? memberLogoImageView_->image().qimage() : QImage();
  membercenter::shareToChannel(type, content, this);
}
