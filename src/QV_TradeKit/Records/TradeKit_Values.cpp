/*
 * Turns a record's text fields into numbers at the moment of asking, and an integer back into
 * text. A small helper first makes an unset field empty text. The 16-bit reading and the flag test
 * build on the 32-bit reading, and the comparison on the 64-bit one.
 */
#include "QV_TradeKit/Records/TradeKit_Values.h"

#include "platform/foundation/NumberText.h"

namespace {

// The field's text, read in place; an unset field reads as empty text.
std::string_view tradeKitValueText(const velk::Text& text) { return text ? std::string_view(*text) : std::string_view(); }

}  // namespace

double TradeKit_doubleOf(const velk::Text& text) { return platform::numtext::doubleValue(tradeKitValueText(text)); }

std::int64_t TradeKit_int64Of(const velk::Text& text) {
  return platform::numtext::longLongValue(tradeKitValueText(text));
}

std::int32_t TradeKit_int32Of(const velk::Text& text) { return platform::numtext::intValue(tradeKitValueText(text)); }

std::int16_t TradeKit_int16Of(const velk::Text& text) {
  // The cut goes through unsigned types so that it works on the bit pattern: "65535" reads as -1,
  // and "-1" stays -1.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(TradeKit_int32Of(text))));
}

bool TradeKit_isOne(const velk::Text& text) { return TradeKit_int32Of(text) == 1; }

std::string TradeKit_decimal(std::int64_t value) { return platform::numtext::integerText(value); }

int TradeKit_compareNumbers(const velk::Text& a, const velk::Text& b) {
  const std::int64_t left = TradeKit_int64Of(a);
  const std::int64_t right = TradeKit_int64Of(b);
  // Compared rather than subtracted, as the difference of two 64-bit values can overflow. An unset
  // field counts as 0, so it equals "0".
  return left > right ? 1 : (left < right ? -1 : 0);
}
