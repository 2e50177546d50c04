#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/ui/CellReuse.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiTypes.h"

// Collection grids in the phone's vocabulary: a vertical flow layout of
// items (rows of items left to right, wrapped), with section insets and
// minimum spacings, real widgets for the visible items and a reuse pool.
// The ownership rule of TableView applies to cells: a cell without a parent
// becomes the collection's; one with a parent stays its owner's.
namespace platform::ui {

class CollectionView;
class LongPressGestureRecognizer;

class CollectionViewCell : public PressableCell {
  Q_OBJECT
 public:
  explicit CollectionViewCell(const QString& reuseIdentifier = {}, QWidget* parent = nullptr);
  QString reuseIdentifier() const { return reuseId_; }
  QWidget* contentView() const { return content_; }
  void setBackgroundColor(const QColor& c) { background_ = c; update(); }
  void setSelectedBackgroundColor(const QColor& c) { selectedBackground_ = c; update(); }
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool on) { selected_ = on; update(); }
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool on) { highlighted_ = on; update(); }
  void setTag(int tag) { platform::ui::setTag(this, tag); }
  int tag() const { return tagOf(this); }
  virtual void prepareForReuse() {}
  CollectionView* collectionView() const { return collection_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void showPressed(bool pressed) override { setHighlighted(pressed); }
  void tapped() override;

 private:
  friend class CollectionView;
  QString reuseId_;
  QWidget* content_;
  QColor background_ = Qt::transparent;
  QColor selectedBackground_ = Qt::transparent;
  bool selected_ = false;
  bool highlighted_ = false;
  CollectionView* collection_ = nullptr;
};

class CollectionViewDataSource {
 public:
  virtual ~CollectionViewDataSource() = default;
  virtual int numberOfSectionsInCollectionView(CollectionView&) { return 1; }
  virtual int numberOfItemsInSection(CollectionView&, int section) = 0;
  virtual CollectionViewCell* cellForItemAtIndexPath(CollectionView&, IndexPath) = 0;
  virtual bool canMoveItemAtIndexPath(CollectionView&, IndexPath) { return false; }
  // The user moved an item; update the model (the view has moved it already).
  virtual void moveItemAtIndexPath(CollectionView&, IndexPath /*from*/, IndexPath /*to*/) {}
};

class CollectionViewDelegate : public ScrollViewDelegate {
 public:
  // An empty size means the collection's itemSize.
  virtual QSizeF sizeForItemAtIndexPath(CollectionView&, IndexPath) { return {}; }
  virtual std::optional<EdgeInsets> insetForSectionAtIndex(CollectionView&, int) { return std::nullopt; }
  virtual bool shouldSelectItemAtIndexPath(CollectionView&, IndexPath) { return true; }
  virtual void didSelectItemAtIndexPath(CollectionView&, IndexPath) {}
  virtual void didDeselectItemAtIndexPath(CollectionView&, IndexPath) {}
};

class CollectionView : public ScrollView {
  Q_OBJECT
 public:
  using CellFactory = std::function<CollectionViewCell*(const QString& identifier)>;

  explicit CollectionView(QWidget* parent = nullptr);
  ~CollectionView() override;

  void setDataSource(CollectionViewDataSource* ds) { dataSource_ = ds; }  // not owned
  void setDelegate(CollectionViewDelegate* d);                            // not owned
  CollectionViewDelegate* delegate() const { return delegate_; }

  void setItemSize(QSizeF s) { itemSize_ = s; }
  QSizeF itemSize() const { return itemSize_; }
  void setMinimumInteritemSpacing(double s) { interitem_ = s; }
  void setMinimumLineSpacing(double s) { lineSpacing_ = s; }
  void setSectionInset(const EdgeInsets& i) { sectionInset_ = i; }
  void setAllowsSelection(bool on) { allowsSelection_ = on; }
  bool allowsSelection() const { return allowsSelection_; }

  void registerCell(const QString& identifier, CellFactory factory);
  CollectionViewCell* dequeueReusableCell(const QString& identifier);

  void reloadData();
  void reloadItems(const std::vector<IndexPath>& items);
  // Moves an item on screen only (the model has already moved it).
  void moveItem(IndexPath from, IndexPath to);

  int numberOfSections() const { return int(frames_.size()); }
  int numberOfItemsInSection(int section) const;
  // Frame of an item in content coordinates; empty when there is none.
  QRectF frameForItem(IndexPath ip) const;
  // The item under a point in content coordinates.
  std::optional<IndexPath> indexPathForItemAtPoint(QPointF p) const;
  CollectionViewCell* cellForItemAtIndexPath(IndexPath ip) const;
  std::vector<IndexPath> indexPathsForVisibleItems() const;
  std::optional<IndexPath> indexPathForCell(const CollectionViewCell* cell) const;

  void selectItem(IndexPath ip);  // from code: tells the delegate nothing
  void deselectItem(IndexPath ip);
  std::optional<IndexPath> indexPathForSelectedItem() const { return selected_; }

  // A long press lifts a movable item; dragging and letting go moves it.
  void setReorderEnabled(bool on);

  // Test hooks acting as the user.
  void tapItem(IndexPath ip);
  bool dragItem(IndexPath from, IndexPath to);

 protected:
  void layoutContent() override;

 private:
  friend class CollectionViewCell;
  void computeLayout();
  void enqueue(CollectionViewCell* cell);
  void cellTapped(CollectionViewCell* cell);
  void remapVisible(const std::function<IndexPath(IndexPath)>& map);

  CollectionViewDataSource* dataSource_ = nullptr;
  CollectionViewDelegate* delegate_ = nullptr;
  QSizeF itemSize_{50, 50};
  double interitem_ = 10;
  double lineSpacing_ = 10;
  EdgeInsets sectionInset_;
  bool allowsSelection_ = true;
  bool loaded_ = false;
  bool layingOut_ = false;
  int layoutWidth_ = -1;  // the width the items were flowed for
  std::vector<std::vector<QRectF>> frames_;
  std::map<IndexPath, QPointer<CollectionViewCell>> visible_;
  CellPool<CollectionViewCell> cells_;
  BorrowedViews borrowed_;
  std::optional<IndexPath> selected_;
  LongPressGestureRecognizer* reorder_ = nullptr;
  QPointer<CollectionViewCell> lifted_;
  std::optional<IndexPath> liftedFrom_;
  QPointF liftGrab_;
};

}  // namespace platform::ui
