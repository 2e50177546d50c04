#pragma once

#include <cstdint>
#include <string>

#include "HttpTrade/Record/ResponseVO.h"
#include "HttpTrade/Record/VelkRecord.h"

// Typed readings of a trading record's text fields. Every wire value is
// text; a typed getter converts it at each call, nothing is cached. The
// leading number of the text is read in the C locale (blanks, sign, digits,
// a fraction for doubles); an unset field or text without a leading number
// reads as 0.

double TradeKit_doubleOf(const velk::Text& text);
std::int64_t TradeKit_int64Of(const velk::Text& text);
std::int32_t TradeKit_int32Of(const velk::Text& text);
// The 32-bit value cut to its low 16 bits: "65537" reads as 1.
std::int16_t TradeKit_int16Of(const velk::Text& text);
// A flag field: true when the text reads as the integer 1.
bool TradeKit_isOne(const velk::Text& text);
// A 64-bit value as decimal text ("%lld"), as requests carry numbers.
std::string TradeKit_decimal(std::int64_t value);
// Two number fields (an order or trade number) compared as 64-bit integers:
// 1 when `a` is the greater, -1 when the smaller, 0 when equal.
int TradeKit_compareNumbers(const velk::Text& a, const velk::Text& b);

// A RESULT record of a reply that carries rows: RETCODE, MESSAGE, TTLREC,
// then the given fields; `totolRecord()` reads TTLREC.
#define TRADEKIT_LIST_RESULT_RECORD(Class, ...)                                       \
  VELK_RESULT_RECORD(Class, (TTLREC) __VA_OPT__(, ) __VA_ARGS__)                      \
  std::int64_t totolRecord() const { return TradeKit_int64Of(TTLREC); }
