#pragma once

// The bill page (page code 4): the day's deals of the current commodity,
// one line each (time, price, volume of the deal with its direction), in
// column groups side by side, page after page. The first paint shows the
// last page, and while the user stays on the last page, new deals that open
// a new page carry the view along. Swiping up and down turns the pages.
//
// The request operations run on the refresh thread and read only the store;
// layout, paging and painting run on the main thread.

#include <QFont>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_CommodityInfo.h"
#include "QV_Quotation/Page/Quotation_PageMain.h"

struct Quotation_BillData;
struct Quotation_CommodityData;
struct Quotation_CommodityProperty;
class Quotation_RHColor;

// One column of a column group.
class Quotation_BillFieldInfo {
 public:
  // `name` is the caption; `key` its key in the bundle, which says what the
  // column shows.
  Quotation_BillFieldInfo(QString name, bool visible, std::int64_t width, std::string key = {})
      : name_(std::move(name)), visible_(visible), width_(width), key_(std::move(key)) {}
  const QString& name() const { return name_; }
  void setName(QString name) { name_ = std::move(name); }
  bool isVisible() const { return visible_; }
  void setVisible(bool visible) { visible_ = visible; }
  std::int64_t width() const { return width_; }
  void setWidth(std::int64_t width) { width_ = width; }
  const std::string& key() const { return key_; }

 private:
  QString name_;
  bool visible_;
  std::int64_t width_;
  std::string key_;
};

class Quotation_PageBill final : public Quotation_PageMain, public Quotation_GestureProtocol {
 public:
  static constexpr int GAP = 2;
  // A paint slower than this is written to the log as a warning.
  static constexpr double kSlowPaintSeconds = 0.5;

  explicit Quotation_PageBill(const QRectF& rect);

  // ---- page operations ----
  void askForDataOnce() override;
  void askForDataOnTimer() override;
  unsigned currentPage() const override { return Quotation_PageCode::kBill; }
  void paint(Quotation_PaintContext& context) override;
  void refreshPage() override { askForDataOnTimer(); }
  void dispose() override { fieldInfoList_.clear(); }
  void resetFont() override { initFont(); }
  // The title line and the table together.
  QRectF scorllZoneRect() const override;
  // Up (4) shows the next page, down (8) the previous one; true when the
  // page's deals are cached and it can be painted at once.
  bool onSwipe(std::int64_t direction) override;

  // ---- the steps of a paint (main thread) ----
  void calculateColsOfPage();
  void calculateRowsOfPage();
  // Pages the cached deals; false when there are none, or when the page's
  // older deals are not cached yet (they are asked for).
  bool initPageInfo();
  void paintTitle(platform::ui::Canvas& canvas);
  void paintBillData(platform::ui::Canvas& canvas);
  // Asks for the deals s to e unless the cache holds them.
  void askBill(std::int64_t s, std::int64_t e);

  // ---- state ----
  const std::vector<Quotation_BillFieldInfo>& fieldInfoList() const { return fieldInfoList_; }
  double zoomRate() const { return zoomRate_; }
  int colNum() const { return colNum_; }
  int pageRows() const { return pageRows_; }
  int startNum() const { return startNum_; }
  int endNum() const { return endNum_; }
  int totalPages() const { return totalPages_; }
  int curPageNo() const { return curPageNo_; }
  const QRectF& rcTitle() const { return rcTitle_; }
  const QRectF& rcBill() const { return rcBill_; }
  int fontHeight() const { return fontHeight_; }
  int fontTitleHeight() const { return fontTitleHeight_; }
  const QFont& font() const { return font_; }

 private:
  void initFont();
  void initData();
  // Refreshes the commodity and its cache entry from the store.
  void refreshCommodity();
  void paintVolume(platform::ui::Canvas& canvas, const Quotation_BillFieldInfo& column, double right, double top,
                   double markWidth, std::int64_t volume, bool markDirection, const Quotation_BillData* previous,
                   const Quotation_BillData& deal, const Quotation_RHColor& colors);

  std::vector<Quotation_BillFieldInfo> fieldInfoList_;
  double zoomRate_ = 1.0;
  QFont font_;
  QFont titleFont_;
  int fontHeight_ = 0;
  int fontTitleHeight_ = 0;
  QRectF rcTitle_;
  QRectF rcBill_;
  std::optional<Quotation_CommodityInfo> commodityInfo_;
  std::shared_ptr<const Quotation_CommodityData> commodityData_;
  std::shared_ptr<const Quotation_CommodityProperty> commodityProperty_;
  int colNum_ = 0;
  int pageRows_ = 0;
  int startNum_ = 0;
  int endNum_ = 0;
  int totalPages_ = 0;
  int curPageNo_ = 0;
};
