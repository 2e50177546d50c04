/*
 * Formats a time point by a Qt pattern and parses strings of 12 or 14 digits back into one, taking
 * the fields as they stand with no time zone shift.
 */
#include "QV_Quotation/Tools/Quotation_DateTools.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <charconv>

namespace {

bool readField(std::string_view text, std::size_t at, std::size_t width, int& out) {
  const char* first = text.data() + at;
  const char* last = first + width;
  const auto [end, ec] = std::from_chars(first, last, out);
  // The whole width must be consumed. from_chars would accept a minus sign, which is why
  // ParseDigits checks for digits first; its length check keeps the reads in bounds.
  return ec == std::errc() && end == last;
}

}  // namespace

std::string Quotation_DateTools::FormatDate(Date date, std::string_view pattern) {
  using namespace std::chrono;
  // floor rounds down before 1970 too, so the time of day is never negative.
  const auto day = floor<days>(date);
  const year_month_day ymd{day};
  const hh_mm_ss<seconds> tod{date - day};
  // Qt's pattern letters match the ones used here; the fields are formatted
  // as given (UTC keeps Qt from shifting them).
  const QDateTime dt(QDate(int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day()))),
                     QTime(int(tod.hours().count()), int(tod.minutes().count()), int(tod.seconds().count())),
                     QTimeZone::utc());
  // The C locale keeps month and day names independent of the device's language.
  return QLocale::c().toString(dt, QString::fromUtf8(pattern.data(), qsizetype(pattern.size()))).toStdString();
}

std::optional<Quotation_DateTools::Date> Quotation_DateTools::ParseDigits(std::string_view digits) {
  using namespace std::chrono;
  if (digits.size() != 14 && digits.size() != 12) return std::nullopt;
  for (char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (!readField(digits, 0, 4, y) || !readField(digits, 4, 2, mo) || !readField(digits, 6, 2, d) ||
      !readField(digits, 8, 2, h) || !readField(digits, 10, 2, mi))
    return std::nullopt;
  if (digits.size() == 14 && !readField(digits, 12, 2, s)) return std::nullopt;
  const year_month_day ymd{year{y}, month{unsigned(mo)}, day{unsigned(d)}};
  // Refuses dates that do not exist, such as 20230229, and also 24:00.
  if (!ymd.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
  return local_days{ymd} + hours{h} + minutes{mi} + seconds{s};
}
