#pragma once

// Cells of the main page's grids and lists that the keyboard reaches: Tab
// moves the focus onto them (a ring shows it) and Return or Space taps them
// as a click does. The tile is the grids' cell of a logo over a name
// (image view tag 1, label tag 2) with corners rounded by 8 points.

#include <QString>

#include "platform/ui/CollectionView.h"
#include "platform/ui/Controls.h"
#include "platform/ui/TableView.h"

class Framework_MainPageGridCell : public platform::ui::CollectionViewCell {
  Q_OBJECT

 public:
  explicit Framework_MainPageGridCell(const QString& reuseIdentifier, QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

class Framework_MainPageTableCell : public platform::ui::TableViewCell {
  Q_OBJECT

 public:
  explicit Framework_MainPageTableCell(const QString& reuseIdentifier, QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

// Logo (tag 1) over name (tag 2) on a white rounded tile.
class Framework_MainPageTileCell final : public Framework_MainPageGridCell {
  Q_OBJECT

 public:
  explicit Framework_MainPageTileCell(const QString& reuseIdentifier, QWidget* parent = nullptr);
  platform::ui::ImageView* logo() const { return logo_; }
  platform::ui::Label* name() const { return name_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  platform::ui::ImageView* logo_;
  platform::ui::Label* name_;
};
