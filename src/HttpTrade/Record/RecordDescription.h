#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "HttpTrade/Record/VelkRecord.h"

namespace velk {

// VelkRecord::description() with the text fields whose accessor `hidden`
// names shown as "***" too (personal data a record's class keeps out of logs).
std::string describeRecord(const VelkRecord& record, const std::function<bool(std::string_view)>& hidden);

}  // namespace velk
