#pragma once

// A row of tab labels that scrolls sideways when they do not fit, with a
// selection colour; each tab runs its block when it becomes selected. The
// detail screen shows one as the header of its F10 section. Main thread.

#include <QColor>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Controls.h"

namespace platform::ui {
class ScrollView;
}

struct Quotation_MinLineHeaderItem {
  static std::shared_ptr<Quotation_MinLineHeaderItem> initWithItemName(QString name, std::function<void()> block);
  QString itemName;
  std::function<void()> itemBlock;
};

class Quotation_MinLineHeaderView : public platform::ui::View {
  Q_OBJECT

 public:
  static constexpr double kItemGap = 15;

  explicit Quotation_MinLineHeaderView(QWidget* parent = nullptr);

  void setItemArray(std::vector<std::shared_ptr<Quotation_MinLineHeaderItem>> items);
  const std::vector<std::shared_ptr<Quotation_MinLineHeaderItem>>& itemArray() const { return items_; }
  // Selects the tab of `label` (and runs its block) unless it is selected already.
  void clickLabel(platform::ui::Label* label);
  void layoutSubviews();

  const std::vector<platform::ui::Label*>& labelArray() const { return labels_; }
  platform::ui::Label* selectedLabel() const { return selected_; }
  platform::ui::ScrollView* contentScrollView() const { return scroll_; }
  double margin() const { return margin_; }
  double totalWidth() const { return totalWidth_; }
  QColor normalColor = Qt::black;
  QColor selectColor = Qt::gray;
  QColor underLineColor = Qt::red;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  platform::ui::ScrollView* scroll_;
  platform::ui::View* underLine_ = nullptr;
  std::vector<std::shared_ptr<Quotation_MinLineHeaderItem>> items_;
  std::vector<platform::ui::Label*> labels_;
  platform::ui::Label* selected_ = nullptr;
  double totalWidth_ = 0;
  double margin_ = 0;
};
