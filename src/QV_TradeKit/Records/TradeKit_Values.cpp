#include "QV_TradeKit/Records/TradeKit_Values.h"

#include "platform/foundation/NumberText.h"

double TradeKit_doubleOf(const velk::Text& text) { return platform::numtext::doubleValue(text.value_or("")); }

std::int64_t TradeKit_int64Of(const velk::Text& text) {
  return platform::numtext::longLongValue(text.value_or(""));
}

std::int32_t TradeKit_int32Of(const velk::Text& text) { return platform::numtext::intValue(text.value_or("")); }

std::int16_t TradeKit_int16Of(const velk::Text& text) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(TradeKit_int32Of(text))));
}

bool TradeKit_isOne(const velk::Text& text) { return TradeKit_int32Of(text) == 1; }

std::string TradeKit_decimal(std::int64_t value) { return platform::numtext::integerText(value); }
