#pragma once

// A first-use guide of a trading module's screen: one or more pages laid,
// one after the other, over the whole window (the view of the key window's
// root controller, so it covers the navigation and tab bars) or over one
// screen's view (part of that screen: it goes when the screen goes). A tap
// on a page shows the next; a tap on the last removes the guide and sets the
// module's flag under its user-defaults key, after which it never shows
// again on this device. The guide keeps covering its host when the host is
// resized. Main thread.

#include <QPointer>
#include <QString>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"

class TradeKit_GuideOverlay : public platform::ui::View {
  Q_OBJECT

 public:
  // Whether the guide under `flagKey` was tapped through.
  static bool isDismissed(const std::string& flagKey);
  // Lays the guide over `host` (the window when null) unless it was
  // dismissed or is already shown there; answers the guide shown (null when
  // none).
  static TradeKit_GuideOverlay* showOnce(const std::string& flagKey, std::vector<QString> pages,
                                         const QString& objectName, QWidget* host = nullptr);

  // The user's tap: the next page, or the end of the guide.
  void tap();
  int page() const { return page_; }
  QString pageText() const;

 private:
  TradeKit_GuideOverlay(std::string flagKey, std::vector<QString> pages, QWidget* host);
  bool eventFilter(QObject* watched, QEvent* event) override;
  void placeContent();
  void showPage();

  std::string flagKey_;
  std::vector<QString> pages_;
  int page_ = 0;
  platform::ui::Label* text_ = nullptr;
  platform::ui::Label* hint_ = nullptr;
};
