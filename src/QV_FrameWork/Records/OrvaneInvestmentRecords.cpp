#include "QV_FrameWork/Records/OrvaneInvestmentRecords.h"

#include <cstdio>

#include "QV_FrameWork/Records/OrvaneRecordFamily.h"

namespace {

// The platform's default form "<Class: 0x...>": these results are not logged
// field by field.
std::string defaultDescription(const velk::VelkRecord& record) {
  char address[2 + 2 * sizeof(void*) + 1];
  std::snprintf(address, sizeof address, "%p", static_cast<const void*>(&record));
  return std::string("<") + record.className() + ": " + address + ">";
}

}  // namespace

// Defined here, these anchor each row's vtable in this file, so the
// registration below is linked in wherever a row is used.
#define ARCHIVE_BY_TAGS(Class)                                                                                     \
  std::string Class::archiveClassName() const { return #Class; }                                                   \
  void Class::encodeWithCoder(platform::KeyedArchiver& coder) const { ResponseVO::encodeWithCoder(coder, *this); } \
  void Class::initWithCoder(platform::KeyedUnarchiver& coder) { ResponseVO::initWithCoder(coder, *this); }         \
  VELK_REGISTER_ARCHIVABLE(Class)

ARCHIVE_BY_TAGS(Orvane_InvestResponseRecVO);
ARCHIVE_BY_TAGS(Orvane_ChartsIssueResponseRecVO);
ARCHIVE_BY_TAGS(Orvane_ChartsTimebargainResponseRecVO);

std::string Orvane_InvestResponseVOResultVO::description() const { return defaultDescription(*this); }
std::string Orvane_ChartsIssueResponseVOResultVO::description() const { return defaultDescription(*this); }
std::string Orvane_ChartsTimebargainResponseVOResultVO::description() const { return defaultDescription(*this); }

bool Orvane_InvestResponseVO::isSuccess() const { return orvane::isZeroCode(*this); }
bool Orvane_ChartsIssueResponseVO::isSuccess() const { return orvane::isZeroCode(*this); }
bool Orvane_ChartsTimebargainResponseVO::isSuccess() const { return orvane::isZeroCode(*this); }
bool Orvane_GethyperchannelResponseVO::isSuccess() const { return orvane::isNonNegativeCode(*this); }
bool Orvane_ZMyAssetsResponseVO::isSuccess() const { return orvane::isNonNegativeCode(*this); }
