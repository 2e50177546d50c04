#pragma once

// The tab-and-slide container: a scrolling bar of tabs over pages, one page
// per tab, made on demand by a delegate and kept in a least-recently-used
// cache. A screen embeds the container as a child controller, gives it the
// tab items, the bar, a cache and the spacing under the bar, sets it up and
// selects a tab:
//
//   slide_ = std::make_shared<SlideTabView>();
//   addChildView(slide_, area);                 // the container's place
//   slide_->setDelegate(this);
//   slide_->setTabBarFrame(QRect(0, 0, view()->width() - 35, 34));
//   slide_->setItems({SlideTabItem::fitting("上海"), ...});
//   slide_->setPageCache(std::make_shared<SlidePageCache>(6));
//   slide_->setTabBarBottomSpacing(2);
//   slide_->setup();
//   slide_->selectTab(0);
//
// Pages are children of the container; only the page of the selected tab is
// on screen (it gets the appearance calls), the others wait in the cache,
// which keys them by the tab index in decimal ("0", "1", ...). A page that
// falls out of the cache is released and made again by the delegate when its
// tab is selected next. A tap on a tab, the arrow keys on the focused bar and
// a horizontal swipe over the pages select tabs; each selection tells the
// delegate. Main thread.

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/ViewController.h"

namespace platform::ui {

class ScrollView;

// One tab: its title and its width in points.
struct SlideTabItem {
  QString title;
  double width = 0;

  // A tab as wide as `title` on one line in the system font of `fontSize`,
  // plus `padding`.
  static SlideTabItem fitting(const QString& title, double fontSize = 14, double padding = 10);
};

struct SlideTabBarStyle {
  QColor itemColor = Qt::black;
  QColor selectedItemColor = QColor(235, 37, 33);
  double fontSize = 14;
  QColor trackColor = QColor(235, 37, 33);  // the line under the selected tab
  QColor background = Qt::white;
};

// The bar of tabs: items side by side, scrolled when they are wider than the
// bar, the selected one in its colour over the track.
class SlideTabBar : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kTrackHeight = 2;

  explicit SlideTabBar(QWidget* parent = nullptr);

  void setItems(std::vector<SlideTabItem> items);
  const std::vector<SlideTabItem>& items() const { return items_; }
  void setStyle(const SlideTabBarStyle& style);
  const SlideTabBarStyle& style() const { return style_; }

  // -1 for none. Scrolls the tab into view; calls nothing.
  void setSelectedIndex(int index);
  int selectedIndex() const { return selected_; }
  // Called when the user picks a tab (tap or arrow key).
  void setOnSelect(std::function<void(int)> onSelect) { onSelect_ = std::move(onSelect); }

  // Where tab `index` is drawn, in the bar's coordinates (scrolling included).
  QRectF itemRect(int index) const;
  // Acts as a user's tap on a tab.
  void tapItem(int index);
  double scrollOffset() const { return offset_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  double contentWidth() const;
  void scrollTo(double offset);
  void revealSelected();
  int itemAt(double x) const;
  void pick(int index);

  std::vector<SlideTabItem> items_;
  SlideTabBarStyle style_;
  int selected_ = -1;
  double offset_ = 0;
  std::function<void(int)> onSelect_;
  double pressX_ = 0;
  double pressOffset_ = 0;
  bool pressed_ = false;
  bool dragged_ = false;
};

// Pages by key, at most `capacity` of them; adding past the capacity drops
// the page used least recently.
class SlidePageCache {
 public:
  explicit SlidePageCache(std::size_t capacity = 6) : capacity_(capacity == 0 ? 1 : capacity) {}

  std::size_t capacity() const { return capacity_; }
  std::size_t count() const { return entries_.size(); }
  // The page, now the most recently used; null when not kept.
  std::shared_ptr<ViewController> objectForKey(const std::string& key);
  // Keeps `page` under `key` as the most recently used; returns the pages it
  // dropped.
  std::vector<std::shared_ptr<ViewController>> setObject(std::shared_ptr<ViewController> page, const std::string& key);
  // The keys, least recently used first.
  std::vector<std::string> keys() const;
  // Drops every page and returns them.
  std::vector<std::shared_ptr<ViewController>> removeAllObjects();

 private:
  std::size_t capacity_;
  std::list<std::pair<std::string, std::shared_ptr<ViewController>>> entries_;  // least recent first
};

class SlideTabView;

class SlideTabViewDelegate {
 public:
  virtual ~SlideTabViewDelegate() = default;
  virtual int numberOfTabs(SlideTabView& view) = 0;
  // A new page for tab `index` (null: the tab shows nothing).
  virtual std::shared_ptr<ViewController> pageForTab(SlideTabView& view, int index) = 0;
  virtual void didSelectTab(SlideTabView& /*view*/, int /*index*/) {}
};

class SlideTabView : public ViewController {
  Q_OBJECT
 public:
  SlideTabView();
  ~SlideTabView() override;

  void setDelegate(SlideTabViewDelegate* delegate) { delegate_ = delegate; }  // not owned
  void setItems(std::vector<SlideTabItem> items) { items_ = std::move(items); }
  const std::vector<SlideTabItem>& items() const { return items_; }
  void setTabBarStyle(const SlideTabBarStyle& style) { style_ = style; }
  // The bar's place in the container (default: the whole width, 34 high).
  void setTabBarFrame(const QRect& frame) { barFrame_ = frame; }
  void setTabBarBottomSpacing(double spacing) { spacing_ = spacing; }
  // A new cache drops the pages of the previous one at the next setup().
  void setPageCache(std::shared_ptr<SlidePageCache> cache) { cache_ = std::move(cache); }
  const std::shared_ptr<SlidePageCache>& pageCache() const { return cache_; }

  // (Re)builds the bar from the items and empties the page area; no tab is
  // selected until selectTab().
  void setup();
  // Shows the page of tab `index` (from the cache, else made by the
  // delegate) and tells the delegate. Out of range: nothing.
  void selectTab(int index);
  int selectedIndex() const { return selected_; }
  // The cached page of tab `index` (the cache's key is the index in decimal).
  std::shared_ptr<ViewController> cachedPage(int index) const;
  SlideTabBar* tabBar() const { return bar_; }
  QWidget* pageArea() const { return pageArea_; }

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void childWasRemoved(bool wasShown) override;

 private:
  void layoutParts();
  void release(const std::vector<std::shared_ptr<ViewController>>& pages);

  SlideTabViewDelegate* delegate_ = nullptr;
  std::vector<SlideTabItem> items_;
  SlideTabBarStyle style_;
  QRect barFrame_;
  double spacing_ = 0;
  std::shared_ptr<SlidePageCache> cache_ = std::make_shared<SlidePageCache>();
  SlideTabBar* bar_ = nullptr;
  QWidget* pageArea_ = nullptr;
  ViewController* shown_ = nullptr;
  int selected_ = -1;
};

}  // namespace platform::ui
