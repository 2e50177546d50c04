#pragma once

// The colour scheme of the quotation charts, panels and lists: 25 named
// colours and the six line colours of the technical indicators, for one of
// six styles (0 to 5; styles 1 and 3 are dark). Any other style number gives
// style 1.
//
// Users never keep a colour: they ask the store for its current scheme
// (`rhColor`) at every paint, so a change of style shows at the next paint.
// A scheme is immutable once made, so any thread may read it.

#include <QColor>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

class Quotation_RHColor {
 public:
  static constexpr std::size_t kIndicatorColors = 6;
  static constexpr std::int64_t kStyleCount = 6;

  // initWithStyle: the scheme of `style`; outside 0..5 the scheme of style 1.
  explicit Quotation_RHColor(std::int64_t style);
  virtual ~Quotation_RHColor() = default;
  Quotation_RHColor(const Quotation_RHColor&) = delete;
  Quotation_RHColor& operator=(const Quotation_RHColor&) = delete;

  // An opaque (or `alpha`) colour of components 0 to 255.
  static QColor getColorFromRed(int red, int green, int blue, int alpha = 255);

  // The style the scheme was built for (1 for a number outside 0..5).
  std::int64_t curStyle() const { return curStyle_; }

  const QColor& clBackGround() const { return c_.backGround; }
  const QColor& clIncrease() const { return c_.increase; }
  const QColor& clDecrease() const { return c_.decrease; }
  const QColor& clEqual() const { return c_.equal; }
  const QColor& clGrid() const { return c_.grid; }
  const QColor& clMinLine() const { return c_.minLine; }
  const QColor& clCursor() const { return c_.cursor; }
  const QColor& clPickViewBG() const { return c_.pickViewBG; }
  const QColor& clItem() const { return c_.item; }
  const QColor& clMultiQuote_TitleBack() const { return c_.multiQuoteTitleBack; }
  const QColor& clProductName() const { return c_.productName; }
  const QColor& clVolume() const { return c_.volume; }
  const QColor& clReserve() const { return c_.reserve; }
  const QColor& clNumber() const { return c_.number; }
  const QColor& clKLineUp() const { return c_.kLineUp; }
  const QColor& clKLineDown() const { return c_.kLineDown; }
  const QColor& clKLineEqual() const { return c_.kLineEqual; }
  const QColor& clPolyLine() const { return c_.polyLine; }
  const QColor& clUSALine() const { return c_.usaLine; }
  const QColor& clSeparatorLine() const { return c_.separatorLine; }
  const QColor& clSectionHeaderBG() const { return c_.sectionHeaderBG; }
  const QColor& clDetailHeaderBG() const { return c_.detailHeaderBG; }
  const QColor& clKLineButtonBG() const { return c_.kLineButtonBG; }
  const QColor& clKLineButtonText() const { return c_.kLineButtonText; }
  const QColor& clCommodityCode() const { return c_.commodityCode; }
  // The same scheme with the colours of values (rises, falls, level, volumes,
  // numbers) in one grey: quotes shown while they are not current.
  std::shared_ptr<const Quotation_RHColor> greyed() const;
  static QColor staleGrey() { return getColorFromRed(0x8c, 0x8c, 0x8c); }

  // The first of the six indicator line colours (entry i colours line i).
  const QColor* clIndicator() const { return c_.indicator.data(); }
  const std::array<QColor, kIndicatorColors>& indicatorColors() const { return c_.indicator; }

  // Marks the scheme as released by its store; its colours stay readable so
  // that a paint already under way finishes.
  virtual void dispose() { disposed_.store(true); }
  bool isDisposed() const { return disposed_.load(); }

 private:
  struct Colors {
    QColor backGround, increase, decrease, equal, grid, minLine, cursor, pickViewBG, item, multiQuoteTitleBack,
        productName, volume, reserve, number, kLineUp, kLineDown, kLineEqual, polyLine, usaLine, separatorLine,
        sectionHeaderBG, detailHeaderBG, kLineButtonBG, kLineButtonText, commodityCode;
    std::array<QColor, kIndicatorColors> indicator;
  };

  std::int64_t curStyle_;
  Colors c_;
  std::atomic<bool> disposed_{false};
};
