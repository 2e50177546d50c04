/*
 * Turns a list of bars into lines of values and paints them as a title strip, a value axis and
 * graphs. setData and updateData go through compute, which stores the bars and the index to start
 * from in m_from and then runs Calculate; the line helpers leave values before m_from alone, so a
 * resumed run redoes only the tail. Price fields are copied into cached columns that survive from
 * one run to the next. For drawing, Paint records the area and beginDrawing provides colours and
 * font, after which PaintLines settles the range m_min to m_max that the axis and the graphs
 * share.
 */
#include "QV_Quotation/indicators/Quotation_IndicatorBase.h"

#include <QString>
#include <algorithm>
#include <bit>
#include <cmath>

#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/Tools/Quotation_CommonTools.h"
#include "QV_Quotation/Tools/Quotation_DrawTools.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiTypes.h"

namespace {

// Beyond this a coordinate or a label count is meaningless; clamping there
// keeps every integer conversion defined (doubles hold these integers exactly).
constexpr double kIndicatorTruncLimit = 1e15;
// The value-axis walk never takes more steps than this (an axis shows a few
// dozen lines at most).
constexpr int kIndicatorAxisStepLimit = 4096;
// Design size of the painters' text.
constexpr double kIndicatorFontDesignSize = 8;

// QFont reports a pixel size of -1 when its size was set in points, so the point size is used
// then.
double indicatorPixelSize(const QFont& font) {
  return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
}

}  // namespace

// A null position is replaced by a default one, because the drawing methods use m_pos without
// checking it.
Quotation_IndicatorBase::Quotation_IndicatorBase(std::shared_ptr<Quotation_IndicatorPos> pos,
                                                 std::int64_t iPrecision)
    : m_pos(pos ? std::move(pos) : std::make_shared<Quotation_IndicatorPos>()), m_iPrecision(iPrecision) {}

Quotation_IndicatorBase::~Quotation_IndicatorBase() = default;

void Quotation_IndicatorBase::setData(BarList bars) { compute(std::move(bars), 0, 0); }

// Resumes at the last old bar, not after it, since that bar may have changed while later ones were
// added. With 100 old bars and 99 unchanged, work starts at index 99; with 98 unchanged, or fewer
// bars than before, it starts at 0.
void Quotation_IndicatorBase::updateData(BarList list, std::size_t unchanged) {
  const std::size_t before = bars().size();
  const std::size_t after = list ? list->size() : 0;
  const bool resumes = m_resumable && before > 0 && after >= before && unchanged + 1 >= before;
  compute(std::move(list), resumes ? static_cast<std::int64_t>(before) - 1 : 0, unchanged);
}

// Counts equal bars from the start, up to the first difference or the end of the shorter list.
// Prices are compared by their bits, so a NaN equals the same NaN and does not end the run. If the
// count is passed to updateData, a change in a field not compared here goes unnoticed.
std::size_t Quotation_IndicatorBase::sameLeadingBars(const Bars& a, const Bars& b) {
  const auto same = [](const Quotation_KLineData& x, const Quotation_KLineData& y) {
    const auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    return x.date == y.date && bits(x.openPrice) == bits(y.openPrice) && bits(x.closePrice) == bits(y.closePrice) &&
           bits(x.highPrice) == bits(y.highPrice) && bits(x.lowPrice) == bits(y.lowPrice) &&
           bits(x.balancePrice) == bits(y.balancePrice) && x.totalAmount == y.totalAmount &&
           std::bit_cast<std::uint64_t>(x.totalMoney) == std::bit_cast<std::uint64_t>(y.totalMoney) &&
           x.reserveCount == y.reserveCount;
  };
  const std::size_t n = std::min(a.size(), b.size());
  std::size_t k = 0;
  while (k < n && same(a[k], b[k])) ++k;
  return k;
}

void Quotation_IndicatorBase::compute(BarList list, std::int64_t from, std::size_t unchanged) {
  m_kData = std::move(list);
  m_from = from;
  // Cached columns keep only the part copied from unchanged bars; this must precede Calculate,
  // which may read them.
  for (Column& c : m_columns) c.valid = std::min(c.valid, unchanged);
  // Cleared before Calculate so that permission to resume has to come from this run, not from an
  // earlier one.
  m_resumable = false;
  Calculate();
}

void Quotation_IndicatorBase::prepareLine(Line& line) const {
  const std::size_t n = bars().size();
  if (m_from == 0) {
    line.assign(n, 0.0f);
    return;
  }
  line.resize(n);
  // resize zeroes only the added elements, while the bar at m_from still holds its old value.
  // Resuming at 99 with 101 bars therefore clears indexes 99 and 100.
  std::fill(line.begin() + std::min(static_cast<std::size_t>(m_from), n), line.end(), 0.0f);
}

void Quotation_IndicatorBase::prepareLines(std::size_t count) {
  m_data.resize(count);
  for (Line& line : m_data) prepareLine(line);
}

void Quotation_IndicatorBase::sizeLines(std::size_t count) {
  m_data.resize(count);
  for (Line& line : m_data) sizeLine(line);
}

// Works on the half-open span from m_from to end, clipped to the line. Values before m_from remain
// as the earlier run left them, and an end at or before m_from does nothing.
void Quotation_IndicatorBase::zeroUpTo(Line& line, std::int64_t end) const {
  const auto stop = static_cast<std::int64_t>(line.size());
  if (end > stop) end = stop;
  if (m_from < end) std::fill(line.begin() + m_from, line.begin() + end, 0.0f);
}

// Same span rule as zeroUpTo, clipped to the shorter of the two lines.
void Quotation_IndicatorBase::copyUpTo(const Line& source, Line& destination, std::int64_t end) const {
  const auto stop = static_cast<std::int64_t>(std::min(source.size(), destination.size()));
  if (end > stop) end = stop;
  if (m_from < end) std::copy(source.begin() + m_from, source.begin() + end, destination.begin() + m_from);
}

// The lines still exist but hold no values, so the title shows the name alone and the range and
// graph steps skip them.
void Quotation_IndicatorBase::emptyLines(std::size_t count) {
  m_data.resize(count);
  for (Line& line : m_data) line.clear();
}

// A new entry starts with no valid elements, which makes takeColumns fill it. The reference may
// not survive a later call that adds another column.
Quotation_IndicatorBase::Column& Quotation_IndicatorBase::columnEntry(float Quotation_KLineData::*price) const {
  for (Column& c : m_columns)
    if (c.price == price) return c;
  return m_columns.emplace_back(Column{price, {}, 0});
}

const Quotation_IndicatorBase::Line& Quotation_IndicatorBase::column(float Quotation_KLineData::*price) const {
  takeColumns({price});
  return columnEntry(price).values;
}

void Quotation_IndicatorBase::takeColumns(std::initializer_list<float Quotation_KLineData::*> prices) const {
  const Bars& b = bars();
  for (const auto price : prices) columnEntry(price);  // made first: the list may grow
  // Up to four stale columns are filled per pass over the bars.
  std::array<Column*, 4> stale{};
  // Each pass fills up to four columns and marks them valid, so the loop ends once nothing is
  // stale. Five stale columns need two filling passes, and a third finds none and returns.
  for (;;) {
    std::size_t staleCount = 0;
    std::size_t from = b.size();
    for (const auto price : prices) {
      Column& c = columnEntry(price);
      // After a switch to fewer bars the valid count could exceed the list, so it is cut before it
      // is compared with the size.
      c.valid = std::min(c.valid, b.size());
      c.values.resize(b.size());
      if (c.valid == b.size() || staleCount == stale.size()) continue;
      // A field named twice in the request must not take two of the four places.
      if (std::find(stale.begin(), stale.begin() + static_cast<std::ptrdiff_t>(staleCount), &c) !=
          stale.begin() + static_cast<std::ptrdiff_t>(staleCount))
        continue;
      stale[staleCount++] = &c;
      // All columns of a pass start at the smallest valid count. With counts of 0 and 99 both are
      // copied from 0, which merely rewrites equal values in the second.
      from = std::min(from, c.valid);
    }
    if (staleCount == 0) return;
    // Destinations and fields in locals, and the column count fixed per loop:
    // the copy then only loads and stores, as a loop over named fields would.
    std::array<float*, 4> to{};
    std::array<float Quotation_KLineData::*, 4> field{};
    for (std::size_t i = 0; i < staleCount; ++i) {
      to[i] = stale[i]->values.data();
      field[i] = stale[i]->price;
    }
    const Quotation_KLineData* bar = b.data();
    const std::size_t end = b.size();
    const auto copy = [&]<std::size_t kCount>() {
      for (std::size_t k = from; k < end; ++k)
        for (std::size_t i = 0; i < kCount; ++i) to[i][k] = bar[k].*field[i];
    };
    // The count is 1 to 4 here, so the default case means four.
    switch (staleCount) {
      case 1: copy.template operator()<1>(); break;
      case 2: copy.template operator()<2>(); break;
      case 3: copy.template operator()<3>(); break;
      default: copy.template operator()<4>(); break;
    }
    for (std::size_t i = 0; i < staleCount; ++i) stale[i]->valid = end;
  }
}

std::shared_ptr<const Quotation_RHColor> Quotation_IndicatorBase::colorScheme() {
  if (const auto store = Quotation_MemoryData::current())
    if (auto scheme = store->rhColor()) return scheme;
  // Built once and used when there is no store or it has no scheme, so the result is never null
  // and painters can use it unchecked.
  static const auto kStyleZero = std::make_shared<const Quotation_RHColor>(0);
  return kStyleZero;
}

// Colours are fetched on every call, so a changed scheme shows at the next drawing; the font and
// its height are measured only while m_fontReady is unset.
void Quotation_IndicatorBase::beginDrawing(platform::ui::Canvas& canvas) {
  m_scheme = colorScheme();
  if (m_fontReady) return;
  m_font = platform::ui::systemFont(Quotation_DrawTools::GetFontSizeWithSize(kIndicatorFontDesignSize));
  fontHeight = Trunc(canvas.measureText(QStringLiteral("a"), m_font).height());
  m_iTextH = fontHeight;
  m_fontReady = true;
}

// Has to run before the other drawing steps, which take their positions from the area stored here.
void Quotation_IndicatorBase::Paint(platform::ui::Canvas& canvas, const QRectF& rc) {
  m_rc = rc;
  beginDrawing(canvas);
}

void Quotation_IndicatorBase::DrawCursor(platform::ui::Canvas&, std::int64_t) {}

// ---- title strip ------------------------------------------------------------

void Quotation_IndicatorBase::DrawTitle(platform::ui::Canvas& canvas, std::int64_t iIndex) {
  beginDrawing(canvas);
  const double x = m_rc.x();
  const double y = m_rc.y();
  const QRectF strip(x + 1, y + 1, m_rc.width() - 2, static_cast<double>(m_iTextH) - 2);
  canvas.setFillColor(m_scheme->clBackGround());
  // Clearing before filling removes the previous text even if the background colour is partly
  // transparent.
  canvas.clearRect(strip);
  canvas.fillRect(strip);

  const QString title = QString::fromStdString(m_strIndicatorName);
  const double titleX = static_cast<double>(Trunc(x + 1));
  canvas.drawText(title, QPointF(titleX, static_cast<double>(Trunc(y))), m_font, m_scheme->clItem());
  double next = static_cast<double>(
      Trunc(titleX + canvas.measureText(title, m_font).width() + static_cast<double>(m_iTextH)));

  const Line* first = line(0);
  if (!first || first->empty()) return;
  auto index = static_cast<std::uint64_t>(iIndex);  // a negative index counts as past the end
  // With 100 values, both -1 and 250 end up at index 99, the latest bar.
  if (index >= first->size()) index = first->size() - 1;

  for (std::size_t i = 0; i < m_strParamName.size(); ++i) {
    const Line* values = line(i);
    // A line too short for this index is left out without using any width, so the next value moves
    // up.
    if (!values || values->size() < index + 1) continue;
    std::string text = Quotation_CommonTools::StringWithDouble((*values)[index], m_iPrecision);
    if (!m_strParamName[i].empty()) text = m_strParamName[i] + ":" + text;
    const QString shown = QString::fromStdString(text);
    const double width = canvas.measureText(shown, m_font).width();
    // Ends at the first value that does not fit, so a shorter one after it is not drawn either.
    if (next + width > x + m_rc.width()) return;
    // Lines beyond the number of indicator colours share the last colour.
    const QColor& color = m_scheme->clIndicator()[std::min(i, Quotation_RHColor::kIndicatorColors - 1)];
    canvas.drawText(shown, QPointF(next, static_cast<double>(Trunc(y))), m_font, color);
    next = static_cast<double>(Trunc(next + width + static_cast<double>(m_iTextH)));
  }
}

// ---- value axis -------------------------------------------------------------

void Quotation_IndicatorBase::DrawCoordinate(platform::ui::Canvas& canvas, std::int64_t precision) {
  // Written as a negation so that a NaN bound also returns here, before the range is used as a
  // divisor.
  if (!(m_max > m_min)) return;
  m_iTextH = fontHeight;
  const double fh = static_cast<double>(fontHeight);
  const double top = static_cast<double>(Trunc(m_rc.y() + fh));
  const double bottom = m_rc.y() + m_rc.height();
  if (top >= bottom) return;
  const double range = m_max - m_min;

  float first = 0;
  // The smallest step is 0.1 or 0.01 for precision 2 or 3, otherwise a third of the range cut to a
  // whole number: a range of 10 gives 3, and one of 2.5 gives 0, which is raised to 1.
  if (precision == 2) {
    first = 0.1f;
  } else if (precision == 3) {
    first = 0.01f;
  } else {
    first = static_cast<float>(Trunc(range / 3));
    if (first == 0) first = 1;
  }

  // Steps of f, 2f, 5f, 10f, 20f, ... until two text heights apart.
  static constexpr float kStepFactors[] = {2.0f, 2.5f, 2.0f};
  float step = first;
  // With a height of 200, a range of 10, a text height of 10 and a first step of 0.1, the spacings
  // are 2, 4, 10 and 20 pixels, so the walk stops at a step of 1.
  for (int i = 0; i < kIndicatorAxisStepLimit && Trunc(step * m_rc.height() / range) < 2 * fontHeight; ++i)
    step = step * kStepFactors[i % 3];

  // Starts at a whole multiple of the step: a maximum of 12.7 with a step of 1 gives 12.
  float value = step * static_cast<float>(Trunc((m_max / first) / (step / first)));
  if (value > m_max) return;

  const double x = m_rc.x();
  for (int i = 0; i < kIndicatorAxisStepLimit && value >= m_min; ++i) {
    // Puts m_max one text height below the top of the area and m_min at its bottom, the same scale
    // as valueY, so grid lines and graphs agree.
    const std::int64_t y = Trunc(top + (m_max - value) * (m_rc.height() - fh) / range);
    const auto yy = static_cast<double>(y);
    // Lines within one text height of the top are skipped, which keeps their labels away from the
    // title strip.
    if (!(yy < top + fh || yy > bottom)) {
      canvas.setStrokeColor(m_scheme->clGrid());
      canvas.setLineWidth(1);
      canvas.strokeLine(QPointF(x - 3, yy), QPointF(x, yy));
      canvas.setLineDash(2, {2, 2});
      canvas.strokeLine(QPointF(x, yy), QPointF(x + m_rc.width(), yy));
      // The dash is switched off again, or the next tick and the graphs would be dashed too.
      canvas.setLineDash(0, {});

      const QString label = QString::fromStdString(precision != 0
                                                       ? Quotation_CommonTools::StringWithDouble(value, precision)
                                                       : Quotation_CommonTools::numberShortDisplay(value));
      // The label must fit left of the area; the font shrinks, not below 1 point.
      QFont font = m_font;
      double width = canvas.measureText(label, font).width();
      for (double size = indicatorPixelSize(font); width > x - 3 && size > 1;) {
        size -= 1;
        font = platform::ui::systemFont(size);
        width = canvas.measureText(label, font).width();
      }
      // Raises the label by half the text height, rounded up: for a height of 9 it is y - 5.
      const auto labelY = static_cast<double>(y + fontHeight / 2 - fontHeight);
      canvas.drawText(label, QPointF(static_cast<double>(Trunc(x - 3 - width)), labelY), font, m_scheme->clNumber());
    }
    // Where the step is too small to change the value, the walk ends.
    const float lower = value - step;
    if (!(lower < value)) break;
    value = lower;
  }
}

// ---- ranges and lines -------------------------------------------------------

bool Quotation_IndicatorBase::visibleSpan(std::int64_t first, std::size_t size, std::int64_t& k0,
                                          std::int64_t& k1) const {
  // Both ends are inclusive. A line valid from 19, a view of 10 to 80 and 60 values give 19 to 59;
  // an empty line gives an end of -1 and so false.
  k0 = std::max({first, m_pos->begin(), std::int64_t{0}});
  k1 = std::min(m_pos->end(), static_cast<std::int64_t>(size) - 1);
  return k0 <= k1;
}

// Only widens the current range, so m_max and m_min must be set beforehand. NaN values fail both
// comparisons and have no effect.
void Quotation_IndicatorBase::GetValueMaxMin(const Line* values, std::int64_t iFirst) {
  std::int64_t k0 = 0;
  std::int64_t k1 = 0;
  if (!values || !visibleSpan(iFirst, values->size(), k0, k1)) return;
  for (std::int64_t k = k0; k <= k1; ++k) {
    const float v = (*values)[k];
    if (v > m_max) m_max = v;
    if (v < m_min) m_min = v;
  }
}

// Value per pixel below the title strip: a range of 10 over a height of 90 with a text height of
// 10 gives 0.125. The height must exceed the text height.
float Quotation_IndicatorBase::valueUnit() const {
  return static_cast<float>((m_max - m_min) / (m_rc.height() - static_cast<double>(m_iTextH)));
}

// Larger values lie higher up. With a maximum of 20 and a unit of 0.125, the value 15 lies 40
// pixels below the title strip.
double Quotation_IndicatorBase::valueY(double v, float unit) const {
  return m_rc.y() + static_cast<double>(m_iTextH) + static_cast<double>(Trunc((m_max - v) / unit));
}

// Gives the middle of the bar's slot: with a ratio of 8, the third visible bar is at 4 + 16 = 20
// from the left edge.
float Quotation_IndicatorBase::barX(std::int64_t k) const {
  const double ratio = m_pos->ratio();
  return static_cast<float>(m_rc.x() + ratio / 2 + static_cast<double>(k - m_pos->begin()) * ratio);
}

// Cuts toward zero, so -2.7 becomes -2. NaN becomes 0, as converting it to an integer is
// undefined.
std::int64_t Quotation_IndicatorBase::Trunc(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<std::int64_t>(std::clamp(v, -kIndicatorTruncLimit, kIndicatorTruncLimit));
}

// The result is 0 or odd: a ratio of 8 gives 3, 11 gives 4 and is lowered to 3, and anything under
// 3 gives 0.
std::int64_t Quotation_IndicatorBase::halfBarWidth() const {
  const double ratio = m_pos->ratio();
  if (!(ratio >= 3)) return 0;
  std::int64_t h = Trunc((ratio + 1) / 3);
  if (h > 0 && h % 2 == 0) h -= 1;
  return h;
}

void Quotation_IndicatorBase::DrawLine(platform::ui::Canvas& canvas, const Line* values, std::int64_t iFirst,
                                       const QColor& color) {
  // The range must be positive because valueY divides by the unit derived from it.
  if (!values || barCount() < iFirst || !(m_max - m_min > 0) || !hasValueArea()) return;
  const std::int64_t k0 = std::max({iFirst, m_pos->begin(), std::int64_t{0}});
  const std::int64_t end = m_pos->end();
  if (k0 > end) return;
  const float unit = valueUnit();
  const auto ratio = static_cast<float>(m_pos->ratio());
  float x = barX(k0);
  canvas.setStrokeColor(color);
  canvas.setLineWidth(1);
  // Each step joins bar k to k + 1, so the loop stops one before the last visible bar.
  for (std::int64_t k = k0; k < end; ++k) {
    if (k + 1 >= static_cast<std::int64_t>(values->size())) break;
    const float v0 = (*values)[k];
    const float v1 = (*values)[k + 1];
    // A segment with an end outside the range is left out, not clipped; x still advances, so later
    // segments keep their place.
    if (v0 >= m_min && v0 <= m_max && v1 >= m_min && v1 <= m_max)
      canvas.strokeLine(QPointF(x, valueY(v0, unit)), QPointF(static_cast<double>(x) + ratio, valueY(v1, unit)));
    x += ratio;
  }
}

// The range is gathered over all spans before anything is drawn, so every graph shares one scale,
// and the axis comes first so the graphs lie over the grid. A span with a negative rangeFrom is
// drawn but does not widen the range. The initial bounds can only be widened, never narrowed.
void Quotation_IndicatorBase::PaintLines(platform::ui::Canvas& canvas, double initialMax, double initialMin,
                                         std::int64_t axisPrecision, std::initializer_list<LineSpan> spans) {
  m_max = initialMax;
  m_min = initialMin;
  for (const LineSpan& s : spans)
    if (s.rangeFrom >= 0) GetValueMaxMin(line(s.line), s.rangeFrom);
  DrawCoordinate(canvas, axisPrecision);
  for (const LineSpan& s : spans)
    DrawLine(canvas, line(s.line), s.drawFrom,
             m_scheme->clIndicator()[std::min(s.line, Quotation_RHColor::kIndicatorColors - 1)]);
}

// ---- averages ---------------------------------------------------------------

void Quotation_IndicatorBase::AverageClose(std::int64_t n, Line& data, std::size_t slot) {
  const float* c = closes().data();
  RunningMean(m_from, barCount(), n, data, kept(slot), [c](std::int64_t i) { return c[i]; });
}

// Returns the index of the first mean, or iCount if there is none, so a caller can use it as the
// start of the next average. With iStart 4 and n 5 the first full window is 4 to 8 and the result
// is 8.
std::int64_t Quotation_IndicatorBase::Average(std::int64_t iStart, std::int64_t iCount, std::int64_t n,
                                              const Line* source, Line* destination, std::size_t slot) {
  if (!source || !destination || iCount - iStart < n || n < 1 || iStart < 0) return iCount;
  if (iCount > static_cast<std::int64_t>(source->size()) || iCount > static_cast<std::int64_t>(destination->size()))
    return iCount;
  const float* src = source->data();
  float* dst = destination->data();
  const std::int64_t first = iStart + n - 1;
  runningMean(
      first, m_from, iCount, n, kept(slot), [src](std::int64_t k) { return src[k]; },
      [dst](std::int64_t i, float mean) { dst[i] = mean; });
  return first;
}

// Order is kept: "MA" with 5 and 10 gives "MA5" and "MA10". DrawTitle pairs name i with line i, so
// names meant for it must follow the order of the lines.
std::vector<std::string> Quotation_IndicatorBase::prefixedNames(const std::string& prefix,
                                                                const std::vector<std::int64_t>& numbers) {
  std::vector<std::string> names;
  for (const std::int64_t n : numbers) names.push_back(prefix + std::to_string(n));
  return names;
}

// "MACD" with 12, 26 and 9 gives "MACD(12,26,9)"; without parameters the empty brackets remain.
std::string Quotation_IndicatorBase::titleWithParams(const std::string& name, const std::vector<std::int64_t>& params) {
  std::string title = name + "(";
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (i > 0) title += ",";
    title += std::to_string(params[i]);
  }
  return title + ")";
}
