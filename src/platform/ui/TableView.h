#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "platform/ui/CellReuse.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ScrollView.h"

// Tables in the phone's vocabulary over ScrollView, with real widgets for
// the visible rows only.
//
// A data source answers the sections, rows and cells; a delegate the
// heights, header and footer views, selection and editing; both are plain
// interfaces that the screen implements (the delegate also receives the
// scroll events). The table asks for a cell when its row comes into view and
// puts it back into a reuse pool, by reuse identifier, when the row leaves.
//
// Ownership of views handed to the table (cells, header and footer views,
// table header and footer): a view that has no parent when the table gets it
// becomes the table's; a view that already has a parent stays its owner's
// and goes back to that parent (hidden) when the table no longer shows it.
// The table deletes its own views that no reload returns again, except
// cells with a reuse identifier, which it keeps for reuse.
//
// Changes that the data source has already made are announced with
// deleteRows / insertRows / reloadRows / reloadSections / moveRow; counts that
// do not add up fall back to a full reload (the phone would stop the app).
namespace platform::ui {

class TableView;

enum class EditingStyle { None, Delete, Insert };
enum class RowAnimation { None, Fade, Automatic };
enum class ScrollPosition { None, Top, Middle, Bottom };

class TableViewCell : public PressableCell {
  Q_OBJECT
 public:
  enum class Style { Default, Value1, Subtitle };
  enum class Accessory { None, DisclosureIndicator, Checkmark };
  enum class SelectionStyle { None, Default };

  explicit TableViewCell(const QString& reuseIdentifier = {}, Style style = Style::Default, QWidget* parent = nullptr);
  ~TableViewCell() override;

  QString reuseIdentifier() const { return reuseId_; }
  // Subviews of the cell go here; it shifts for the editing controls and
  // slides left when the delete button shows.
  QWidget* contentView() const { return content_; }
  Label* textLabel();        // made on first use
  Label* detailTextLabel();  // made on first use
  ImageView* imageView();    // made on first use

  void setAccessoryType(Accessory a);
  Accessory accessoryType() const { return accessory_; }
  void setAccessoryView(QWidget* view);  // replaces the accessory type's mark
  void setSelectionStyle(SelectionStyle s) { selectionStyle_ = s; update(); }
  SelectionStyle selectionStyle() const { return selectionStyle_; }
  void setBackgroundColor(const QColor& c) { background_ = c; update(); }
  QColor backgroundColor() const { return background_; }
  void setSelectedBackgroundColor(const QColor& c) { selectedBackground_ = c; update(); }
  // Left and right insets of the separator under this cell (the table's by default).
  void setSeparatorInset(const EdgeInsets& i) { separatorInset_ = i; update(); }
  void setTag(int tag) { platform::ui::setTag(this, tag); }
  int tag() const { return tagOf(this); }

  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected, bool animated = false);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted);
  bool isEditing() const { return editing_; }

  TableView* tableView() const { return table_; }
  // Called when the cell is taken from the reuse pool, before it is handed out.
  virtual void prepareForReuse() {}

 protected:
  // Lays out the content view, the labels, the accessory and the editing
  // controls; subclasses that override it call it first.
  virtual void layoutSubviews();
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  bool highlightsOnPress() const override;
  void showPressed(bool pressed) override { setHighlighted(pressed); }
  void tapped() override;

 private:
  friend class TableView;
  class ReorderHandle;
  void setEditingControls(bool editing, bool deleteControl, bool reorderControl);
  void setSwipeOffset(double dx);
  void showDeleteButton(const QString& title);
  void hideDeleteButton();

  QString reuseId_;
  Style style_;
  QWidget* content_;
  Label* textLabel_ = nullptr;
  Label* detailLabel_ = nullptr;
  ImageView* imageView_ = nullptr;
  Accessory accessory_ = Accessory::None;
  QPointer<QWidget> accessoryView_;
  SelectionStyle selectionStyle_ = SelectionStyle::Default;
  QColor background_ = Qt::white;
  QColor selectedBackground_ = QColor(217, 217, 217);
  std::optional<EdgeInsets> separatorInset_;
  bool selected_ = false;
  bool highlighted_ = false;
  bool editing_ = false;
  double swipe_ = 0;
  Button* editControl_ = nullptr;
  ReorderHandle* reorderHandle_ = nullptr;
  Button* deleteButton_ = nullptr;
  TableView* table_ = nullptr;
};

class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual int numberOfSectionsInTableView(TableView&) { return 1; }
  virtual int numberOfRowsInSection(TableView&, int section) = 0;
  virtual TableViewCell* cellForRowAtIndexPath(TableView&, IndexPath) = 0;
  virtual QString titleForHeaderInSection(TableView&, int) { return {}; }
  virtual QString titleForFooterInSection(TableView&, int) { return {}; }
  // Rows that may be deleted by a swipe or in editing mode.
  virtual bool canEditRowAtIndexPath(TableView&, IndexPath) { return false; }
  virtual void commitEditingStyle(TableView&, EditingStyle, IndexPath) {}
  // Rows that show a reorder handle in editing mode.
  virtual bool canMoveRowAtIndexPath(TableView&, IndexPath) { return false; }
  // The user moved a row; update the model (the table has moved it already).
  virtual void moveRowAtIndexPath(TableView&, IndexPath /*from*/, IndexPath /*to*/) {}
};

class TableViewDelegate : public ScrollViewDelegate {
 public:
  // Negative answers mean the table's defaults (rowHeight, header heights).
  virtual double heightForRowAtIndexPath(TableView&, IndexPath) { return -1; }
  virtual double heightForHeaderInSection(TableView&, int) { return -1; }
  virtual double heightForFooterInSection(TableView&, int) { return -1; }
  // A view for the header or footer (see the ownership rule above), or nullptr.
  virtual QWidget* viewForHeaderInSection(TableView&, int) { return nullptr; }
  virtual QWidget* viewForFooterInSection(TableView&, int) { return nullptr; }
  virtual void willDisplayCell(TableView&, TableViewCell&, IndexPath) {}
  virtual bool shouldHighlightRowAtIndexPath(TableView&, IndexPath) { return true; }
  virtual void didSelectRowAtIndexPath(TableView&, IndexPath) {}
  virtual void didDeselectRowAtIndexPath(TableView&, IndexPath) {}
  virtual EditingStyle editingStyleForRowAtIndexPath(TableView&, IndexPath) { return EditingStyle::Delete; }
  // Where a row dragged by its reorder handle lands; its own place puts it back.
  virtual IndexPath targetIndexPathForMoveFromRowAtIndexPath(TableView&, IndexPath /*from*/, IndexPath proposed) {
    return proposed;
  }
  virtual QString titleForDeleteConfirmationButtonForRowAtIndexPath(TableView&, IndexPath) {
    return QStringLiteral("删除");
  }
};

class TableView : public ScrollView {
  Q_OBJECT
 public:
  // Plain: section headers stay at the top while their section scrolls.
  enum class Style { Plain, Grouped };
  enum class SeparatorStyle { None, SingleLine };
  using CellFactory = std::function<TableViewCell*(const QString& identifier)>;

  explicit TableView(QWidget* parent = nullptr, Style style = Style::Plain);
  ~TableView() override;

  Style style() const { return style_; }
  void setDataSource(TableViewDataSource* ds) { dataSource_ = ds; }  // not owned
  TableViewDataSource* dataSource() const { return dataSource_; }
  void setDelegate(TableViewDelegate* d);  // not owned; also the scroll delegate
  TableViewDelegate* delegate() const { return delegate_; }

  void setRowHeight(double h) { rowHeight_ = h; }
  double rowHeight() const { return rowHeight_; }
  void setSectionHeaderHeight(double h) { headerHeight_ = h; }
  void setSectionFooterHeight(double h) { footerHeight_ = h; }
  void setSeparatorStyle(SeparatorStyle s) { separatorStyle_ = s; update(); }
  SeparatorStyle separatorStyle() const { return separatorStyle_; }
  void setSeparatorColor(const QColor& c) { separatorColor_ = c; }
  QColor separatorColor() const { return separatorColor_; }
  void setSeparatorInset(const EdgeInsets& i) { separatorInset_ = i; }
  EdgeInsets separatorInset() const { return separatorInset_; }
  void setAllowsSelection(bool on) { allowsSelection_ = on; }
  bool allowsSelection() const { return allowsSelection_; }

  void setTableHeaderView(QWidget* view);
  QWidget* tableHeaderView() const { return tableHeader_; }
  void setTableFooterView(QWidget* view);
  QWidget* tableFooterView() const { return tableFooter_; }

  // Cells.
  void registerCell(const QString& identifier, CellFactory factory);
  // A pooled cell of this identifier (after prepareForReuse), or a new one
  // from the registered factory, or nullptr.
  TableViewCell* dequeueReusableCell(const QString& identifier);
  TableViewCell* cellForRowAtIndexPath(IndexPath ip) const;  // visible rows only
  std::vector<TableViewCell*> visibleCells() const;
  std::vector<IndexPath> indexPathsForVisibleRows() const;
  std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;
  std::optional<IndexPath> indexPathForRowAtPoint(QPointF contentPoint) const;
  QRectF rectForRowAtIndexPath(IndexPath ip) const;
  QRectF rectForSection(int section) const;
  QWidget* headerViewForSection(int section) const;
  int numberOfSections() const { return int(sections_.size()); }
  int numberOfRowsInSection(int section) const;

  // Updates.
  void reloadData();
  void reloadSections(const std::set<int>& sections, RowAnimation animation = RowAnimation::None);
  void reloadRows(const std::vector<IndexPath>& rows, RowAnimation animation = RowAnimation::None);
  void deleteRows(const std::vector<IndexPath>& rows, RowAnimation animation = RowAnimation::Fade);
  void insertRows(const std::vector<IndexPath>& rows, RowAnimation animation = RowAnimation::Fade);
  // Moves a row on screen only (the model has already moved it).
  void moveRow(IndexPath from, IndexPath to);

  // Selection (from code: tells the delegate nothing).
  void selectRow(IndexPath ip, bool animated = false, ScrollPosition position = ScrollPosition::None);
  void deselectRow(IndexPath ip, bool animated = false);
  std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
  void scrollToRow(IndexPath ip, ScrollPosition position, bool animated = false);

  // Editing.
  void setEditing(bool editing, bool animated = false);
  bool isEditing() const { return editing_; }
  std::optional<IndexPath> rowShowingDeleteButton() const { return revealed_; }
  void hideDeleteButton();

  // Test hooks acting as the user.
  void tapRow(IndexPath ip);                  // a tap on the row
  bool swipeToDelete(IndexPath ip);           // a left swipe: shows the delete button
  Button* deleteButton(IndexPath ip) const;   // the shown delete button, to tap()
  bool dragRow(IndexPath from, IndexPath to); // a drag by the reorder handle (editing mode); false when it stays

  int deletionsInFlight() const { return int(fading_.size()); }

 protected:
  void layoutContent() override;
  bool shouldBeginPan(QPointF translation) const override;
  void panBegan() override;
  void panChanged(QPointF translation) override;
  void panEnded(QPointF velocity) override;

 private:
  friend class TableViewCell;
  struct Section {
    double top = 0;
    double headerHeight = 0;
    std::vector<double> rowTops;  // content y of each row
    std::vector<double> rowHeights;
    double footerHeight = 0;
    double bottom = 0;
    QPointer<QWidget> header;
    QPointer<QWidget> footer;
  };

  void computeLayout();
  void fetchSectionViews(int section);
  QWidget* defaultTitleView(const QString& title, bool header);
  void placeTableViews();
  void enqueue(TableViewCell* cell);
  void release(QWidget* view);
  void adopt(QWidget* view);
  TableViewCell* makeCell(IndexPath ip);
  void configure(TableViewCell* cell, IndexPath ip);
  double headerHeightFor(int section, bool hasView, bool hasTitle) const;
  double footerHeightFor(int section, bool hasView, bool hasTitle) const;
  std::vector<int> rowCounts() const;
  void remapVisible(const std::function<std::optional<IndexPath>(IndexPath)>& map);
  bool canEdit(IndexPath ip) const;
  bool canMove(IndexPath ip) const;
  void cellTapped(TableViewCell* cell);
  void revealDelete(IndexPath ip);
  void commitDelete(IndexPath ip);
  void beginReorder(TableViewCell* cell, double contentY);
  void updateReorder(double contentY);
  void endReorder(double contentY);
  void clampOffset();

  Style style_;
  TableViewDataSource* dataSource_ = nullptr;
  TableViewDelegate* delegate_ = nullptr;
  double rowHeight_ = 44;
  double headerHeight_ = -1;
  double footerHeight_ = -1;
  SeparatorStyle separatorStyle_ = SeparatorStyle::SingleLine;
  QColor separatorColor_ = QColor(200, 199, 204);
  EdgeInsets separatorInset_{0, 15, 0, 0};
  bool allowsSelection_ = true;
  bool editing_ = false;
  bool loaded_ = false;

  std::vector<Section> sections_;
  double tableHeaderHeight_ = 0;
  QPointer<QWidget> tableHeader_;
  QPointer<QWidget> tableFooter_;
  std::map<IndexPath, QPointer<TableViewCell>> visible_;
  CellPool<TableViewCell> cells_;
  BorrowedViews borrowed_;
  std::map<QString, QPointer<QWidget>> titleViews_;
  std::vector<QPointer<TableViewCell>> fading_;
  std::optional<IndexPath> selected_;
  std::optional<IndexPath> revealed_;
  bool swiping_ = false;
  std::optional<IndexPath> swipeRow_;
  QPointer<TableViewCell> reorderCell_;
  std::optional<IndexPath> reorderFrom_;
  double reorderGrab_ = 0;
  bool layingOut_ = false;
};

}  // namespace platform::ui
