/*
 * Builds, fills and scrolls one quote row. The constructor makes a label for each column key;
 * setLines and setCommodityDetailWithSort later take text and colour from Quotation_QuoteRowFormat
 * and write them through show(), which also records them for shown(). The sideways position
 * travels by notification: scrollViewDidScroll posts the band's offset under rowsPost, while the
 * observer made in the constructor applies offsets that arrive under rowsFollow. bandKeys_ fixes
 * the order in which layoutSubviews places the columns, and labels_ finds a label by its key.
 */
#include "QV_Quotation/screens/MultiQuote/Quotation_QuoteRowCell.h"

#include "QV_Quotation/QuoteList/Quotation_QuoteRowLayout.h"
#include "QV_Quotation/screens/Base/Quotation_SchemeColors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UiTypes.h"

namespace layout = Quotation_QuoteRowLayout;
using platform::ui::Label;

Quotation_QuoteRowCell::Quotation_QuoteRowCell(const QString& reuseIdentifier, const std::vector<std::string>& columns,
                                               Quotation_ScrollSync sync)
    : TableViewCell(reuseIdentifier), sync_(std::move(sync)) {
  setSelectionStyle(SelectionStyle::Default);
  nameLabel_ = new Label(contentView());
  nameLabel_->setObjectName(QStringLiteral("commodityNameLabel"));
  nameLabel_->setFont(platform::ui::systemFont(15));
  nameLabel_->setAdjustsFontSizeToFitWidth(true);
  nameLabel_->setMinimumScaleFactor(0.8);
  nameLabel_->setLineBreakMode(Label::LineBreak::TruncateTail);
  codeLabel_ = new Label(contentView());
  codeLabel_->setObjectName(QStringLiteral("commodityCodeLabel"));
  codeLabel_->setFont(platform::ui::systemFont(11));
  labels_.emplace("Name", nameLabel_);
  labels_.emplace("Code", codeLabel_);

  band_ = new platform::ui::ScrollView(contentView());
  band_->setObjectName(QStringLiteral("contentScrollView"));
  band_->setShowsHorizontalScrollIndicator(false);
  band_->setShowsVerticalScrollIndicator(false);
  band_->setBounces(false);
  band_->setDelegate(this);
  for (const std::string& key : columns) {
    // The fixed name label already stands for this key, so it takes no band column: Name, CurPrice
    // and one more key leave two entries in bandKeys_, a content width of 160 at 80 points a
    // column.
    if (key == "Name") continue;
    auto* label = new Label(band_->contentView());
    label->setObjectName(labelName(key));
    label->setFont(platform::ui::systemFont(15));
    label->setTextAlignment(Qt::AlignRight);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(0.6);
    labels_.emplace(key, label);
    bandKeys_.push_back(key);
  }
  band_->setContentSize(QSizeF(static_cast<double>(bandKeys_.size()) * layout::kColumnWidth, layout::kRowHeight));

  // With an empty rowsFollow the row registers no observer.
  if (!sync_.rowsFollow.empty()) {
    follow_ = platform::NotificationCenter::defaultCenter().addObserver(
        sync_.rowsFollow,
        [this](const platform::Notification& note) {
          // A notification without a double under offsetKey leaves the band where it is.
          if (const double* x = note.value<double>(sync_.offsetKey)) band_->setContentOffset(QPointF(*x, 0));
        },
        sync_.sender);
  }
}

// The observer's callback captures this and moves band_, so the subscription ends before the rest
// of the row is torn down.
Quotation_QuoteRowCell::~Quotation_QuoteRowCell() { follow_.reset(); }

QString Quotation_QuoteRowCell::labelName(const std::string& key) {
  QString name = QString::fromStdString(key);
  // An empty key has no first character to lower; it yields just "Label".
  if (!name.isEmpty()) name[0] = name[0].toLower();
  return name + QStringLiteral("Label");
}

// The max calls keep widths from going negative in a very narrow row. With a fixed part of 110 in
// a row of 320, the name and code labels are 100 wide and the band gets the remaining 210.
void Quotation_QuoteRowCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const int width = contentView()->width();
  const int height = contentView()->height();
  const int fixed = layout::nameWidth(width);
  nameLabel_->setGeometry(8, 3, std::max(fixed - 10, 0), 22);
  codeLabel_->setGeometry(8, 25, std::max(fixed - 10, 0), 15);
  band_->setGeometry(fixed, 0, std::max(width - fixed, 0), height);
  int x = 0;
  for (const std::string& key : bandKeys_) {
    // The 8 points left free keep a right-aligned figure off the next column: at 80 points a
    // column the second label spans 80 to 152.
    labels_.at(key)->setGeometry(x, 0, layout::kColumnWidth - 8, height);
    x += layout::kColumnWidth;
  }
  band_->setContentSize(QSizeF(x, height));
}

Label* Quotation_QuoteRowCell::labelFor(const std::string& key) const {
  const auto it = labels_.find(key);
  return it == labels_.end() ? nullptr : it->second;
}

Quotation_QuoteCellText Quotation_QuoteRowCell::shown(const std::string& key) const {
  const auto it = shown_.find(key);
  return it == shown_.end() ? Quotation_QuoteCellText{} : it->second;
}

void Quotation_QuoteRowCell::show(const std::string& key, const Quotation_QuoteCellText& cell) {
  Label* label = labelFor(key);
  if (!label) return;
  // Recorded only for a key that has a label, so shown() answers a default cell for the others.
  shown_[key] = cell;
  label->setTextColor(Quotation_SchemeColors::text(cell.color));
  label->setText(QString::fromStdString(cell.text));
}

void Quotation_QuoteRowCell::setLines(const QString& loadingText) {
  show("Name", Quotation_QuoteRowFormat::placeholderName(loadingText.toStdString()));
  show("Code", Quotation_QuoteRowFormat::placeholderCode());
  for (const std::string& key : bandKeys_) show(key, Quotation_QuoteRowFormat::placeholder(key));
}

void Quotation_QuoteRowCell::setCommodityDetailWithSort(const Quotation_QuoteRowValues& values,
                                                        const Quotation_CommodityProperty* property,
                                                        const QString& loadingText) {
  // A null property is passed on to the formatter as it is; the precision is worked out once and
  // shared by all band columns.
  const std::int64_t precision = Quotation_QuoteRowFormat::precisionOf(property);
  show("Name", Quotation_QuoteRowFormat::name(property, loadingText.toStdString()));
  show("Code", Quotation_QuoteRowFormat::code(property));
  for (const std::string& key : bandKeys_)
    show(key, myCommodityRow_ ? Quotation_QuoteRowFormat::myCommodityValue(key, values, precision)
                              : Quotation_QuoteRowFormat::value(key, values, precision));
}

void Quotation_QuoteRowCell::scrollViewDidScroll(platform::ui::ScrollView& scrollView) {
  const double x = scrollView.contentOffset().x();
  if (x == 0 || sync_.rowsPost.empty()) return;  // an offset of exactly 0 moves no other row
  platform::NotificationCenter::defaultCenter().post(sync_.rowsPost, sync_.sender, {{sync_.offsetKey, x}});
}

void Quotation_QuoteRowCell::scrollViewWillEndDragging(platform::ui::ScrollView&, QPointF, QPointF& target) {
  // The target is also an output: writing it back makes the band come to rest at the offset the
  // layout picks, with no vertical part.
  target = QPointF(layout::nearestTargetOffset(target.x()), 0);
}
