/*
 * Drives the table, scroll and collection views with simulated input, then checks what they show,
 * where they put it and what they tell their delegates. Small in-memory sources hold the models: a
 * view asks them for counts and cells, and an edit or a move goes back through them, so a test can
 * compare the model with the view. The table and grid tests attach the source, size the view and
 * call reloadData before they look at rows or items. Animations are off wherever a test reads the
 * end state straight after an action; the swipe test leaves them on and pumps events until the
 * fade is over.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/CollectionView.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/TableView.h"
#include "support/Pump.h"

using namespace platform::ui;

namespace {

// A scope guard, declared first in a test so that it is destroyed after the views. Its destructor
// turns animations on whatever the setting was before, so with two guards alive at once, the end
// of the inner one would already bring motion back.
struct TableMotionOff {
  TableMotionOff() { motion::setAnimationsEnabled(false); }
  ~TableMotionOff() { motion::setAnimationsEnabled(true); }
};

// A list model with the phone's usual data source: dequeue or make a cell,
// fill its label; deletions and moves change the model and tell the table.
class ListSource : public TableViewDataSource, public TableViewDelegate {
 public:
  std::vector<std::vector<QString>> sections;
  // Cells built and cells dequeued are counted apart, so a test can tell recycling from fresh
  // construction.
  int made = 0;
  int reused = 0;
  std::vector<IndexPath> selected;
  bool editable = false;
  bool movable = false;
  RowAnimation deleteAnimation = RowAnimation::Fade;

  explicit ListSource(int rows, int sectionCount = 1) {
    for (int s = 0; s < sectionCount; ++s) {
      sections.emplace_back();
      // The number in a label is section * 1000 + row, so row 2 of section 1 reads 1002 and labels
      // stay distinct across sections of up to 1000 rows.
      for (int r = 0; r < rows; ++r) sections[s].push_back(QStringLiteral("行%1").arg(s * 1000 + r));
    }
  }

  int numberOfSectionsInTableView(TableView&) override { return int(sections.size()); }
  int numberOfRowsInSection(TableView&, int s) override { return int(sections[s].size()); }
  TableViewCell* cellForRowAtIndexPath(TableView& t, IndexPath ip) override {
    TableViewCell* cell = t.dequeueReusableCell(QStringLiteral("cell"));
    if (cell) {
      ++reused;
    } else {
      cell = new TableViewCell(QStringLiteral("cell"));
      ++made;
    }
    // Set on both paths, because a dequeued cell still carries the text of the row it showed last.
    cell->textLabel()->setText(sections[ip.section][ip.row]);
    return cell;
  }
  bool canEditRowAtIndexPath(TableView&, IndexPath) override { return editable; }
  void commitEditingStyle(TableView& t, EditingStyle style, IndexPath ip) override {
    if (style != EditingStyle::Delete) return;
    // The model shrinks before the table is told, so the row count the table can ask for already
    // agrees with the one deletion announced.
    sections[ip.section].erase(sections[ip.section].begin() + ip.row);
    t.deleteRows({ip}, deleteAnimation);
  }
  bool canMoveRowAtIndexPath(TableView&, IndexPath) override { return movable; }
  // The target row counts positions after the removal. Moving row 0 to row 3 in 0 1 2 3 4 5 first
  // leaves 1 2 3 4 5, then inserts at 3 to give 1 2 3 0 4 5. Inserting before erasing would need a
  // different index.
  void moveRowAtIndexPath(TableView&, IndexPath from, IndexPath to) override {
    QString item = sections[from.section][from.row];
    sections[from.section].erase(sections[from.section].begin() + from.row);
    sections[to.section].insert(sections[to.section].begin() + to.row, item);
  }
  void didSelectRowAtIndexPath(TableView&, IndexPath ip) override { selected.push_back(ip); }
};

// Asks the table, not the source, so it reads what is on screen. A row without a cell gives a
// marker text, which makes a failed comparison readable instead of crashing on null.
QString textAt(TableView& t, IndexPath ip) {
  TableViewCell* c = t.cellForRowAtIndexPath(ip);
  return c ? c->textLabel()->text() : QStringLiteral("<none>");
}

TEST(TableViewTest, CellsAreReusedAsRowsScroll) {
  TableMotionOff off;
  ListSource src(100);
  TableView table;
  table.setDataSource(&src);
  table.setDelegate(&src);
  table.resize(375, 440);  // ten rows of 44 points
  table.reloadData();

  const int firstMade = src.made;
  // Ten rows fill 440 points exactly; the upper bound leaves room for one more cell at the edge.
  EXPECT_GE(firstMade, 10);
  EXPECT_LE(firstMade, 11);
  const std::vector<TableViewCell*> shown = table.visibleCells();
  // Kept as a set of pointers, so that after the scroll each visible cell can be shown to be one
  // of these same objects.
  const std::set<TableViewCell*> first(shown.begin(), shown.end());
  EXPECT_EQ(table.contentSize().height(), 4400);

  // 2200 / 44 = 50, so row 50 starts exactly at the top edge.
  table.setContentOffset(QPointF(0, 2200));  // rows 50 to 60
  EXPECT_EQ(src.made, firstMade) << "scrolling must reuse, not make, cells";
  EXPECT_GT(src.reused, 0);
  EXPECT_EQ(textAt(table, {0, 50}), QStringLiteral("行50"));
  // Row 0 is far off screen and its cell has gone to another row, so the table has none to give.
  EXPECT_EQ(table.cellForRowAtIndexPath({0, 0}), nullptr);
  for (TableViewCell* c : table.visibleCells()) EXPECT_TRUE(first.count(c));
  EXPECT_EQ(table.indexPathsForVisibleRows().front(), (IndexPath{0, 50}));

  // A reload has to recycle the cells on show as well; the count of cells made stays where it was.
  table.reloadData();
  EXPECT_EQ(src.made, firstMade);
  // The point is in content coordinates, not relative to the visible area: 2245 / 44 is just over
  // 51, so it falls in row 51.
  EXPECT_EQ(table.indexPathForRowAtPoint(QPointF(10, 2200 + 45)), (IndexPath{0, 51}));
}

// Animations stay on here, because the test looks at the deletion while it is still in flight.
TEST(TableViewTest, SwipeShowsDeleteAndCommittingFadesTheRowOut) {
  ListSource src(5);
  src.editable = true;
  TableView table;
  table.setDataSource(&src);
  table.setDelegate(&src);
  table.resize(375, 440);
  table.reloadData();

  // A leftward drag on row 1 uncovers its delete button.
  const QPointF start(200, 44 + 20);
  // The start, y = 64, lies in row 1, which spans 44 to 88. The path goes 100 points left with
  // only 2 points of vertical drift, and ends with a leftward velocity.
  table.panGestureRecognizer()->simulatePan({start, start + QPointF(-12, 0), start + QPointF(-100, 2)},
                                            QPointF(-500, 0));
  ASSERT_EQ(table.rowShowingDeleteButton(), (IndexPath{0, 1}));
  EXPECT_EQ(table.contentOffset(), QPointF(0, 0)) << "a sideways swipe must not scroll";
  Button* del = table.deleteButton({0, 1});
  ASSERT_NE(del, nullptr);
  EXPECT_EQ(del->currentTitle(), QStringLiteral("删除"));

  // Fetched before the tap, since afterwards the same index path names the row that moved up.
  TableViewCell* doomed = table.cellForRowAtIndexPath({0, 1});
  del->tap();
  // Model and row numbering change at once, while the old cell is still fading.
  EXPECT_EQ(src.sections[0].size(), 4u);
  EXPECT_EQ(textAt(table, {0, 1}), QStringLiteral("行2"));  // the rows below moved up
  EXPECT_EQ(table.deletionsInFlight(), 1);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return table.deletionsInFlight() == 0; }));
  // This reads a plain pointer, so it relies on the table hiding the faded cell and keeping it
  // alive, not deleting it.
  EXPECT_TRUE(doomed->isHidden());
  EXPECT_EQ(table.contentSize().height(), 4 * 44);

  // Rows that cannot be edited do not swipe; a tap elsewhere closes a shown button.
  src.editable = false;
  EXPECT_FALSE(table.swipeToDelete({0, 0}));
  src.editable = true;
  ASSERT_TRUE(table.swipeToDelete({0, 0}));
  // With a delete button open on row 0, a tap on row 3 is spent on closing it and never reaches
  // didSelectRowAtIndexPath.
  table.tapRow({0, 3});
  EXPECT_FALSE(table.rowShowingDeleteButton().has_value());
  EXPECT_TRUE(src.selected.empty()) << "the tap only closes the delete button";
}

TEST(TableViewTest, DeletionsThatDoNotMatchTheModelReload) {
  TableMotionOff off;
  ListSource src(5);
  TableView table;
  table.setDataSource(&src);
  table.resize(375, 440);
  table.reloadData();
  // The model is changed behind the table's back: five rows less the one announced would be four,
  // but the source now reports two.
  src.sections[0].resize(2);   // three rows went
  table.deleteRows({{0, 0}});  // but only one is announced
  EXPECT_EQ(table.numberOfRowsInSection(0), 2);
  // Tells a reload from a plain removal: taking out only row 0's cell would have left the text of
  // the old row 2 here.
  EXPECT_EQ(textAt(table, {0, 1}), QStringLiteral("行1"));
}

TEST(TableViewTest, EditingModeReordersRowsThroughTheDataSource) {
  TableMotionOff off;
  ListSource src(6);
  src.movable = true;
  TableView table;
  table.setDataSource(&src);
  table.setDelegate(&src);
  table.resize(375, 440);
  table.reloadData();

  EXPECT_FALSE(table.dragRow({0, 0}, {0, 3})) << "only in editing mode";
  table.setEditing(true);
  // The pointer is kept to show below that the move carries this very cell along, not a newly
  // filled one.
  TableViewCell* moved = table.cellForRowAtIndexPath({0, 0});
  ASSERT_TRUE(table.dragRow({0, 0}, {0, 3}));
  EXPECT_EQ(src.sections[0],
            (std::vector<QString>{QStringLiteral("行1"), QStringLiteral("行2"), QStringLiteral("行3"),
                                  QStringLiteral("行0"), QStringLiteral("行4"), QStringLiteral("行5")}));
  // The table moved the row itself: the same cell now sits in row 3.
  EXPECT_EQ(table.cellForRowAtIndexPath({0, 3}), moved);
  EXPECT_EQ(moved->geometry().top(), 3 * 44);
  EXPECT_EQ(textAt(table, {0, 0}), QStringLiteral("行1"));

  // Selection stays with its row through a move.
  table.setEditing(false);
  // After the first move the order is 1 2 3 0 4 5. Row 4 is selected and then dragged to the top,
  // so the selection has to be reported at row 0.
  table.selectRow({0, 4});
  table.setEditing(true);
  ASSERT_TRUE(table.dragRow({0, 4}, {0, 0}));
  EXPECT_EQ(table.indexPathForSelectedRow(), (IndexPath{0, 0}));
}

TEST(TableViewTest, PullToRefreshRunsItsActionOncePerPullAndEnds) {
  TableMotionOff off;
  ListSource src(3);
  TableView table;
  table.setDataSource(&src);
  table.resize(375, 440);
  table.reloadData();
  int refreshes = 0;
  RefreshHeader* header = table.setRefreshHeader([&] { ++refreshes; });

  // Let go too early: the action does not run and the offset springs back to 0.
  table.simulateDrag(QPointF(0, 60));  // a short pull (30 points with the rubber band)
  EXPECT_EQ(refreshes, 0);
  EXPECT_EQ(table.contentOffset().y(), 0);

  table.simulateDrag(QPointF(0, 200));
  EXPECT_EQ(refreshes, 1);
  EXPECT_TRUE(header->isRefreshing());
  // While refreshing, the header's height is added to the top inset, which is why the resting
  // offset becomes negative by the same amount.
  EXPECT_EQ(table.adjustedContentInset().top, RefreshControl::kHeight);
  EXPECT_EQ(table.contentOffset().y(), -RefreshControl::kHeight) << "the header stays open";

  table.simulateDrag(QPointF(0, 200));  // pulling again while it refreshes
  // Neither a second pull nor a direct call starts another run until endRefreshing has been
  // called.
  header->beginRefreshing();
  EXPECT_EQ(refreshes, 1);

  // Attaching again only renews the action.
  int renewed = 0;
  // The same header comes back and its refresh goes on; only the callback is replaced. The new one
  // first runs on the next pull, and the old one no longer does.
  EXPECT_EQ(table.setRefreshHeader([&] { ++renewed; }), header);

  header->endRefreshing();
  EXPECT_FALSE(header->isRefreshing());
  // Ending takes the extra inset away and closes the gap, so the next pull starts from offset 0
  // again.
  EXPECT_EQ(table.adjustedContentInset().top, 0);
  EXPECT_EQ(table.contentOffset().y(), 0);

  table.simulateDrag(QPointF(0, 200));
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(renewed, 1);
}

TEST(TableViewTest, LoadMoreFooterTriggersPastTheBottom) {
  TableMotionOff off;
  ListSource src(20);  // 880 points in a 440-point table
  TableView table;
  table.setDataSource(&src);
  table.resize(375, 440);
  table.reloadData();
  int loads = 0;
  LoadMoreFooter* footer = table.setLoadMoreFooter([&] { ++loads; });

  // Starts at the very end, offset 880 - 440 = 440, so the whole drag goes past the bottom.
  table.setContentOffset(table.maximumContentOffset());
  table.simulateDrag(QPointF(0, -150));
  EXPECT_EQ(loads, 1);
  EXPECT_TRUE(footer->isRefreshing());
  // While loading, the footer's height extends the scroll range, so the footer can stay in view
  // below the last row.
  EXPECT_EQ(table.maximumContentOffset().y(), 880 - 440 + RefreshControl::kHeight);
  // Ends the load and also closes the footer to further triggers: the same drag now leaves the
  // count at 1.
  footer->endRefreshingWithNoMoreData();
  table.simulateDrag(QPointF(0, -150));
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(footer->state(), RefreshControl::State::NoMoreData);
}

// Supplies both kinds of header: section 0 gets a new parentless view on each call, which becomes
// the table's to delete, while section 1 gets a view that already belongs to a parent. Clearing
// showOwned makes the source stop offering the second one at the next reload.
class HeaderSource : public ListSource {
 public:
  QPointer<QWidget> owned;  // kept by the screen (has a parent)
  QWidget* screenView = nullptr;
  bool showOwned = true;
  HeaderSource() : ListSource(10, 2) {}
  double heightForHeaderInSection(TableView&, int) override { return 30; }
  QWidget* viewForHeaderInSection(TableView&, int s) override {
    if (s == 1) return showOwned ? owned.data() : nullptr;
    return new QWidget;  // a fresh view each time, as phone code often does
  }
};

TEST(TableViewTest, SectionViewsFollowTheOwnershipRuleAndStick) {
  TableMotionOff off;
  QWidget screen;
  HeaderSource src;
  src.owned = new QWidget(&screen);
  TableView table(&screen);
  table.setDataSource(&src);
  table.setDelegate(&src);
  table.resize(375, 300);
  table.reloadData();

  // A QPointer turns null when its widget is deleted, so the deletion can be checked later without
  // touching freed memory.
  QPointer<QWidget> fresh = table.headerViewForSection(0);
  ASSERT_TRUE(fresh);
  // While shown, the borrowed header is moved under the table's content view; its old parent has
  // to be restored afterwards.
  EXPECT_EQ(src.owned->parentWidget(), table.contentView());
  // Section 0 takes a 30-point header and ten rows of 44 points, so section 1 begins at 470.
  EXPECT_EQ(table.rectForSection(1).top(), 30 + 440);

  // Scrolled into section 0, its header stays at the top.
  table.setContentOffset(QPointF(0, 100));
  // Positions are in content coordinates, so a header stuck to the top edge has a top equal to the
  // scroll offset.
  EXPECT_EQ(fresh->geometry().top(), 100);
  table.setContentOffset(QPointF(0, 460));  // section 0's end pushes it up
  // At offset 460 the header would cover 460 to 490 and overlap section 1, which begins at 470. It
  // is held back to 440, so its lower edge just meets the next section.
  EXPECT_EQ(fresh->geometry().top(), 470 - 30);

  src.showOwned = false;
  table.reloadData();
  // Deferred deletions wait for an event loop, and none runs here, so they are delivered by hand
  // before the pointers are checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(fresh) << "a view the table owned and no longer shows is deleted";
  ASSERT_TRUE(src.owned) << "a view with an owner is never deleted by the table";
  EXPECT_EQ(src.owned->parentWidget(), &screen);
  EXPECT_TRUE(src.owned->isHidden());
}

void tableMouse(QWidget* w, QEvent::Type type, QPointF local, Qt::MouseButtons buttons,
                Qt::MouseButton button = Qt::LeftButton) {
  const QPointF global = w->mapToGlobal(local);
  // Qt reports no single button for a move, only the set held down. That set describes the state
  // after the event, so a release of the last button passes NoButton.
  QMouseEvent e(type, local, local, global, type == QEvent::MouseMove ? Qt::NoButton : button, buttons,
                Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// A left-button drag from (20, 10) by `by`, in twelve steps.
void tableDrag(QWidget* w, QPointF by) {
  const QPointF start(20, 10);
  tableMouse(w, QEvent::MouseButtonPress, start, Qt::LeftButton);
  // Small steps let the gesture build up as a real one does: a drag of -60 moves 5 points at a
  // time, and the twelfth step ends exactly where the button is released.
  for (int i = 1; i <= 12; ++i) tableMouse(w, QEvent::MouseMove, start + by * i / 12.0, Qt::LeftButton);
  tableMouse(w, QEvent::MouseButtonRelease, start + by, Qt::NoButton);
}

TEST(TableViewTest, MouseTapSelectsAndMouseDragScrollsWithoutSelecting) {
  TableMotionOff off;
  ListSource src(30);
  TableView table;
  table.setDataSource(&src);
  table.setDelegate(&src);
  table.resize(375, 440);
  table.reloadData();

  Label* label = table.cellForRowAtIndexPath({0, 2})->textLabel();
  // The events go to the label inside the cell, so this also shows that a press on a child widget
  // reaches the row.
  tableMouse(label, QEvent::MouseButtonPress, QPointF(20, 10), Qt::LeftButton);
  tableMouse(label, QEvent::MouseButtonRelease, QPointF(20, 10), Qt::NoButton);
  EXPECT_EQ(src.selected, (std::vector<IndexPath>{{0, 2}}));

  // Held weakly because scrolling may recycle or drop cells; the ASSERT below proves it is still
  // there before it is read.
  QPointer<TableViewCell> pressed = table.cellForRowAtIndexPath({0, 5});
  label = pressed->textLabel();
  tableDrag(label, QPointF(0, -60));
  EXPECT_EQ(src.selected.size(), 1u) << "a drag must not select";
  EXPECT_GT(table.contentOffset().y(), 40);
  ASSERT_TRUE(pressed);
  EXPECT_FALSE(pressed->isHighlighted()) << "the scroll cancels the row's press";

  // A drag along a row, which no scroll view takes (the table does not scroll
  // sideways), opens nothing either; nor does the right button.
  table.setContentOffset(QPointF(0, 0));
  // Looked up again, since after scrolling away and back another cell may be serving row 3.
  label = table.cellForRowAtIndexPath({0, 3})->textLabel();
  tableDrag(label, QPointF(200, 0));
  EXPECT_EQ(src.selected.size(), 1u) << "a sideways drag must not select";
  tableMouse(label, QEvent::MouseButtonPress, QPointF(20, 10), Qt::RightButton, Qt::RightButton);
  tableMouse(label, QEvent::MouseButtonRelease, QPointF(20, 10), Qt::NoButton, Qt::RightButton);
  EXPECT_EQ(src.selected.size(), 1u) << "the right button selects nothing";
}

TEST(TableViewTest, AnEmptyFooterEndsTheListAtItsLastRow) {
  TableMotionOff off;
  ListSource src(5);
  TableView table;
  table.setDataSource(&src);
  table.setDelegate(&src);
  table.resize(375, 440);
  // Qt gives a parentless widget that was never sized a default of 640 by 480, so taking its
  // current height as it stands would leave a large blank area under the rows.
  table.setTableFooterView(new QWidget);  // the phone's idiom: no separators below the rows
  table.reloadData();
  EXPECT_EQ(table.contentSize().height(), 5 * 44) << "a view never sized has no height";
  auto* footer = new QWidget;
  footer->setFixedHeight(80);
  table.setTableFooterView(footer);
  // No reloadData in between: setting a footer has to update the content height by itself, here
  // 220 + 80 = 300.
  EXPECT_EQ(table.contentSize().height(), 5 * 44 + 80) << "a footer of a chosen height keeps it";
}

// ---- ScrollView -----------------------------------------------------------

class ScrollRecorder : public ScrollViewDelegate {
 public:
  // Callback names in the order they arrive. Runs of scroll calls are folded into one entry, so
  // the expected lists do not depend on how many steps a movement takes.
  std::vector<std::string> events;
  std::optional<QPointF> forceTarget;
  QPointF lastVelocity;
  void scrollViewDidScroll(ScrollView&) override {
    if (events.empty() || events.back() != "scroll") events.push_back("scroll");
  }
  void scrollViewWillBeginDragging(ScrollView&) override { events.push_back("willBeginDragging"); }
  void scrollViewWillEndDragging(ScrollView&, QPointF v, QPointF& target) override {
    events.push_back("willEndDragging");
    lastVelocity = v;
    // The target is passed by reference; writing to it tells the scroll view to settle somewhere
    // else.
    if (forceTarget) target = *forceTarget;
  }
  void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
    events.push_back(decelerate ? "didEndDragging(decelerate)" : "didEndDragging");
  }
  void scrollViewWillBeginDecelerating(ScrollView&) override { events.push_back("willBeginDecelerating"); }
  void scrollViewDidEndDecelerating(ScrollView&) override { events.push_back("didEndDecelerating"); }
};

TEST(ScrollViewTest, PagedDragsLandOnPagesWithThePhonesEvents) {
  TableMotionOff off;
  ScrollView pager;
  pager.resize(375, 600);
  // Three pages of 375 points, so the resting offsets are 0, 375 and 750. The height equals the
  // view's, which leaves no vertical range.
  pager.setContentSize(QSizeF(3 * 375, 600));
  pager.setPagingEnabled(true);
  pager.setBounces(false);
  ScrollRecorder rec;
  pager.setDelegate(&rec);

  pager.simulateDrag(QPointF(-200, 0));  // past half a page
  // Half a page is 187.5 points, so 200 is enough to turn to the next page even without speed.
  EXPECT_EQ(pager.contentOffset(), QPointF(375, 0));
  EXPECT_EQ(rec.events, (std::vector<std::string>{"willBeginDragging", "scroll", "willEndDragging",
                                                  "didEndDragging(decelerate)", "willBeginDecelerating",
                                                  "scroll", "didEndDecelerating"}));

  // 60 points alone would fall back to page 1; the speed of the release turns the page.
  pager.simulateDrag(QPointF(-60, 0), QPointF(-900, 0));  // short but quick
  EXPECT_EQ(pager.contentOffset(), QPointF(750, 0));
  // The drag gives -900 points per second. The delegate sees 0.9 per millisecond, with the sign
  // turned, because a finger moving left increases the offset.
  EXPECT_NEAR(rec.lastVelocity.x(), 0.9, 1e-9) << "points per millisecond";

  pager.simulateDrag(QPointF(-100, 0));  // the last page: nowhere further
  EXPECT_EQ(pager.contentOffset(), QPointF(750, 0));

  // The delegate may move the target.
  rec.forceTarget = QPointF(0, 0);
  // From 750 this small drag would settle back on the last page; the delegate's target carries it
  // two pages to the start instead.
  pager.simulateDrag(QPointF(30, 0));
  EXPECT_EQ(pager.contentOffset(), QPointF(0, 0));

  // A drag that ends where it should stay does not decelerate.
  rec.forceTarget.reset();
  // Emptied first, so the check below covers this drag alone: without room to move vertically, not
  // even willBeginDragging is sent.
  rec.events.clear();
  pager.simulateDrag(QPointF(0, 0.5));
  EXPECT_TRUE(rec.events.empty()) << "cannot scroll vertically";
}

TEST(ScrollViewTest, WheelTurnsOnePageAsADrag) {
  TableMotionOff off;
  ScrollView pager;
  pager.resize(375, 600);
  pager.setContentSize(QSizeF(3 * 375, 600));
  pager.setPagingEnabled(true);
  ScrollRecorder rec;
  pager.setDelegate(&rec);
  // An angle delta of 120 is one notch of an ordinary wheel. It is a vertical turn, yet it has to
  // move a pager that only scrolls sideways.
  QWheelEvent wheel(QPointF(100, 100), pager.mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&pager, &wheel);
  EXPECT_EQ(pager.contentOffset(), QPointF(375, 0));
  EXPECT_EQ(rec.events.back(), "didEndDecelerating");
}

// ---- CollectionView -------------------------------------------------------

class GridSource : public CollectionViewDataSource, public CollectionViewDelegate {
 public:
  std::vector<QString> items;
  std::vector<IndexPath> selected;
  explicit GridSource(int n) {
    for (int i = 0; i < n; ++i) items.push_back(QStringLiteral("品种%1").arg(i));
  }
  int numberOfItemsInSection(CollectionView&, int) override { return int(items.size()); }
  CollectionViewCell* cellForItemAtIndexPath(CollectionView& c, IndexPath ip) override {
    CollectionViewCell* cell = c.dequeueReusableCell(QStringLiteral("item"));
    if (!cell) cell = new CollectionViewCell(QStringLiteral("item"));
    // The item's text goes into the object name, so a test can tell which item a cell stands for;
    // like a label, it must be set again on reuse.
    cell->setObjectName(items[ip.row]);
    return cell;
  }
  bool canMoveItemAtIndexPath(CollectionView&, IndexPath) override { return true; }
  void moveItemAtIndexPath(CollectionView&, IndexPath from, IndexPath to) override {
    QString v = items[from.row];
    items.erase(items.begin() + from.row);
    // As with table rows, the target index is the one after removal: moving item 0 to 4 among five
    // puts it last.
    items.insert(items.begin() + to.row, v);
  }
  void didSelectItemAtIndexPath(CollectionView&, IndexPath ip) override { selected.push_back(ip); }
};

TEST(CollectionViewTest, FlowLayoutSpacesItemsAndFindsThemByPoint) {
  TableMotionOff off;
  GridSource src(5);
  CollectionView grid;
  grid.setDataSource(&src);
  grid.setDelegate(&src);
  grid.setItemSize(QSizeF(100, 100));
  grid.setMinimumInteritemSpacing(10);
  grid.setMinimumLineSpacing(10);
  grid.setSectionInset(EdgeInsets(10, 10, 10, 10));
  grid.resize(375, 600);
  grid.reloadData();

  // 355 points of room: three to a line, the spare room between them.
  EXPECT_EQ(grid.frameForItem({0, 0}), QRectF(10, 10, 100, 100));
  // Three items need 300 points plus two gaps of at least 10, while a fourth would need 430. The
  // 55 points left over make two gaps of 27.5, so the second item starts at 10 + 100 + 27.5 =
  // 137.5.
  EXPECT_EQ(grid.frameForItem({0, 1}), QRectF(137.5, 10, 100, 100));
  EXPECT_EQ(grid.frameForItem({0, 2}), QRectF(265, 10, 100, 100));
  // The second line holds only two items, but uses the same 27.5-point gap and does not spread
  // them to the edges. Its top is 10 + 100 + 10 = 120.
  EXPECT_EQ(grid.frameForItem({0, 4}), QRectF(137.5, 120, 100, 100)) << "the last line keeps the columns";
  EXPECT_EQ(grid.contentSize().height(), 10 + 100 + 10 + 100 + 10);

  EXPECT_EQ(grid.indexPathForItemAtPoint(QPointF(140, 125)), (IndexPath{0, 4}));
  // x = 120 lies between the first item's end at 110 and the second's start at 137.5, so no item
  // is found, not the nearest one.
  EXPECT_FALSE(grid.indexPathForItemAtPoint(QPointF(120, 50)).has_value());  // in a gap

  ASSERT_TRUE(grid.dragItem({0, 0}, {0, 4}));
  EXPECT_EQ(src.items.back(), QStringLiteral("品种0"));
  EXPECT_EQ(grid.cellForItemAtIndexPath({0, 4})->objectName(), QStringLiteral("品种0"));
  // Widget geometry is in whole pixels, so the layout's 137.5 is rounded to 138 while frameForItem
  // keeps the fraction.
  EXPECT_EQ(grid.cellForItemAtIndexPath({0, 4})->geometry(), QRect(138, 120, 100, 100));

  grid.tapItem({0, 1});
  EXPECT_EQ(src.selected, (std::vector<IndexPath>{{0, 1}}));
}

}  // namespace
