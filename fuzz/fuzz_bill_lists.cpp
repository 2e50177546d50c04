// The bill texts the issue server sends as lists: a bill's control codes
// (STATUS), a sector's free label numbers (LABELLED), split at ","; and the
// label sectors built from MIN, MAX and CUT_NUMBER. Input: three lines for
// MIN, MAX and CUT_NUMBER, then the list text.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "QV_Issue/Controller/Issue_BillList.h"
#include "QV_Issue/Records/Issue_DeliveryRecords.h"

namespace {

std::string_view fuzzBillLine(std::string_view& rest) {
  const std::size_t end = rest.find('\n');
  const std::string_view line = rest.substr(0, end);
  rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  return line;
}

// A sector runs forwards, and its text is one a request takes and gives back
// its numbers.
void checkSector(const Issue_LabelSector& sector) {
  if (sector.first > sector.last) std::abort();
  const std::string text = sector.text();
  Issue_GetLabelledRequestVO request;
  if (!request.setRange(text)) std::abort();
  std::int64_t first = 0;
  std::int64_t last = 0;
  const std::string& start = *request.startNumber;
  const std::string& end = *request.endNumber;
  if (std::from_chars(start.data(), start.data() + start.size(), first).ptr != start.data() + start.size() ||
      std::from_chars(end.data(), end.data() + end.size(), last).ptr != end.data() + end.size() ||
      first != sector.first || last != sector.last)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  Issue_GetIntervalNumberResultVO interval;
  interval.MIN = std::string(fuzzBillLine(rest));
  interval.MAX = std::string(fuzzBillLine(rest));
  interval.CUT_NUMBER = std::string(fuzzBillLine(rest));
  const Issue_LabelSectors sectors = interval.sectors();
  if (sectors.size() > Issue_GetIntervalNumberResultVO::kMaxRanges) std::abort();
  if (!sectors.empty()) {
    // From MIN, each sector starting where the one before ended, up to MAX
    // unless the cap left sectors out. Some sectors (the first, the last and
    // about 30 between) are checked: the client works each out alike.
    if (sectors[0].first != interval.minNumber()) std::abort();
    const Issue_LabelSector last = sectors[sectors.size() - 1];
    if ((sectors.leftOut() == 0) != (last.last == interval.maxNumber())) std::abort();
    const std::size_t stride = sectors.size() / 32 + 1;
    for (std::size_t i = 0; i < sectors.size(); i += stride) {
      checkSector(sectors[i]);
      if (i > 0 && sectors[i].first != sectors[i - 1].last) std::abort();
    }
    checkSector(last);
  }

  Issue_BillControlStatusResultVO controls;
  controls.status = std::string(rest);
  const auto codes = Issue_billControlCodes("4", 1, controls.controlCodes());
  Issue_GetLabelledResultVO labels;
  labels.labelled = std::string(rest);
  for (const std::string& number : labels.numbers())
    if (number.empty() || number.find(',') != std::string::npos) std::abort();
  (void)codes;
  return 0;
}
