/*
 * Turns a balance result into text, singling out the bankAccount label for describeRecord.
 */
#include "QV_Bank/Records/QV_BankRecords.h"

#include "HttpTrade/Record/RecordDescription.h"

std::string Bank_BalanceQueryResponseResultVO::description() const {
  return velk::describeRecord(*this, [](std::string_view label) { return label == "bankAccount"; });
}
