#pragma once

// The frame of the K-line page's indicator painters: the bars and computed
// lines, the shared window, the title strip, the value axis, line drawing and
// the moving averages every painter uses.
//
// Computing is apart from drawing. setData() takes a bar list and computes
// every line; updateData() takes a list that keeps the earlier bars of the
// current one (a quote changed the last bar, or bars were appended) and
// computes only from the old last bar on. Paint() then only ranges the visible
// window and draws it, so neither a frame nor a live quote costs more with a
// longer history. DrawTitle() and DrawCursor() read what the last data change
// and Paint() left.
//
// Every line is causal: the value at bar k depends on bars 0..k only, and each
// pass runs forward, keeping its running state (sums, factors) as it stood
// before the last bar. An update resumes every pass from there, so it gives
// the full computation's values bit for bit. Lines, price columns and the
// painters' scratch lines keep their memory across data changes.
//
// Lines hold one single-precision value per bar (index = bar index); entries
// before a line's first computable bar hold 0. The arithmetic is kept exactly
// as users of such charts compare it: float where the values are floats,
// double only where a running sum or a product is named double. This library
// is built with -ffp-contract=off and never with fast-math, so every compiler
// gives the same bits.
//
// Painters and the window are used on the main thread only.

#include <QColor>
#include <QFont>
#include <QRectF>
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_ChartResponseVO.h"
#include "QV_Quotation/Page/Quotation_RHColor.h"
#include "QV_Quotation/indicators/Quotation_IndicatorPos.h"

namespace platform::ui {
class Canvas;
}

class Quotation_IndicatorBase {
 public:
  using Bars = std::vector<Quotation_KLineData>;
  using BarList = std::shared_ptr<const Bars>;
  using Line = std::vector<float>;

  // Keeps the window and the decimals of the title values; the text font is
  // the system font of design size 8, and the title strip is as high as it.
  Quotation_IndicatorBase(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t iPrecision);
  virtual ~Quotation_IndicatorBase();
  Quotation_IndicatorBase(const Quotation_IndicatorBase&) = delete;
  Quotation_IndicatorBase& operator=(const Quotation_IndicatorBase&) = delete;

  // ---- computing ----
  // Takes the bars (oldest first; shared, not copied) and computes every line.
  void setData(BarList bars);
  // Takes bars whose first `unchanged` equal those of the current list, bit
  // for bit. When that is all of the current bars but the last, and none are
  // gone, the lines are computed from the current last bar on (the earlier
  // values stay); any other change computes every line.
  void updateData(BarList list, std::size_t unchanged);
  // The first bar the last data change computed (0: every bar).
  std::int64_t recomputedFrom() const { return m_from; }
  // How many leading bars two lists share, bit for bit (every field).
  static std::size_t sameLeadingBars(const Bars& a, const Bars& b);
  // Computes the lines from bar computeFrom() on; the frame's own computes nothing.
  virtual void Calculate() {}

  // step(i) for every bar i from `begin` to count - 1, and keepState()
  // right before the last one: a pass's loop, its running values kept for
  // the next update. Each is called from one place, so the compiler puts
  // both in the loop (a test per bar the branch predictor always gets right).
  template <class Step, class Keep>
  [[gnu::always_inline]] static inline void stepsKeepingLast(std::int64_t begin, std::int64_t count, Step step,
                                                             Keep keepState) {
    const std::int64_t last = count - 1;
    for (std::int64_t i = begin; i < count; ++i) {
      if (i == last) keepState();
      step(i);
    }
  }
  // std::max and std::min of floats, (a < b) ? b : a and (b < a) ? b : a,
  // in the one instruction that gives exactly these (zeros and NaNs
  // included) where there is one: compilers otherwise branch on the
  // comparison, and on a random walk that branch is a coin toss.
  static float maxOf(float a, float b) {
#if defined(__SSE__) && defined(__GNUC__)
    asm("maxss %1, %0" : "+x"(b) : "x"(a));  // b > a ? b : a
    return b;
#else
    return std::max(a, b);
#endif
  }
  static float minOf(float a, float b) {
#if defined(__SSE__) && defined(__GNUC__)
    asm("minss %1, %0" : "+x"(b) : "x"(a));  // b < a ? b : a
    return b;
#else
    return std::min(a, b);
#endif
  }
  // v when v > 0, else +0 (a NaN gives +0): exactly keptIf(v, v > 0).
  static float positivePart(float v) { return maxOf(0.0f, v); }

  // ---- drawing (main thread) ----
  // Ranges the visible bars of the window and draws the painter into `rc`.
  // The frame's own keeps the rectangle and draws nothing.
  virtual void Paint(platform::ui::Canvas& canvas, const QRectF& rc);
  // The title strip with the values of bar `iIndex` (the last bar when it is
  // past the end, or negative).
  void DrawTitle(platform::ui::Canvas& canvas, std::int64_t iIndex);
  // Cursor marks of the painter at window position `iPos`; none by default.
  virtual void DrawCursor(platform::ui::Canvas& canvas, std::int64_t iPos);

  // The colour scheme painters use: the store's current one, or the scheme
  // of style 0 while there is no store.
  static std::shared_ptr<const Quotation_RHColor> colorScheme();

  // ---- what the painter holds ----
  const std::string& indicatorName() const { return m_strIndicatorName; }
  const std::vector<std::string>& paramNames() const { return m_strParamName; }
  const std::vector<std::int64_t>& params() const { return m_iParam; }
  const std::vector<Line>& data() const { return m_data; }
  const BarList& kData() const { return m_kData; }
  const std::shared_ptr<Quotation_IndicatorPos>& pos() const { return m_pos; }
  const QRectF& rect() const { return m_rc; }
  double maxValue() const { return m_max; }
  double minValue() const { return m_min; }
  std::int64_t precision() const { return m_iPrecision; }
  std::int64_t textHeight() const { return m_iTextH; }

 protected:
  // A line to range and draw: its index in m_data, the first bar that
  // widens the range (none when negative) and the first bar drawn.
  struct LineSpan {
    std::size_t line;
    std::int64_t rangeFrom;
    std::int64_t drawFrom;
  };

  // ---- frame operations ----
  // The value axis with labels of `precision` decimals (0: short numbers).
  void DrawCoordinate(platform::ui::Canvas& canvas, std::int64_t precision);
  // Widens m_max/m_min by the visible values of `line` from bar `iFirst` on.
  void GetValueMaxMin(const Line* line, std::int64_t iFirst);
  // Draws the visible part of `line` from bar `iFirst`; segments with an end
  // outside the range are left out.
  void DrawLine(platform::ui::Canvas& canvas, const Line* line, std::int64_t iFirst, const QColor& color);
  // ---- resumed computing ----
  // The first bar Calculate() computes: 0, or the old last bar of an update.
  // A pass that starts at bar s resumes its kept state when computeFrom() > s
  // and otherwise runs whole (a whole run rewrites the same values).
  std::int64_t computeFrom() const { return m_from; }
  // The running state kept for a pass, slot `i` (floats keep their bits in a double).
  double& kept(std::size_t i) { return m_kept[i]; }
  // Several running values kept in the slots from `first` on, and read back.
  // Keeping is a call (made once per data change, before the last bar), so
  // that a compiler does not pack a loop's running values together on every
  // bar for the sake of one store of them all.
  template <class... Values>
  void keep(std::size_t first, Values... values) {
    keepSlots(first, static_cast<double>(values)...);
  }
  template <class... Values>
  void restore(std::size_t first, Values&... values) const {
    std::size_t slot = first;
    ((values = static_cast<Values>(m_kept[slot++])), ...);
  }
  // Called at the end of a Calculate() that ran every pass over every bar:
  // the next update may resume from the state kept.
  void completed() { m_resumable = true; }
  // `count` lines sized to the bars: each line's entries from computeFrom()
  // on are 0, the earlier ones stay. Memory is kept.
  void prepareLines(std::size_t count);
  // `count` lines sized to the bars, their entries kept (memory too): for
  // lines whose entries from computeFrom() on the passes write, each line's
  // leading bars set to 0 with zeroUpTo().
  void sizeLines(std::size_t count);
  // `count` empty lines (too few bars), memory kept.
  void emptyLines(std::size_t count);
  // One line (a painter's scratch line) sized as prepareLines() does.
  void prepareLine(Line& line) const;
  // A scratch line sized to the bars, its entries kept: for a line whose
  // every entry from computeFrom() on the pass writes.
  void sizeLine(Line& line) const { line.resize(bars().size()); }
  // The entries of `line` from computeFrom() up to bar `end` (excluded, and
  // at most the line's end) set to 0: the bars before its first value.
  void zeroUpTo(Line& line, std::int64_t end) const;
  // The entries of `source` from computeFrom() up to bar `end` (excluded)
  // copied into `destination` (a line of the same size).
  void copyUpTo(const Line& source, Line& destination, std::int64_t end) const;

  // Simple moving averages of the close over `n` bars into `data` (from
  // entry n - 1; earlier entries are left as they are), resumed from the sum
  // kept in slot `slot`.
  void AverageClose(std::int64_t n, Line& data, std::size_t slot);
  // Moving average over `n` of source[iStart .. iCount - 1] into destination,
  // from entry iStart + n - 1, resumed from the sum kept in slot `slot`.
  // Source and destination are different lines. Returns the first entry of
  // the average (iStart + n - 1), or iCount when there is none.
  std::int64_t Average(std::int64_t iStart, std::int64_t iCount, std::int64_t n, const Line* source,
                       Line* destination, std::size_t slot);
  // Exponential averages of the close with factors 2 / (n + 1), one per
  // period, each into its line from bar 0, in one pass over the closes (the
  // running values side by side in registers).
  template <std::size_t kLines>
  void GetEXPMA(const std::array<std::int64_t, kLines>& periods, const std::array<Line*, kLines>& lines) const {
    const Line& c = closes();
    for (const Line* line : lines)
      if (c.empty() || line->size() < c.size()) return;
    const float* close = c.data();
    std::array<float, kLines> factor{};
    std::array<float, kLines> value{};
    std::array<float*, kLines> out{};
    const auto from = static_cast<std::size_t>(m_from);
    for (std::size_t j = 0; j < kLines; ++j) {
      factor[j] = 2.0f / static_cast<float>(periods[j] + 1);
      out[j] = lines[j]->data();
      if (from == 0) out[j][0] = close[0];
      value[j] = out[j][from == 0 ? 0 : from - 1];
    }
    for (std::size_t i = std::max<std::size_t>(from, 1); i < c.size(); ++i) {
      const float ci = close[i];
      for (std::size_t j = 0; j < kLines; ++j) {
        value[j] = factor[j] * (ci - value[j]) + value[j];
        out[j][i] = value[j];
      }
    }
  }
  // The simple moving average of value(0 .. count - 1) over n into data,
  // from entry n - 1: one running sum in double, the entry leaving the
  // window taken off before the one entering it is added. The sum before
  // the last bar is kept in `keptSum`; it resumes there when `from` > n - 1.
  template <class Value>
  static void RunningMean(std::int64_t from, std::int64_t count, std::int64_t n, Line& data, double& keptSum,
                          Value value) {
    if (count == 0 || n < 1 || count < n || static_cast<std::int64_t>(data.size()) < count) return;
    float* out = data.data();
    runningMean(n - 1, from, count, n, keptSum, value, [out](std::int64_t i, float mean) { out[i] = mean; });
  }
  // The running mean's pass itself: for each bar i from `first` to
  // count - 1, the mean of value(i - n + 1 .. i) handed to take(i, mean).
  // The sum starts over value(first - n + 1 .. first - 1) and is kept in
  // `keptSum` before the last bar; it resumes there when `from` > first.
  // The caller checks that first - n + 1 >= 0 and first < count.
  template <class Value, class Take>
  [[gnu::always_inline]] static inline void runningMean(std::int64_t first, std::int64_t from, std::int64_t count,
                                                        std::int64_t n, double& keptSum, Value value, Take take) {
    const auto dn = static_cast<double>(n);
    double sum = 0;
    std::int64_t i = first;
    if (from > first) {
      sum = keptSum;
      i = from;
    } else {
      for (std::int64_t k = first - n + 1; k < first; ++k) sum += value(k);
      if (first == count - 1) keptSum = sum;
      sum += value(first);
      take(first, static_cast<float>(sum / dn));
      ++i;
    }
    stepsKeepingLast(
        i, count,
        [&](std::int64_t k) {
          sum -= value(k - n);
          sum += value(k);
          take(k, static_cast<float>(sum / dn));
        },
        [&] { keptSum = sum; });
  }
  // The oscillators' paint: m_max/m_min from the given bounds, each line's
  // visible values from its range start, the axis with `axisPrecision`, then
  // each line from its drawing start in its indicator colour.
  void PaintLines(platform::ui::Canvas& canvas, double initialMax, double initialMin, std::int64_t axisPrecision,
                  std::initializer_list<LineSpan> spans);

  // One price of every bar as a plain column (open, high, low or close),
  // brought up to the bars on first use after a data change (only the
  // changed bars are copied), so the loops read contiguous floats.
  const Line& column(float Quotation_KLineData::*price) const;
  // Brings the columns of several prices up to the bars in one pass over them.
  void takeColumns(std::initializer_list<float Quotation_KLineData::*> prices) const;
  const Line& opens() const { return column(&Quotation_KLineData::openPrice); }
  const Line& highs() const { return column(&Quotation_KLineData::highPrice); }
  const Line& lows() const { return column(&Quotation_KLineData::lowPrice); }
  const Line& closes() const { return column(&Quotation_KLineData::closePrice); }

  // ---- shared arithmetic of the drawing ----
  // Reads the colour scheme of this paint and, on first use, the font and
  // the height of its text.
  void beginDrawing(platform::ui::Canvas& canvas);
  const Bars& bars() const { return m_kData ? *m_kData : kNoBars; }
  std::int64_t barCount() const { return static_cast<std::int64_t>(bars().size()); }
  const Line* line(std::size_t i) const { return i < m_data.size() ? &m_data[i] : nullptr; }
  // v when `keep`, else +0: a mask, not a branch, for choices that are coin
  // tosses on a random walk (a rise or a fall).
  static float keptIf(float v, bool keep) {
    return std::bit_cast<float>(std::bit_cast<std::uint32_t>(v) & (0u - static_cast<std::uint32_t>(keep)));
  }
  // Truncation toward zero of a coordinate, after clamping it to a sane
  // range (NaN gives 0), so no odd value reaches an integer conversion.
  static std::int64_t Trunc(double v);
  // Points per value unit of the area, single precision.
  float valueUnit() const;
  // The value position y(v) of the area for `unit`.
  double valueY(double v, float unit) const;
  // Centre x of bar k in single precision.
  float barX(std::int64_t k) const;
  // The window's first and last visible bar from `first` on, within `size`
  // entries; false when none is visible.
  bool visibleSpan(std::int64_t first, std::size_t size, std::int64_t& k0, std::int64_t& k1) const;
  // The area has room below the title strip.
  bool hasValueArea() const { return m_rc.height() - static_cast<double>(m_iTextH) > 0; }
  // Half width of a candle body or tick at the window's ratio.
  std::int64_t halfBarWidth() const;
  // Title "name(p0,p1,...)".
  static std::string titleWithParams(const std::string& name, const std::vector<std::int64_t>& params);
  // Line names "<prefix><n>", one per number.
  static std::vector<std::string> prefixedNames(const std::string& prefix, const std::vector<std::int64_t>& numbers);

  static inline const Bars kNoBars{};

  std::string m_strIndicatorName;
  QRectF m_rc;
  BarList m_kData;
  std::shared_ptr<Quotation_IndicatorPos> m_pos;
  double m_max = 0;
  double m_min = 0;
  std::int64_t m_iTextH = 0;
  std::vector<Line> m_data;
  std::vector<std::string> m_strParamName;
  std::int64_t m_iPrecision = 0;
  QFont m_font;  // every text of the painter; the colour is chosen per text
  std::int64_t fontHeight = 0;
  bool m_fontReady = false;  // m_font and fontHeight are set
  std::vector<std::int64_t> m_iParam;
  // The colour scheme of this paint, read from the store at the start of
  // every Paint(), DrawTitle() and DrawCursor(), so a change of style shows
  // at the next paint.
  std::shared_ptr<const Quotation_RHColor> m_scheme;

 private:
  // Takes the bars and computes from `from`.
  void compute(BarList list, std::int64_t from, std::size_t unchanged);

  // Price columns of the current bars, by the price they hold, each with the
  // number of its leading entries that hold the bars' prices.
  struct Column {
    float Quotation_KLineData::*price;
    Line values;
    std::size_t valid;
  };
  Column& columnEntry(float Quotation_KLineData::*price) const;
  mutable std::vector<Column> m_columns;
  template <class... Doubles>
  [[gnu::noinline]] void keepSlots(std::size_t first, Doubles... values) {
    ((m_kept[first++] = values), ...);
  }

  std::int64_t m_from = 0;
  bool m_resumable = false;  // the last Calculate() ran completely
  std::array<double, 8> m_kept{};
};
