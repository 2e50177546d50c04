#pragma once

#include <QColor>
#include <QWidget>
#include <memory>
#include <vector>

#include "platform/ui/ViewController.h"

namespace platform::ui {

class NavigationController;

// The bar at the top of a navigation controller: a 20-point status strip and
// the 44-point bar with the back button (or the left items), the title (or the
// title view) and the right items of the top controller's NavigationItem.
// The bar paints itself and its buttons (platform Buttons, no focus). The
// title is centred on the bar when the items leave room, else between them;
// a title view keeps its own width as far as there is room.
// Object names for tests: "backButton", "navigationTitle", "leftBarButton<i>",
// "rightBarButton<i>"; the buttons carry their item's title as text.
class NavigationBar : public QWidget {
  Q_OBJECT

 public:
  // What every new bar looks like (the phone's bar appearance), set once at
  // launch by the application.
  struct Appearance {
    QColor barTint{247, 247, 247};  // background
    QColor tint{0, 122, 255};       // buttons and the back mark
    QColor title{Qt::black};
    bool showsBackTitle = true;     // the back button's text beside its mark
  };
  static Appearance appearance();
  static void setAppearance(const Appearance& appearance);

  explicit NavigationBar(NavigationController& owner);

  void setBarTintColor(const QColor& color);  // background; transparent: a see-through bar
  void setTintColor(const QColor& color);     // buttons
  void setTitleColor(const QColor& color);
  QColor barTintColor() const { return barTint_; }
  QColor tintColor() const { return tint_; }
  QColor titleColor() const { return titleColor_; }

  // Rebuilds the bar from the top controller's item.
  void reload();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* makeButton(const BarButtonItem& item, const QString& objectName);
  void applyStyle();
  void layoutItems();

  NavigationController& owner_;
  QWidget* bar_;
  QColor barTint_;
  QColor tint_;
  QColor titleColor_;
  std::vector<QPointer<QWidget>> left_;
  std::vector<QPointer<QWidget>> right_;
  QPointer<QWidget> title_;
  std::vector<QPointer<QWidget>> borrowed_;  // item widgets shown in the bar, owned by their items
};

// A stack of screens with a navigation bar. Its children are the stack,
// bottom first; the top controller's view fills the area under the bar.
class NavigationController : public ViewController {
  Q_OBJECT

 public:
  NavigationController();
  explicit NavigationController(std::shared_ptr<ViewController> root);

  void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
  // Pops the top controller (not the root); returns it, or null at the root.
  std::shared_ptr<ViewController> popViewController(bool animated);
  // Pops all but the root; returns the popped controllers, bottom first.
  std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
  // Pops above `controller`, which must be on the stack (else nothing happens).
  std::vector<std::shared_ptr<ViewController>> popToViewController(ViewController* controller, bool animated);
  // Replaces the whole stack; the old top disappears and the new top appears
  // when they differ. Controllers not in the new stack are released.
  void setViewControllers(std::vector<std::shared_ptr<ViewController>> stack, bool animated = false);

  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return childViewControllers(); }
  ViewController* topViewController() const;
  // The top controller, or what it presents.
  ViewController* visibleViewController() const;

  NavigationBar* navigationBar();
  bool isNavigationBarHidden() const { return barHidden_; }
  void setNavigationBarHidden(bool hidden, bool animated = false);

  // Whether a controller above the root asks for the tab bar to be hidden.
  bool wantsBottomBarHidden() const;

 protected:
  void loadView() override;
  void childWasRemoved(bool wasShown) override;

 private:
  void hostTop();
  void stackChanged();
  void connectTopItem();

  QWidget* content_ = nullptr;
  QMetaObject::Connection itemConnection_;
  NavigationBar* bar_ = nullptr;
  bool barHidden_ = false;
};

}  // namespace platform::ui
