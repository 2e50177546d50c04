// The bill texts the issue server sends as lists: a bill's control codes
// (STATUS), a sector's free label numbers (LABELLED), split at ","; and the
// label sectors built from MIN, MAX and CUT_NUMBER. Input: three lines for
// MIN, MAX and CUT_NUMBER, then the list text.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  Issue_GetIntervalNumberResultVO interval;
  interval.MIN = std::string(fuzzBillLine(rest));
  interval.MAX = std::string(fuzzBillLine(rest));
  interval.CUT_NUMBER = std::string(fuzzBillLine(rest));
  std::uint64_t leftOut = 0;
  const auto sectors = interval.ranges(&leftOut);
  if (sectors.size() > Issue_GetIntervalNumberResultVO::kMaxRanges) std::abort();
  for (const std::string& sector : sectors) {
    Issue_GetLabelledRequestVO request;
    if (!request.setRange(sector)) std::abort();  // every sector is one the request takes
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
