#pragma once

// The navigation controller the news module hands out. Made for one side
// ("news" or "notice"), it shows a loading screen first; when its view
// loads, the state's start-up load of that side runs in the background, and
// then the side's home screen (storyboard "News"/"News_MainViewController"
// or "Notice"/"Notice_MainViewController") becomes its only screen. A failed
// load shows the reason in an alert and keeps the loading screen, which then
// says so; nothing is retried. Main thread.

#include <optional>
#include <string>

#include "QV_News_Notice/Controller/News_Notice_BaseViewController.h"
#include "platform/ui/NavigationController.h"

// The first screen of the navigation controller while the side loads.
class News_Notice_LoadingVC : public News_Notice_BaseViewController {
  Q_OBJECT
 public:
  explicit News_Notice_LoadingVC(std::string identifier);
  // After a failed load: the busy indicator goes and the screen says why.
  void showFailure(const QString& reason);

 protected:
  void viewDidLoad() override;

 private:
  std::string identifier_;
};

class News_Notice_WelcomeNVC : public platform::ui::NavigationController {
  Q_OBJECT
 public:
  static constexpr const char* kStoryboard = "News_Notice_WelcomeNVC";
  static constexpr const char* kIdentifier = "News_Notice_WelcomeNVC";
  static constexpr const char* kNewsStoryboard = "News";
  static constexpr const char* kNewsHome = "News_MainViewController";
  static constexpr const char* kNoticeStoryboard = "Notice";
  static constexpr const char* kNoticeHome = "Notice_MainViewController";

  // For the side `identifier` ("news" or "notice").
  explicit News_Notice_WelcomeNVC(std::string identifier);

  const std::string& identifier() const { return identifier_; }

  // The news entry: runs the news start-up on the calling thread and answers
  // a new news home, or nothing when the load failed or this controller is
  // not for the news side (no exception reaches the caller).
  std::shared_ptr<platform::ui::ViewController> getNewsViewController();

  // Makes the side's home screen the only screen (replacing the stack).
  void goMain();
  // The alert of a failed load; its button only closes it.
  void initDataException(const std::string& reason);

 protected:
  void viewDidLoad() override;

 private:
  std::string identifier_;
};
