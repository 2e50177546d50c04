#pragma once

#include <QAbstractButton>
#include <QWidget>
#include <memory>
#include <vector>

#include "platform/ui/ViewController.h"

namespace platform::ui {

class TabBarController;

// Asked by a tab bar controller when the user taps a tab (not when code
// selects one). Not owned by the controller; a tab bar controller may be its
// own delegate.
class TabBarControllerDelegate {
 public:
  virtual ~TabBarControllerDelegate() = default;
  // May veto the tap; the default allows it.
  virtual bool shouldSelectViewController(TabBarController& /*tabBar*/, ViewController& /*controller*/) {
    return true;
  }
  // After the tapped tab is shown (after its viewDidAppear).
  virtual void didSelectViewController(TabBarController& /*tabBar*/, ViewController& /*controller*/) {}
};

// One item of the tab bar, painted as the phone's: its image (the selected
// image while selected) above its title, both in the selected tint while
// selected, the badge at the image's top right. Without artwork the title
// stands alone, larger. No focus, no pressed bevel.
class TabBarButton : public QAbstractButton {
  Q_OBJECT

 public:
  TabBarButton(const TabBarItem& item, bool selected, QColor normalTint, QColor selectedTint, QWidget* parent);
  const TabBarItem& item() const { return item_; }
  bool isSelectedTab() const { return selected_; }
  // The title's width (the check of cut texts compares it with the width).
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TabBarItem item_;
  bool selected_;
  QColor normalTint_;
  QColor selectedTint_;
};

// The 49-point bar of tab items at the bottom. Buttons are named "tab<i>" and
// carry the item's title as text.
class TabBar : public QWidget {
  Q_OBJECT

 public:
  explicit TabBar(TabBarController& owner);
  void reload();  // rebuilds the buttons from the children's tab bar items
  void setBarTintColor(const QColor& color);
  void setSelectedTintColor(const QColor& color);
  void setUnselectedTintColor(const QColor& color);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TabBarController& owner_;
  QColor barTint_{247, 247, 247};
  QColor selectedTint_{231, 47, 46};
  QColor normalTint_{146, 146, 146};
};

// Tabs of screens. Its children are the tabs, in order; the selected one's
// view fills the area above the tab bar.
class TabBarController : public ViewController {
  Q_OBJECT

 public:
  TabBarController();

  // Replaces the tabs. The selected controller stays selected when it is in
  // the new list; otherwise the same index (or 0) is selected. Controllers
  // not in the new list are released; a new selected controller appears.
  void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers);
  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return childViewControllers(); }
  // Puts `controller` in place of the one at `index` (same as setViewControllers).
  void replaceViewController(int index, std::shared_ptr<ViewController> controller);

  // -1 while there are no tabs.
  int selectedIndex() const { return selected_; }
  ViewController* selectedViewController() const;
  // Selection by code: no delegate calls. An index out of range is ignored.
  void setSelectedIndex(int index);
  void setSelectedViewController(ViewController* controller);

  // A tap on tab `index`, as the bar does it: asks shouldSelect, selects,
  // calls didSelect. A tap on the selected navigation tab pops it to its root.
  void tapTab(int index);

  TabBarControllerDelegate* delegate() const { return delegate_; }
  void setDelegate(TabBarControllerDelegate* delegate) { delegate_ = delegate; }

  TabBar* tabBar();
  bool isTabBarHidden() const;
  // Hides the bar while the selected navigation controller's stack asks for it.
  void updateTabBarVisibility();

 protected:
  void loadView() override;
  void childWasRemoved(bool wasShown) override;
  void childTabBarItemChanged(ViewController& child) override;

 private:
  void hostSelected();
  void select(int index, bool animated);

  TabBarControllerDelegate* delegate_ = nullptr;
  int selected_ = -1;
  QWidget* content_ = nullptr;
  TabBar* bar_ = nullptr;
};

}  // namespace platform::ui
