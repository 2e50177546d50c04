/*
 * Stores member and market records in keyed archives and makes trade references whose texts are
 * all present. Each archived class has one table pairing archive keys with member pointers, and
 * the same table drives both writing and reading, so the two directions cannot disagree on a key.
 */
#include "HttpTrade/Shared/SharedRecords.h"

#include <utility>

namespace {

// The member pointer is tied to Record, so a table cannot name another class's field.
template <class Record>
using KeyTable = std::pair<const char*, SharedText Record::*>;

// Archive keys in field order.
constexpr KeyTable<AllMemberInfoVO> kMemberKeys[] = {
    {"keymemberID", &AllMemberInfoVO::memberID},
    {"keyname", &AllMemberInfoVO::name},
    {"keylogo", &AllMemberInfoVO::logo},
    {"keystatus", &AllMemberInfoVO::status},
    {"keysort", &AllMemberInfoVO::sort},
    {"keyisShow", &AllMemberInfoVO::isShow},
    {"keymarketIDs", &AllMemberInfoVO::marketIDs},
    {"keymemeberLongName", &AllMemberInfoVO::memeberLongName},
    {"keyshortName", &AllMemberInfoVO::shortName},
    {"keybarcodeUrl", &AllMemberInfoVO::barcodeUrl},
    {"keypublicityPicture", &AllMemberInfoVO::publicityPicture},
};

// Capitalisation varies between keys ("keyLogo" here, "keylogo" for members) and is part of the
// stored form; respelling a key would lose that text from existing archives.
constexpr KeyTable<MarketVO> kMarketKeys[] = {
    {"keyMarketID", &MarketVO::marketID},
    {"keyMarketName", &MarketVO::marketName},
    {"keyLogo", &MarketVO::logo},
    {"keyMarketURL", &MarketVO::marketURL},
    {"keyAddUserURL", &MarketVO::addUserURL},
    {"keyStatus", &MarketVO::status},
    {"keySort", &MarketVO::sort},
    {"keyhqi", &MarketVO::hqi},
    {"keyisShow", &MarketVO::isShow},
};

// An absent text is not stored, so it reads back absent.
template <class Record, std::size_t N>
void encodeTexts(const Record& record, const KeyTable<Record> (&keys)[N], platform::KeyedArchiver& coder) {
  for (const auto& [key, member] : keys) coder.encodeString(key, record.*member);
}

template <class Record, std::size_t N>
void decodeTexts(Record& record, const KeyTable<Record> (&keys)[N], const platform::KeyedUnarchiver& coder) {
  // Every listed field is assigned, so a text the record held before decoding does not survive.
  for (const auto& [key, member] : keys) record.*member = coder.decodeString(key);
}

}  // namespace

void AllMemberInfoVO::encodeWithCoder(platform::KeyedArchiver& coder) const { encodeTexts(*this, kMemberKeys, coder); }
void AllMemberInfoVO::initWithCoder(platform::KeyedUnarchiver& coder) { decodeTexts(*this, kMemberKeys, coder); }

void MarketVO::encodeWithCoder(platform::KeyedArchiver& coder) const { encodeTexts(*this, kMarketKeys, coder); }
void MarketVO::initWithCoder(platform::KeyedUnarchiver& coder) { decodeTexts(*this, kMarketKeys, coder); }

VELK_REGISTER_ARCHIVABLE(AllMemberInfoVO);
VELK_REGISTER_ARCHIVABLE(MarketVO);

// Works on a copy and leaves the source untouched: an absent marketID becomes "" while a present
// "12" stays. A text member added to TradeVO must join this list to keep that promise.
TradeVO TradeVO::copy() const {
  TradeVO out = *this;
  for (SharedText* text : {&out.tradeModeID, &out.marketID, &out.commodityID})
    if (!*text) text->emplace();
  return out;
}
