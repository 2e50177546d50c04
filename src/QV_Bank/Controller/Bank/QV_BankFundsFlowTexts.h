#pragma once

// What a row of the funds flow shows of one transfer: the bank's name from
// the names stored for the market, the texts of its type and state codes
// (read as leading integers; a code outside its list shows nothing), the
// amount and numbers as received, and the note, which shows the text of the
// first of "market_in", "market_out", "bank_out", "bank_in" it contains, or
// else itself.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "QV_Bank/Records/QV_BankRecords.h"
#include "QV_TradeKit/Tools/TradeKit_OptionLists.h"

struct QV_BankFundsFlowRow {
  std::string bankName;
  std::string type;
  std::string status;
  std::string money;
  std::string recordNumber;
  std::string marketNumber;
  std::string date;
  std::string note;
};

class QV_BankFundsFlowTexts {
 public:
  // The four note words, in the order they are tested, with their texts.
  using NoteTexts = std::array<std::pair<std::string, std::string>, 4>;

  QV_BankFundsFlowTexts(std::map<std::string, std::string> bankNames, const TradeKit_SelectItems& types,
                        const TradeKit_SelectItems& states, NoteTexts notes);
  // From the names stored for `marketID`, the module's lists and its texts.
  static QV_BankFundsFlowTexts forMarket(const std::string& marketID);

  QV_BankFundsFlowRow rowOf(const FundsRecord& record) const;
  std::string noteText(const velk::Text& note) const;

 private:
  // The texts of a list's codes, indexed by code (the lists' codes are small).
  using CodeTexts = std::vector<std::string>;
  static CodeTexts codeTexts(const TradeKit_SelectItems& items);
  static const std::string& codeText(const CodeTexts& texts, const velk::Text& code);

  std::unordered_map<std::string, std::string> bankNames_;
  CodeTexts types_;
  CodeTexts states_;
  NoteTexts notes_;
};
