/*
 * Gives market rows their filled copy and keyed archiving, masks the trader logon strings, and
 * decides which market and server replies count as answered.
 */
#include "QV_FrameWork/Records/OrvaneMarketRecords.h"

#include "QV_FrameWork/Records/OrvaneRecordFamily.h"

Orvane_MarketResponseRecVO Orvane_MarketResponseRecVO::copy() const {
  Orvane_MarketResponseRecVO out = *this;
  // Walking the field table lets a text field added to the record be filled without a change here.
  // HQI and ISSHOW are skipped, so absent stays distinct from empty for them.
  for (const velk::FieldInfo& field : staticFieldTable().fields) {
    if (field.kind != velk::FieldKind::Text || field.tag == "HQI" || field.tag == "ISSHOW") continue;
    velk::Text& value = field.text(out);
    if (!value) value.emplace();
  }
  return out;
}

std::string Orvane_MarketResponseRecVO::archiveClassName() const { return "Orvane_MarketResponseRecVO"; }

// Encoding and decoding both go through the ResponseVO helpers and must stay a pair, or archived
// rows would not read back.
void Orvane_MarketResponseRecVO::encodeWithCoder(platform::KeyedArchiver& coder) const {
  ResponseVO::encodeWithCoder(coder, *this);
}

void Orvane_MarketResponseRecVO::initWithCoder(platform::KeyedUnarchiver& coder) {
  ResponseVO::initWithCoder(coder, *this);
}

VELK_REGISTER_ARCHIVABLE(Orvane_MarketResponseRecVO);

std::string Orvane_GetEncryptStrResponseResultVO::description() const {
  return orvane::describeHiding(*this, {"ENCRYPTION", "VALIDATEENCRYPT"});
}

namespace orvane {

// A positive code such as 5 fails this rule and the next, yet passes the non-negative ones below.
bool succeeded(const Orvane_GetFileServerResponseVO& reply) { return isZeroCode(reply); }
bool succeeded(const Orvane_QuotationServerInfoResponseVO& reply) { return isZeroCode(reply); }
bool succeeded(const Orvane_ZGetTradeModelInfosResponseVO& reply) { return isNonNegativeCode(reply); }
bool succeeded(const Orvane_ZTradeServerInfoResponseVO& reply) { return isNonNegativeCode(reply); }
bool succeeded(const Orvane_MarketResponseVO& reply) { return isNonNegativeCode(reply); }
bool succeeded(const Orvane_MarketLogonInfoResponseVO& reply) { return isNonNegativeCode(reply); }
bool succeeded(const Orvane_GetEncryptStrResponseVO& reply) { return isNonNegativeCode(reply); }

}  // namespace orvane
