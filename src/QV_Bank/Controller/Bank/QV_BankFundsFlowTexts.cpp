/*
 * Turns a transfer record into the texts of one row. The constructor converts the type and state
 * lists once into vectors indexed by code, so rowOf needs only an index check and a bank name
 * lookup for each record. forMarket gathers the names, lists and note texts for a market; after
 * that the object is only read.
 */
#include "QV_Bank/Controller/Bank/QV_BankFundsFlowTexts.h"

#include "QV_Bank/Tools/QV_BankSelectItemsUtil.h"
#include "platform/foundation/NumberText.h"

namespace {

// Codes past this are in no list of the module.
constexpr std::int64_t kBankFlowMaxCode = 64;

}  // namespace

QV_BankFundsFlowTexts::QV_BankFundsFlowTexts(std::map<std::string, std::string> bankNames,
                                             const TradeKit_SelectItems& types, const TradeKit_SelectItems& states,
                                             NoteTexts notes)
    : bankNames_(bankNames.begin(), bankNames.end()),
      types_(codeTexts(types)),
      states_(codeTexts(states)),
      notes_(std::move(notes)) {}

QV_BankFundsFlowTexts QV_BankFundsFlowTexts::forMarket(const std::string& marketID) {
  auto& lists = QV_BankSelectItemsUtil::lists();
  // The order of the four notes matters, since noteText stops at the first word it finds.
  return QV_BankFundsFlowTexts(QV_BankSelectItemsUtil::getAllBanksWithkey(marketID),
                               QV_BankSelectItemsUtil::getTransferType(), QV_BankSelectItemsUtil::getTransferStatus(),
                               {{{"market_in", lists.text("QV_Bank_market_in")},
                                 {"market_out", lists.text("QV_Bank_market_out")},
                                 {"bank_out", lists.text("QV_Bank_bank_out")},
                                 {"bank_in", lists.text("QV_Bank_bank_in")}}});
}

// Skips keys that are not integers or lie outside 0 to 63, which also bounds the vector. Keys 1,
// 3, 1 give four slots: 0 and 2 stay empty and the second 1 is ignored.
QV_BankFundsFlowTexts::CodeTexts QV_BankFundsFlowTexts::codeTexts(const TradeKit_SelectItems& items) {
  CodeTexts texts;
  // The first item of a code names it, as a lookup in the list would.
  std::vector<bool> named;
  for (const auto& item : items) {
    const auto* key = std::get_if<std::int64_t>(&item.key);
    if (!key || *key < 0 || *key >= kBankFlowMaxCode) continue;
    const auto index = std::size_t(*key);
    if (index >= texts.size()) {
      texts.resize(index + 1);
      named.resize(index + 1);
    }
    // Kept apart from the texts because a first item with an empty text still claims its code.
    if (named[index]) continue;
    named[index] = true;
    texts[index] = item.displayText;
  }
  return texts;
}

const std::string& QV_BankFundsFlowTexts::codeText(const CodeTexts& texts, const velk::Text& code) {
  static const std::string none;
  // An absent code reads as 0 and so shows the text of code 0 if the list has one.
  const std::int64_t key = code ? platform::numtext::longLongValue(*code) : 0;
  // The sign is tested before the cast, which would turn a negative code into a huge index. With
  // four slots, "3" gives the last text and "7" the empty one.
  return key >= 0 && key < std::int64_t(texts.size()) ? texts[std::size_t(key)] : none;
}

std::string QV_BankFundsFlowTexts::noteText(const velk::Text& note) const {
  if (!note) return {};
  // A match replaces the whole note: one holding both "bank_in" and "market_out" shows only the
  // text of "market_out", which is tested earlier.
  for (const auto& [word, text] : notes_)
    if (note->find(word) != std::string::npos) return text;
  return *note;
}

QV_BankFundsFlowRow QV_BankFundsFlowTexts::rowOf(const FundsRecord& record) const {
  QV_BankFundsFlowRow row;
  // A missing or unknown bank leaves the name empty rather than showing its code.
  if (record.transferBank) {
    const auto bank = bankNames_.find(*record.transferBank);
    if (bank != bankNames_.end()) row.bankName = bank->second;
  }
  row.type = codeText(types_, record.type);
  row.status = codeText(states_, record.status);
  row.money = record.money.value_or("");
  row.recordNumber = record.recordNumber.value_or("");
  row.marketNumber = record.marketNumber.value_or("");
  row.date = record.date.value_or("");
  row.note = noteText(record.note);
  return row;
}
