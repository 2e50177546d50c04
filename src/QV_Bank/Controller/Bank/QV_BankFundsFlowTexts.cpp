#include "QV_Bank/Controller/Bank/QV_BankFundsFlowTexts.h"

#include "QV_Bank/Tools/QV_BankSelectItemsUtil.h"
#include "platform/foundation/NumberText.h"

namespace {

std::vector<std::pair<std::int64_t, std::string>> bankFlowCodes(const TradeKit_SelectItems& items) {
  std::vector<std::pair<std::int64_t, std::string>> codes;
  for (const auto& item : items)
    if (const auto* key = std::get_if<std::int64_t>(&item.key)) codes.emplace_back(*key, item.displayText);
  return codes;
}

}  // namespace

QV_BankFundsFlowTexts::QV_BankFundsFlowTexts(std::map<std::string, std::string> bankNames,
                                             const TradeKit_SelectItems& types, const TradeKit_SelectItems& states,
                                             NoteTexts notes)
    : bankNames_(std::move(bankNames)),
      types_(bankFlowCodes(types)),
      states_(bankFlowCodes(states)),
      notes_(std::move(notes)) {}

QV_BankFundsFlowTexts QV_BankFundsFlowTexts::forMarket(const std::string& marketID) {
  auto& lists = QV_BankSelectItemsUtil::lists();
  return QV_BankFundsFlowTexts(QV_BankSelectItemsUtil::getAllBanksWithkey(marketID),
                               QV_BankSelectItemsUtil::getTransferType(), QV_BankSelectItemsUtil::getTransferStatus(),
                               {{{"market_in", lists.text("QV_Bank_market_in")},
                                 {"market_out", lists.text("QV_Bank_market_out")},
                                 {"bank_out", lists.text("QV_Bank_bank_out")},
                                 {"bank_in", lists.text("QV_Bank_bank_in")}}});
}

std::string QV_BankFundsFlowTexts::codeText(const std::vector<std::pair<std::int64_t, std::string>>& list,
                                            const velk::Text& code) {
  const std::int64_t key = platform::numtext::longLongValue(code.value_or(""));
  for (const auto& [k, text] : list)
    if (k == key) return text;
  return {};
}

std::string QV_BankFundsFlowTexts::noteText(const velk::Text& note) const {
  if (!note) return {};
  for (const auto& [word, text] : notes_)
    if (note->find(word) != std::string::npos) return text;
  return *note;
}

QV_BankFundsFlowRow QV_BankFundsFlowTexts::rowOf(const FundsRecord& record) const {
  QV_BankFundsFlowRow row;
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
