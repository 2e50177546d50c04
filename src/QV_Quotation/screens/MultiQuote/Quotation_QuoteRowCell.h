#pragma once

// One row of a quote list, for any column set: the commodity's name and code
// in a fixed part on the left and a band of value columns that scrolls
// sideways. Every row and the list's title band keep one offset: a band that
// moves posts its offset under a notification name, and the rows follow the
// offsets the title posts. The my-commodity lists use the same row with their
// own columns and names. Main thread.

#include <QString>
#include <map>
#include <string>
#include <vector>

#include "QV_Quotation/QuoteList/Quotation_QuoteRowFormat.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

// How the rows and the title band of one list keep the same sideways offset.
struct Quotation_ScrollSync {
  std::string rowsFollow;  // posted by the title band: every row moves to the offset
  std::string rowsPost;    // posted by a row whose band moved
  std::string offsetKey;   // the offset (a double) in the user information
  const void* sender = nullptr;  // the list: offsets of other lists are not followed
};

class Quotation_QuoteRowCell : public platform::ui::TableViewCell, public platform::ui::ScrollViewDelegate {
  Q_OBJECT

 public:
  // `columns`: the row's column keys; "Name" is the fixed part, every other
  // key one 80-point column of the band, in order.
  Quotation_QuoteRowCell(const QString& reuseIdentifier, const std::vector<std::string>& columns,
                         Quotation_ScrollSync sync);
  ~Quotation_QuoteRowCell() override;

  // The row whose data has not arrived.
  void setLines(const QString& loadingText);
  // A commodity's row; `property` may be null (not arrived yet).
  void setCommodityDetailWithSort(const Quotation_QuoteRowValues& values, const Quotation_CommodityProperty* property,
                                  const QString& loadingText);

  // The my-commodity variant: a rise rate shows in pure red.
  void setMyCommodityRow(bool on) { myCommodityRow_ = on; }

  platform::ui::ScrollView* contentScrollView() const { return band_; }
  // The label of a column key ("Name": the name, "Code": the code under it);
  // null for a key the row does not show.
  platform::ui::Label* labelFor(const std::string& key) const;
  // What the label of `key` shows, with its colour role.
  Quotation_QuoteCellText shown(const std::string& key) const;

  // The object name of a column's label: "curPriceLabel" for "CurPrice".
  static QString labelName(const std::string& key);

  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
  void scrollViewWillEndDragging(platform::ui::ScrollView& scrollView, QPointF velocity, QPointF& target) override;

 protected:
  void layoutSubviews() override;

 private:
  void show(const std::string& key, const Quotation_QuoteCellText& cell);

  const Quotation_ScrollSync sync_;
  std::vector<std::string> bandKeys_;
  platform::ui::Label* nameLabel_;
  platform::ui::Label* codeLabel_;
  platform::ui::ScrollView* band_;
  std::map<std::string, platform::ui::Label*, std::less<>> labels_;
  std::map<std::string, Quotation_QuoteCellText, std::less<>> shown_;
  platform::ObserverToken follow_;
  bool myCommodityRow_ = false;
};
