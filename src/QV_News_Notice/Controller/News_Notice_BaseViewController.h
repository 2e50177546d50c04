#pragma once

// Base of every screen of the news module: a drawn background under all of
// the screen's views, a red navigation bar with a white title, a hidden tap
// zone on the bar that shows the name of the server the module talks to, and
// a busy indicator that blocks touches while the screen loads.
//
// The zone: one per navigation bar, shared by the screens on that bar (a
// later screen's setLogoTitle takes it over, so it is never stacked); a tap
// sends "getsname" on a global queue and shows the answer as a toast over the
// screen that owns the zone. The zone then stays disabled until 3 seconds
// after the reply (or the logged failure), on the platform's default clock,
// so taps do not pile up. Main thread, except the probe.

#include <QColor>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>
#include <chrono>
#include <string_view>

#include "platform/ui/ViewController.h"
#include "util/Views/FormScreenSupport.h"

class News_Notice_ServerNameZone : public QWidget {
  Q_OBJECT
 public:
  static constexpr QSize kZoneSize{120, 20};
  static constexpr std::chrono::milliseconds kRestAfterReply{3000};
  static constexpr const char* kObjectName = "serverNameZone";

  // The zone of `bar`, made on first use; it now shows its toast over `screenView`.
  static News_Notice_ServerNameZone* zoneOn(QWidget* bar, QWidget* screenView);
  QWidget* screenView() const { return screenView_; }

  // The tap's action: nothing while disabled.
  void tap();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  explicit News_Notice_ServerNameZone(QWidget* bar);
  QPointer<QWidget> screenView_;
};

class News_Notice_BaseViewController : public platform::ui::ViewController {
  Q_OBJECT
 public:
  // The bar's colour (red 235, green 37, blue 33).
  static constexpr QColor kBarColour{235, 37, 33};
  static constexpr int kOwnBarHeight = 64;

  News_Notice_BaseViewController();
  ~News_Notice_BaseViewController() override;

  // The text of `key` in the module bundle's string table.
  static QString bundleText(std::string_view key);

  // Shows `title` as the screen's title on the red bar (the navigation
  // controller's, or a bar of the screen's own when it has none) and puts the
  // server-name zone on that bar. Screens call it from viewDidLoad.
  void setLogoTitle(const QString& title);
  News_Notice_ServerNameZone* serverNameView() const { return serverNameView_; }
  // The zone's action.
  void showServerName();

  // Shows the busy indicator (made on first use, blue, large) and blocks the view.
  void showActivityIndicatorView();
  // Hides it and lets touches through; nothing when it was never shown.
  void hideActivityIndicatorView();
  bool isActivityIndicatorShown() const { return form_.isActivityIndicatorShown(); }

  // Screens that show collections reload them here.
  virtual void reloadCollectionViewData() {}

 protected:
  void viewDidLoad() override;

 private:
  FormScreenSupport form_;
  QPointer<News_Notice_ServerNameZone> serverNameView_;
  QPointer<QWidget> ownBar_;
};
