/*
 * Drives the picker's table from one of two row sources, chosen by textFeldisNull_: history_ when
 * true, otherwise results_, which holds positions in commodities_. Typing runs from TextChange
 * through searchWithText to the searcher, whose callback fills results_ and reloads; a tap goes
 * through rowCommodity to the delegate and then, for buying, into the module's history. The index
 * and the searches answer later, so their callbacks check alive_ before touching the picker. The
 * sell picker reuses all of this and changes the list refresh, the title, the footer and the step
 * after a text change.
 */
#include "QV_Issue/View/Issue_BuycommodityInputView.h"

#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_Issue/State/Issue_MemoryData.h"
#include "QV_Issue/Tools/Issue_CommoditySearch.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Images.h"

namespace {

constexpr const char* kIssuePickerCell = "issuePickerCell";

QString issuePickerText(const char* key) { return platform::ui::Bundle::named(IssueTrade::kBundleName).text(key); }

// The close button of the picker's panels: 30 by 30 at the right edge.
platform::ui::Button* issuePickerCloseButton(QWidget* parent, int width, Issue_BuycommodityInputView* picker) {
  auto* b = new platform::ui::Button(parent, platform::ui::Button::Type::Custom);
  b->setObjectName(QStringLiteral("pickerClose"));
  b->setAccessibleName(issuePickerText("searchClose"));
  const auto image = platform::ui::Bundle::named(IssueTrade::kBundleName).image("close");
  b->setImage(platform::ui::Image(image.toImage(), platform::ui::Image::kDrawingScale));
  // Insets of 5 on each side leave a 20 by 20 area for the image, while the whole 30 by 30 button
  // takes taps.
  b->setImageEdgeInsets({5, 5, 5, 5});
  b->setGeometry(width - 30, 0, 30, 30);
  // The raw picker pointer holds because the button sits in a panel that is a child of the picker
  // and is deleted with it.
  b->addAction([picker](platform::ui::Button&) { picker->closeButtonClick(); });
  return b;
}

}  // namespace

Issue_BuycommodityInputView::Issue_BuycommodityInputView(QRect frame, std::vector<Issue_CommodityQueryInfo> initial,
                                                         Issue_BuycommodityInputViewDelegate* delegate,
                                                         QWidget* parent)
    : platform::ui::View(parent), delegate_(delegate), history_(std::move(initial)) {
  using namespace platform::ui;
  setObjectName(QStringLiteral("issueCommodityPicker"));
  setGeometry(frame);
  setBackgroundColor(QColor(234, 234, 234));
  const auto state = Issue_MemoryData::current();
  // Without module state an empty list stands in, so commodities_ can be read without a null
  // check. The picker keeps this one list for its lifetime, since the positions in results_ refer
  // to it.
  commodities_ = state ? state->commodities() : std::make_shared<const Issue_Commodities>();

  table_ = new TableView(this);
  table_->setObjectName(QStringLiteral("pickerTable"));
  // The table is 64 shorter than the frame, clamped at zero: a frame 300 high gives 236, one 50
  // high gives 0.
  table_->setGeometry(0, 0, frame.width(), std::max(0, frame.height() - 64));
  table_->setRowHeight(kRowHeight);
  table_->registerCell(QString::fromLatin1(kIssuePickerCell),
                       [](const QString& id) { return new TableViewCell(id, TableViewCell::Style::Value1); });
  table_->setTableFooterView(new QWidget());

  header_ = new View(this);
  header_->setObjectName(QStringLiteral("pickerHeader"));
  header_->setBackgroundColor(QColor(245, 245, 245));
  header_->resize(frame.width(), static_cast<int>(kHeaderHeight));
  headerTitle_ = new Label(header_);
  headerTitle_->setObjectName(QStringLiteral("pickerTitle"));
  headerTitle_->setFont(QFont(headerTitle_->font().family(), 13));
  // The title stops short of the close button: at width 320 it spans 10 to 280, and the button
  // starts at 290.
  headerTitle_->setGeometry(10, 0, frame.width() - 50, static_cast<int>(kHeaderHeight));
  issuePickerCloseButton(header_, frame.width(), this);
  header_->hide();

  noResultView_ = new View(this);
  noResultView_->setObjectName(QStringLiteral("noResultView"));
  noResultView_->resize(frame.width(), 100);
  auto* note = new Label(issuePickerText("noResult"), noResultView_);
  note->setFont(QFont(note->font().family(), 15));
  note->setTextAlignment(Qt::AlignHCenter);
  note->setGeometry(0, 50, frame.width(), 24);
  issuePickerCloseButton(noResultView_, frame.width(), this);
  noResultView_->hide();

  historyView_ = new View(this);
  historyView_->setObjectName(QStringLiteral("historyView"));
  historyView_->resize(frame.width(), static_cast<int>(kFooterHeight));
  auto* clean = new Button(issuePickerText("cleanHistoryCommodity"), historyView_, Button::Type::Custom);
  clean->setObjectName(QStringLiteral("cleanHistoryButton"));
  clean->setTitleColor(QColor(51, 51, 51));
  clean->setBackgroundColor(QColor(255, 255, 255));
  clean->setCornerRadius(4);
  // The side margins are 80, but the width does not drop below 60: a frame of 320 gives 160, one
  // of 200 gives 60 rather than 40.
  clean->setGeometry(80, 3, std::max(60, frame.width() - 160), 44);
  clean->addAction([this](Button&) { cleanHistory(); });
  historyView_->hide();

  table_->setDataSource(this);
  table_->setDelegate(this);
  hide();

  // Keys off the main thread; then the list shown while empty is refreshed.
  std::weak_ptr<bool> alive = alive_;
  // The callback holds a weak reference to the flag, not to the picker, so an answer that arrives
  // after destruction returns before using `this`.
  Issue_buildSearchIndex(commodities_, [this, alive](std::shared_ptr<const TradeKit_CommoditySearchIndex> index) {
    if (const auto live = alive.lock(); !live || !*live) return;
    searcher_.setIndex(std::move(index));
    updateHistotyArraysWithCommodityInfo(std::nullopt);
    // lastText_ holds what was typed while the index was being built; that search is run again
    // against the new index.
    if (!lastText_.isEmpty()) searchWithText(lastText_);
  });
}

// The flag falls first, so a callback that is still pending does nothing. The table is a child
// widget, deleted by the base class after this class's members are gone, so it must lose its data
// source and delegate here.
Issue_BuycommodityInputView::~Issue_BuycommodityInputView() {
  *alive_ = false;
  searcher_.cancel();
  table_->setDataSource(nullptr);
  table_->setDelegate(nullptr);
}

void Issue_BuycommodityInputView::setTempHistoryArray(std::vector<Issue_CommodityQueryInfo> rows) {
  history_ = std::move(rows);
  reload();
}

void Issue_BuycommodityInputView::showAll() {
  // Until the index is ready there is nothing to list, and results_ becomes empty.
  results_ = searcher_.index() ? searcher_.index()->all() : std::vector<std::size_t>{};
}

void Issue_BuycommodityInputView::textBegin(platform::ui::TextField& field) {
  show();
  raise();
  field.setText(QString());
  // Clearing the remembered text keeps the index callback from searching for text that the field
  // no longer holds.
  lastText_.clear();
  searcher_.cancel();
  textFeldisNull_ = true;
  // With nothing in history_ the list falls back to every commodity, and the mode must turn to
  // results_ for those rows to show. Three recent choices give three rows under the history title;
  // none gives the full list under the search title.
  if (history_.empty()) {
    textFeldisNull_ = false;
    showAll();
  }
  // Takes away the no-result panel that an earlier search may have left above the rows.
  table_->setTableHeaderView(nullptr);
  reload();
}

void Issue_BuycommodityInputView::TextChange(platform::ui::TextField& field) {
  show();
  raise();
  const QString text = field.text();
  lastText_ = text;
  if (text.isEmpty()) {
    // A search still running for the former text must not fill results_ after the field was
    // emptied.
    searcher_.cancel();
    textFeldisNull_ = true;
    results_.clear();
    if (history_.empty()) {
      textFeldisNull_ = false;
      showAll();
    }
    table_->setTableHeaderView(nullptr);
    reload();
  } else {
    textFeldisNull_ = false;
    searchWithText(text);
  }
  if (delegate_) delegate_->commodityTextFieldDidChange(field);
  // This hook runs last because the sell picker may hide the panel in it, which has to undo the
  // show() above.
  textChanged(field);
}

void Issue_BuycommodityInputView::searchWithText(const QString& text) {
  if (text.isEmpty()) return;  // the results stay
  std::weak_ptr<bool> alive = alive_;
  searcher_.search(text.toStdString(), [this, alive](std::vector<std::size_t> positions) {
    if (const auto live = alive.lock(); !live || !*live) return;
    results_ = std::move(positions);
    // The no-result panel is the table's header view, so it appears with zero rows and goes with
    // the next search that finds something.
    table_->setTableHeaderView(results_.empty() ? noResultView_ : nullptr);
    reload();
  });
}

// Turns a table row into a record, or null when the row is out of range. With results_ {4, 9}, row
// 1 gives list[9] and row 2 gives null. The pointer leads into history_ or commodities_, so a
// caller that goes on to change history_ must copy the record first.
const Issue_CommodityQueryInfo* Issue_BuycommodityInputView::rowCommodity(int row) const {
  if (row < 0) return nullptr;
  const auto r = static_cast<std::size_t>(row);
  if (textFeldisNull_) return r < history_.size() ? &history_[r] : nullptr;
  if (r >= results_.size() || results_[r] >= commodities_->list.size()) return nullptr;
  return &commodities_->list[results_[r]];
}

// One label serves both modes, so its title is set again on each reload; textFeldisNull_ must have
// its new value before this is called.
void Issue_BuycommodityInputView::reload() {
  headerTitle_->setText(issuePickerText(textFeldisNull_ ? historyTitleKey() : "SearchCommodity"));
  table_->reloadData();
}

int Issue_BuycommodityInputView::numberOfRowsInSection(platform::ui::TableView&, int) {
  return static_cast<int>(textFeldisNull_ ? history_.size() : results_.size());
}

platform::ui::TableViewCell* Issue_BuycommodityInputView::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                                platform::ui::IndexPath position) {
  auto* cell = table.dequeueReusableCell(QString::fromLatin1(kIssuePickerCell));
  // A row without a record returns its cell unfilled. When the module state is gone, the code also
  // stands in for the name.
  if (const auto* c = rowCommodity(position.row)) {
    const std::string code = c->commodityID.value_or("");
    const auto state = Issue_MemoryData::current();
    cell->setObjectName(QStringLiteral("pickerRow%1").arg(position.row));
    cell->textLabel()->setText(QString::fromStdString(code));
    cell->detailTextLabel()->setText(QString::fromStdString(state ? state->getCommodityNameWith(code) : code));
  }
  return cell;
}

// The header shows in history mode even with no rows, but in search mode just when there are
// results, as the no-result panel has its own close button. The test must match
// viewForHeaderInSection, or a height would be kept for a missing view.
double Issue_BuycommodityInputView::heightForHeaderInSection(platform::ui::TableView&, int) {
  return textFeldisNull_ || !results_.empty() ? kHeaderHeight : 0;
}

QWidget* Issue_BuycommodityInputView::viewForHeaderInSection(platform::ui::TableView&, int) {
  if (!textFeldisNull_ && results_.empty()) return nullptr;
  return header_;
}

// The clear-history button takes 50 in the buy picker's history mode. While results are listed,
// and in the sell picker throughout, the footer is 1 high and has no view.
double Issue_BuycommodityInputView::heightForFooterInSection(platform::ui::TableView&, int) {
  return showsFooter() && textFeldisNull_ ? kFooterHeight : 1;
}

QWidget* Issue_BuycommodityInputView::viewForFooterInSection(platform::ui::TableView&, int) {
  return showsFooter() && textFeldisNull_ ? historyView_ : nullptr;
}

// Reads rows the same way as the table cells, but skips those without a record, so it can return
// fewer rows than the table counts.
std::vector<std::pair<QString, QString>> Issue_BuycommodityInputView::rowsShown() const {
  std::vector<std::pair<QString, QString>> rows;
  const std::size_t n = textFeldisNull_ ? history_.size() : results_.size();
  const auto state = Issue_MemoryData::current();
  for (std::size_t i = 0; i < n; ++i)
    if (const auto* c = rowCommodity(static_cast<int>(i))) {
      const std::string code = c->commodityID.value_or("");
      rows.emplace_back(QString::fromStdString(code),
                        QString::fromStdString(state ? state->getCommodityNameWith(code) : code));
    }
  return rows;
}

// Empty under the same condition that removes the header, since the label keeps its last text
// while hidden.
QString Issue_BuycommodityInputView::sectionTitle() const {
  return !textFeldisNull_ && results_.empty() ? QString() : headerTitle_->text();
}

bool Issue_BuycommodityInputView::isNoResultShown() const { return table_->tableHeaderView() == noResultView_; }

bool Issue_BuycommodityInputView::hasHistoryFooter() const { return showsFooter() && textFeldisNull_; }

void Issue_BuycommodityInputView::selectRow(int row) { didSelectRowAtIndexPath(*table_, {0, row}); }

void Issue_BuycommodityInputView::didSelectRowAtIndexPath(platform::ui::TableView& table,
                                                          platform::ui::IndexPath position) {
  table.deselectRow(position);
  std::optional<Issue_CommodityQueryInfo> chosen;
  // The record is copied because the history update below replaces history_, where the pointer may
  // lead. A row without a record still reaches the delegate, as an empty optional.
  if (const auto* c = rowCommodity(position.row)) chosen = *c;
  if (delegate_) delegate_->didSelectRowWithInfo(chosen);
  hide();
  // The sell picker clears isBuyOrSell_, so its held list is left as it is after a tap.
  if (isBuyOrSell_) updateHistotyArraysWithCommodityInfo(chosen);
}

void Issue_BuycommodityInputView::scrollViewWillBeginDragging(platform::ui::ScrollView&) {
  platform::ui::endEditingIn(window());
}

void Issue_BuycommodityInputView::updateHistotyArraysWithCommodityInfo(
    const std::optional<Issue_CommodityQueryInfo>& info) {
  const auto state = Issue_MemoryData::current();
  if (!state) return;
  // The module first receives the picker's own list, so the update starts from the rows shown
  // here, and its answer then replaces them. Without module state neither the list nor the table
  // changes.
  state->setCommodityHistoryArray(history_);
  history_ = state->updateHistoryCommodity(info);
  reload();
}

void Issue_BuycommodityInputView::cleanHistory() {
  history_.clear();
  // With the history gone the list turns to all commodities, which also removes the footer holding
  // the button just tapped.
  textFeldisNull_ = false;
  showAll();
  table_->setTableHeaderView(nullptr);
  reload();
  if (const auto state = Issue_MemoryData::current()) {
    state->cleanHistoryCommodity();
    state->setCommodityHistoryArray({});
  }
}

void Issue_BuycommodityInputView::closeButtonClick() {
  platform::ui::endEditingIn(window());
  hide();
  if (delegate_) delegate_->issue_BuycommodityInputViewCloseButtonClick();
}

// ---- sell picker ----

Issue_SellcommodityInputView::Issue_SellcommodityInputView(QRect frame, std::vector<Issue_CommodityQueryInfo> held,
                                                           Issue_BuycommodityInputViewDelegate* delegate,
                                                           QWidget* parent)
    : Issue_BuycommodityInputView(frame, std::move(held), delegate, parent) {
  isBuyOrSell_ = false;
}

// Replaces each held row by the market record with the same code, keeping the order. Held codes A,
// B, C with records for A and C leave A, C. An empty market list leaves the held rows alone, as
// the lookup would drop all of them.
void Issue_SellcommodityInputView::updateHistotyArraysWithCommodityInfo(
    const std::optional<Issue_CommodityQueryInfo>& /*info*/) {
  // The held rows become the market's commodity records; nothing is recorded.
  if (!commodities_->list.empty()) {
    std::vector<Issue_CommodityQueryInfo> rows;
    for (const auto& held : history_)
      if (const auto* c = commodities_->find(held.commodityID.value_or(""))) rows.push_back(*c);
    history_ = std::move(rows);
  }
  reload();
}

void Issue_SellcommodityInputView::textChanged(platform::ui::TextField& field) {
  // Reached after TextChange has shown the panel, so an emptied field with nothing held ends with
  // it hidden.
  if (field.text().isEmpty() && history_.empty()) hide();
}
