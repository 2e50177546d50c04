/*
 * Gives the feed tests frames whose bytes are spelled out field by field, so they can be compared
 * with code that encodes or decodes the same layout. Numbers and text go through the chainable
 * Wire; the sample helpers extend a Wire with levels, rows or bills, and sampleFrames joins the
 * results into labelled frames. Nothing here checks structure: the order of the calls is the
 * layout, and a list's count has to be written before its items and match them.
 */
#pragma once

// Builds wire bytes by hand, big-endian, independent of the writers under
// test, and turns hex text into bytes.
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace feedtest {

// The append methods return the same object, so a chain runs left to right: Wire().u8(9).str("1")
// holds 09 00 01 31.
class Wire {
 public:
  Wire& u8(unsigned value) { return put(value, 1); }
  // The cast to unsigned keeps the two's complement bits and put drops those above the width, so
  // -1 becomes FF FF here and FF FF FF FF from i32.
  Wire& i16(std::int64_t value) { return put(static_cast<std::uint64_t>(value), 2); }
  Wire& i32(std::int64_t value) { return put(static_cast<std::uint64_t>(value), 4); }
  Wire& i64(std::int64_t value) { return put(static_cast<std::uint64_t>(value), 8); }
  // bit_cast copies the bit pattern instead of converting the number: 1.5f is 0x3FC00000 and goes
  // out as 3F C0 00 00.
  Wire& f32(float value) { return put(std::bit_cast<std::uint32_t>(value), 4); }
  Wire& f64(double value) { return put(std::bit_cast<std::uint64_t>(value), 8); }
  // The two-byte length counts bytes, not characters: "AG" becomes 00 02 41 47 and an empty text
  // is just 00 00. A text has to stay within 65535 bytes for the prefix to describe it.
  Wire& str(std::string_view text) {
    i16(static_cast<std::int64_t>(text.size()));
    bytes_.append(text);
    return *this;
  }
  // No length goes in front, so this suits bytes that are already encoded.
  Wire& raw(std::string_view more) {
    bytes_.append(more);
    return *this;
  }
  const std::string& bytes() const { return bytes_; }
  // Implicit on purpose of use: sampleFrames puts Wire chains directly where its pairs need a
  // std::string.
  operator std::string() const { return bytes_; }

 private:
  Wire& put(std::uint64_t value, int width) {
    // For 0x1234 at width 2, i = 1 pushes 12 and i = 0 pushes 34. The index has to be signed,
    // since the loop ends at -1.
    for (int i = width - 1; i >= 0; --i) bytes_.push_back(static_cast<char>(value >> (8 * i)));
    return *this;
  }
  std::string bytes_;
};

// "04 00 01 31" -> bytes; blanks are ignored.
inline std::string fromHex(std::string_view hex) {
  std::string out;
  // Holds the first digit of a pair until the second arrives; -1 means no digit is waiting.
  int high = -1;
  for (char c : hex) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else continue;
    if (high < 0) {
      high = digit;
    } else {
      // For "31" the waiting 3 and the new 1 give 3 * 16 + 1 = 49, the byte 0x31.
      out.push_back(static_cast<char>(high * 16 + digit));
      high = -1;
    }
  }
  // A digit still waiting here has no partner and is left out, so "04 0" gives one byte.
  return out;
}

inline std::string toHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // Reading as unsigned char keeps bytes from 0x80 up positive; a negative value would index
  // outside kDigits.
  for (unsigned char b : bytes) {
    if (!out.empty()) out.push_back(' ');
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

// ---- sample answers ------------------------------------------------------------

inline Wire levels(Wire w, int count) {
  // Five levels run from 9, 100, 11, 200 to 5, 500, 15, 1000, so a swapped side or a skipped level
  // changes the values read.
  w.i32(count);
  for (int i = 1; i <= count; ++i)
    w.f32(10.0f - static_cast<float>(i)).i32(100 * i).f32(10.0f + static_cast<float>(i)).i32(200 * i);
  return w;
}

// Leaves the frame open: sampleFrames still adds the levels and a closing text. The fractions used
// are exact in binary, and 1LL << 40 does not fit in 32 bits, so a total read too narrowly shows
// up.
inline Wire quoteHead() {
  return Wire()
      .u8(4)
      .str("1")
      .str("AG")
      .i32(20240105)
      .i32(93015)
      .f32(1.5f)    // close
      .f32(2.5f)    // open
      .f32(3.5f)    // high
      .f32(0.5f)    // low
      .f32(2.0f)    // cur
      .i64(1LL << 40)  // totalAmount
      .f64(12345.75)   // totalMoney
      .i32(7)          // curAmount
      .f32(0.25f)      // consignRate
      .f32(0.75f)      // amountRate
      .f32(1.75f)      // balancePrice
      .i32(900)        // reserveCount
      .f32(1.25f)      // yesterBalancePrice
      .i32(-3)         // reserveChange
      .i32(40)         // inAmount
      .i32(60);        // outAmount
}

// Takes and returns the Wire by value, so calls nest and the innermost row comes first. The 64-bit
// amounts start at 5000000000, above the 32-bit range.
inline Wire sortRow(Wire w, std::string_view id) {
  return w.str("1")
      .str(id)
      .f32(1.0f)         // yesterBalance
      .f32(2.0f)         // close
      .f32(3.0f)         // open
      .f32(4.0f)         // high
      .f32(0.5f)         // low
      .f32(3.5f)         // cur
      .i64(5000000000)   // totalAmount
      .f64(99.5)         // totalMoney
      .i64(6000000000)   // curAmount
      .f32(0.1f)         // consign
      .f32(0.2f)         // amountRate
      .f32(3.25f)        // balance
      .i64(7000000000)   // reserve
      .i64(8000000000)   // buyAmount
      .i64(9000000000)   // sellAmount
      .f32(3.4f)         // buyPrice
      .f32(3.6f)         // sellPrice
      .str("m");
}

inline Wire bill(Wire w, std::int64_t num, std::string_view text) {
  return w.i32(20240105)
      .i32(93001)
      .i64(num)
      .i32(321)     // reserve
      .f32(9.5f)    // buy
      .f32(9.75f)   // cur
      .f32(10.0f)   // sell
      .i64(1LL << 33)
      .f64(4.5e9)
      .i32(11)      // open
      .i32(12)      // close
      .f32(9.6f)    // balance
      .str(text);
}

// returnNum has to equal the number of sortRow calls wrapped around this header; the "sort" sample
// passes 2 and adds two rows.
inline Wire sortHeader(std::int64_t returnNum) {
  return Wire().u8(26).str("1").i32(-1).u8(9).u8(3).u8(1).i32(1).i32(20).i32(150).i32(returnNum);
}

// One whole frame of every answer type, every list with items.
inline std::vector<std::pair<std::string, std::string>> sampleFrames() {
  // The first byte of a frame is its type number, and the label only names the sample. In
  // "commodities" the first item carries inner lists of two and the second lists of one, so a
  // misread inner count shifts the fields after it.
  return {
      {"heartbeat", Wire().u8(0)},
      {"markets", Wire().u8(1).i32(2).str("1").str("现货").i32(3).i32(120).str("2").str("B").i32(1).i32(7).i32(30)},
      {"commodities", Wire().u8(3).i32(20240105).i32(80000).i32(2)
                          .str("AG").str("1").f32(15.0f).str("白银").i32(0).str("I1").str("R1")
                          .i32(2).str("BY").str("baiyin").i32(2).i32(1).i32(2).f32(0.01f)
                          .str("CU").str("1").f32(5.0f).str("铜").i32(0).str("I2").str("R2")
                          .i32(1).str("T").i32(1).i32(1).f32(0.5f)},
      {"sections", Wire().u8(8).str("1").i32(2).i32(1).i32(20240104).i32(2100).i32(20240105).i32(230)
                       .i32(20240105).i32(1).i32(2).i32(20240105).i32(900).i32(20240105).i32(1130)
                       .i32(20240105).i32(1)},
      {"date and time", Wire().u8(9).str("1").i32(20240105).i32(93005)},
      {"interval", Wire().u8(12).i32(30)},
      {"clear", Wire().u8(14).str("2")},
      {"industries", Wire().u8(15).i32(2).str("I1").str("金属").str("I2").str("能源")},
      {"regions", Wire().u8(16).i32(1).str("R1").str("华东")},
      {"server name", Wire().u8(22).str("行情一")},
      {"quote", levels(quoteHead(), 5).str("x")},
      {"my commodities", Wire().u8(19).i32(2)
                             .str("1").str("AG").f32(1).f32(2).f32(3).f32(4).f32(0.5f).f32(3.5f).i64(5)
                             .f64(99.5).i32(6).f32(0.1f).f32(0.2f).f32(3.25f).i32(7).i32(8).i32(9)
                             .f32(3.4f).f32(3.6f).str("m")
                             .str("1").str("CU").f32(1).f32(2).f32(3).f32(4).f32(0.5f).f32(3.5f).i64(5)
                             .f64(99.5).i32(6).f32(0.1f).f32(0.2f).f32(3.25f).i32(7).i32(8).i32(9)
                             .f32(3.4f).f32(3.6f).str("")},
      {"sort", sortRow(sortRow(sortHeader(2), "AG"), "CU").f64(1e9).i64(5).i64(6).i32(20240105).i32(93000)},
      {"rankings", Wire().u8(27).i32(2).i32(10).i32(2).str("1").str("AG").str("白银").f32(5.5f).u8(0)
                       .f32(0.03f).str("1").str("CU").str("铜").f32(6.5f).u8(1).f32(-0.02f)},
      {"minute line", Wire().u8(6).str("1").str("AG").i32(2).i32(20240105).i32(93100).f32(5.25f)
                          .i64(1000).f32(5.125f).i32(77).i32(20240105).i32(93200).f32(5.5f).i64(1100)
                          .f32(5.0f).i32(78)},
      {"bills", bill(bill(Wire().u8(7).str("1").str("AG").u8(0).i64(-1).i64(18).i32(2), 1, "a"), 2, "")
                    .str("end")},
      {"K-line", Wire().u8(21).str("1").str("AG").i16(-1).i32(0).i32(2)
                     .i64(20240104).f32(12.5f).f32(11).f32(11.5f).f32(12).i64(4321).f64(8765.5).f32(11.75f).i64(5)
                     .i64(20240105).f32(13).f32(12).f32(12.5f).f32(12.25f).i64(1234).f64(5678.5).f32(12.5f).i64(6)},
  };
}

}  // namespace feedtest
