/*
 * Builds and fills one table row of captions, values and buttons through a short-lived wrapper
 * around a reusable cell. The constructor either gets back a cell that is already laid out or
 * makes one and runs the build callback on it. The callback places labels and buttons by line
 * number, and the caller then writes the row's texts into them by object name. Buttons are wired
 * once but serve many rows, so they find their row through the section stored as their tag.
 */
#include "QV_TradeKit/Screens/TradeKit_QueryCell.h"

#include "QV_TradeKit/Screens/TradeKit_QuerySupport.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screen.h"

namespace {

constexpr int kQueryCellCaptionWidth = 62;
const QColor kQueryCellCaptionColour(120, 120, 120);

}  // namespace

// The identifier stands for one layout: rows that need different labels or buttons need different
// identifiers, because `build` does not run on a reused cell.
TradeKit_QueryCell::TradeKit_QueryCell(platform::ui::TableView& table, std::string bundleName, const char* identifier,
                                       const std::function<void(TradeKit_QueryCell&)>& build)
    : bundleName_(std::move(bundleName)), width_(platform::ui::Screen::width()) {
  const QString reuse = QString::fromLatin1(identifier);
  cell_ = table.dequeueReusableCell(reuse);
  if (cell_) return;
  cell_ = new platform::ui::TableViewCell(reuse);
  cell_->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
  if (build) build(*this);
}

QString TradeKit_QueryCell::text(const char* key) const { return platform::ui::Bundle::named(bundleName_).text(key); }

void TradeKit_QueryCell::caption(const char* key, int x, int y, int width) {
  auto* label = TradeKit_cellLabel(cell_, "", {x, y, width, kLineHeight}, 12, kQueryCellCaptionColour);
  label->setObjectName(QString());
  label->setText(text(key));
  label->setAdjustsFontSizeToFitWidth(true);
}

void TradeKit_QueryCell::value(const char* name, int x, int y, int width) {
  auto* label = TradeKit_cellLabel(cell_, name, {x, y, width, kLineHeight}, 13);
  label->setAdjustsFontSizeToFitWidth(true);
}

void TradeKit_QueryCell::title(const char* nameLabel, const char* idLabel) {
  // Half the width inside the 10 px margins. At width 375 it is 177: the name runs from 30 to 187,
  // the code from 187 to 314, which leaves room for the fold button at 331.
  const int half = (width_ - 20) / 2;
  auto* name = TradeKit_cellLabel(cell_, nameLabel, {30, 6, half - 20, 22}, 15);
  name->setAdjustsFontSizeToFitWidth(true);
  TradeKit_cellLabel(cell_, idLabel, {10 + half, 6, half - 50, 22}, 13, kQueryCellCaptionColour);
}

void TradeKit_QueryCell::pair(int line, const char* captionKey, const char* valueName, const char* captionKey2,
                              const char* valueName2) {
  const int half = (width_ - 20) / 2;
  const int y = kTitleHeight + line * kLineHeight;
  caption(captionKey, 10, y, kQueryCellCaptionWidth);
  // The 4 px taken off keep this value clear of the second caption: with half 177 it ends at 183
  // and the caption starts at 187.
  value(valueName, 10 + kQueryCellCaptionWidth, y, half - kQueryCellCaptionWidth - 4);
  caption(captionKey2, 10 + half, y, kQueryCellCaptionWidth);
  value(valueName2, 10 + half + kQueryCellCaptionWidth, y, half - kQueryCellCaptionWidth);
}

void TradeKit_QueryCell::line(int line, const char* captionKey, const char* valueName) {
  const int y = kTitleHeight + line * kLineHeight;
  caption(captionKey, 10, y, kQueryCellCaptionWidth);
  value(valueName, 10 + kQueryCellCaptionWidth, y, width_ - 20 - kQueryCellCaptionWidth);
}

void TradeKit_QueryCell::foldButton(bool isLong, std::function<void(int)> tapped) {
  using platform::ui::Button;
  auto* button = new Button(isLong ? QStringLiteral("▲") : QStringLiteral("▼"), cell_->contentView(), Button::Type::Custom);
  button->setObjectName(isLong ? QStringLiteral("changToShortBtn") : QStringLiteral("changToLongBtn"));
  button->setTitleColor(kQueryCellCaptionColour);
  button->setGeometry(width_ - 44, 2, 40, 30);
  // The tag is read at the tap, not captured here, so the button reports the section of the row
  // the cell shows now. It relies on tagButtons having run for that row.
  button->addAction([tapped = std::move(tapped)](Button& b) { tapped(b.tag()); });
}

platform::ui::Button* TradeKit_QueryCell::actionButton(int slot, int line, const char* name, const char* titleKey,
                                                       std::function<void(int)> tapped, const QColor& colour) {
  const int width = 70;
  // Slots count leftwards in steps of 78, the width plus an 8 px gap: at width 375 slot 0 starts
  // at 295 and slot 1 at 217.
  const QRect frame(width_ - 10 - (slot + 1) * width - slot * 8, kTitleHeight + line * kLineHeight + 4, width, 28);
  return TradeKit_rowButton(cell_->contentView(), name, text(titleKey), frame, std::move(tapped), colour);
}

void TradeKit_QueryCell::set(const char* name, const std::string& text, std::optional<QColor> colour) {
  TradeKit_setCellText(cell_, name, QString::fromStdString(text), colour);
}

void TradeKit_QueryCell::sideMark(std::int64_t side) {
  const bool known = side == 1 || side == 2;
  if (known) TradeKit_setSideMarker(cell_, side == 1, text(side == 1 ? "sideMarkBuy" : "sideMarkSell"));
  // Looked up after the marker is set, and hidden for an unknown side, since a reused cell may
  // still carry the mark of its previous row.
  if (auto* mark = cell_->contentView()->findChild<QWidget*>(QString::fromLatin1(kSideMarkName)))
    mark->setVisible(known);
}

void TradeKit_QueryCell::tagButtons(int section) {
  for (auto* button : cell_->contentView()->findChildren<platform::ui::Button*>()) button->setTag(section);
}

QColor TradeKit_QueryCell::signColour(const std::string& shown) {
  return TradeKit_signColor(platform::numtext::doubleValue(shown), QColor(0, 153, 0), QColor(255, 0, 0),
                            QColor(0, 0, 0));
}
