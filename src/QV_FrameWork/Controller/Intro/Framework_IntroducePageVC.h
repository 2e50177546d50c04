#pragma once

// The introduction pages shown at the first start of an installation: five
// full-screen images in a paging scroll view with page dots. A tap on the
// last page records the first start as done and hands the window back to the
// welcome flow. Main thread.

#include <QPointer>
#include <QSize>
#include <string>
#include <vector>

#include "platform/ui/BusyIndicator.h"  // complete type for the base screen's QPointer members
#include "QV_FrameWork/Controller/Base/Framework_BaseViewController.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ScrollView.h"

namespace framework_storyboards {
inline constexpr const char* kWelcome = "Framework_WelcomeStoryboard";  // the welcome flow sets its initial screen
inline constexpr const char* kIntroducePageVC = "Framework_IntroducePageVC";
inline constexpr const char* kServerUpdateXib = "Framework_ServerUpdateXib";
inline constexpr const char* kServerUpdateVC = "Framework_ServerUpdateVC";
}  // namespace framework_storyboards

class Framework_IntroducePageVC final : public Framework_BaseViewController, public platform::ui::ScrollViewDelegate {
  Q_OBJECT

 public:
  // Image names of the pages for a screen of `size` points: "1".."5" when
  // its longer side exceeds 480 points, else "11".."15".
  static std::vector<std::string> imageNamesForScreen(QSize size);

  platform::ui::ScrollView* scrollView() const { return scrollView_; }
  platform::ui::PageControl* pageControl() const { return pageControl_; }
  // The page views, in order (object names "introducePage<i>").
  const std::vector<QWidget*>& pages() const { return pages_; }
  const std::vector<std::string>& imageNames() const { return imageNames_; }

  // Leaves the introduction: the first start is recorded as done and the
  // welcome storyboard's initial screen becomes the window's root.
  void pressEnterButton();

  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;

 protected:
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

 private:
  QPointer<platform::ui::ScrollView> scrollView_;
  QPointer<platform::ui::PageControl> pageControl_;
  std::vector<QWidget*> pages_;
  std::vector<std::string> imageNames_;
};

// Registers the introduction pages ("Framework_IntroducePageVC" of
// "Framework_WelcomeStoryboard") and the maintenance screen (initial screen
// of "Framework_ServerUpdateXib"). Main thread; idempotent.
void Framework_registerIntroScreens();
