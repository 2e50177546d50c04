#pragma once

// The funds-in and funds-out forms (tabs "入金" and "出金" of the bank main
// screen). Each asks for the banks of its kind ("firm_banks_query", TYPE "0"
// or "1") whenever it is shown (only the latest list is taken), stores their
// names for the market, and chooses the trader's remembered bank again by
// name; leaving with a bank chosen remembers it. A bank's ask flags show the
// password rows it asks for ("0"); a row that hides empties its field, and
// only asked passwords are sent. The form's problems show together in one
// alert; a confirmed transfer ("in_out_funds") is sent once, off the main
// thread behind the busy indicator, as the confirmation named it. Whatever
// the outcome the sent passwords are emptied; success empties the amount
// too; a lost reply empties the amount, says the outcome is unknown and has
// the funds flow (and funds out's amount) asked again.
// Funds out shows the amount that may be taken out to the chosen bank
// ("firm_money_query"): "--" without a bank, while asking and after a
// failure; a late reply for another bank is dropped. Main thread.

#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_Bank/Controller/Bank/QV_BankBankChoice.h"
#include "QV_Bank/Controller/Bank/QV_BankBaseVC.h"
#include "QV_TradeKit/Tools/TradeKit_ChangeExchanger.h"
#include "platform/ui/Controls.h"
#include "platform/ui/TextInput.h"

class QV_BankTransferVC : public QV_BankBaseVC {
 public:
  enum class Direction { In, Out };
  // Offsets of the password rows and the buttons below the amount, by the
  // chosen bank's flags (points).
  static constexpr int kFirstRowOffset = 30;
  static constexpr int kSecondRowOffset = 70;

  explicit QV_BankTransferVC(Direction direction);
  ~QV_BankTransferVC() override;

  Direction direction() const { return direction_; }
  // Asks for the banks of this form.
  void firmBanksQueryData();
  // The reset and submit buttons.
  void resetBtnClick();
  void subBtnClick();
  // The picker's choice of row `row`.
  void chooseBank(int row) { choice_.choose(row); }

  const QV_BankBankChoice& choice() const { return choice_; }
  platform::ui::TextField* selectBanksTF() const { return selectBanksTF_; }
  platform::ui::TextField* moneyTF() const { return moneyTF_; }
  platform::ui::TextField* fundspasswordTF() const { return fundspasswordTF_; }
  platform::ui::TextField* bankspasswordTF() const { return bankspasswordTF_; }  // funds in only
  platform::ui::Label* canoutMoneyLabel() const { return canoutMoneyLabel_; }    // funds out only
  // The offsets now in force, below the amount: the buttons' and the bank
  // password row's (none while hidden).
  int buttonsTopHeight() const { return buttonsTop_; }
  std::optional<int> bankspasswordTopHeight() const { return bankRowTop_; }

  // The whole-text amount rule: digits, at most one point, one or two digits
  // at the end, worth more than 0.
  static bool isAmount(const QString& text);

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidLayoutSubviews() override;
  std::string screenName() const override;

 private:
  void bankListArrived(const TradeKit_Exchange<QV_BankFirmBanksQueryResponseVO>& answer);
  void reSetTopHeight();
  bool validateForm();
  // Sends the transfer confirmed.
  void queryInOutMoney(const std::shared_ptr<QV_BankInOutFundsRequestVO>& request);
  void emptyPasswords();
  void transferUnknown();
  // Funds out: the amount that may be taken out to the chosen bank.
  void firmBankCanoutMoney();
  void placeRows();

  Direction direction_;
  QV_BankBankChoice choice_;
  TradeKit_ChangeExchanger exchanger_;
  std::optional<std::string> curBankName_;
  int buttonsTop_ = kFirstRowOffset;
  std::optional<int> bankRowTop_;
  int bankAsk_ = 0;      // the latest "firm_banks_query"; earlier replies are dropped
  int outMoneyAsk_ = 0;
  bool confirming_ = false;  // a confirmation is showing: submit asks no second one  // the latest "firm_money_query"; earlier replies are dropped

  platform::ui::TextField* selectBanksTF_ = nullptr;
  platform::ui::TextField* moneyTF_ = nullptr;
  platform::ui::Label* fundspasswordLabel_ = nullptr;
  platform::ui::TextField* fundspasswordTF_ = nullptr;
  platform::ui::Label* bankspasswordLabel_ = nullptr;
  platform::ui::TextField* bankspasswordTF_ = nullptr;
  platform::ui::Label* canoutMoneyLabel_ = nullptr;
  platform::ui::Button* resetBtn_ = nullptr;
  platform::ui::Button* submitBtn_ = nullptr;
};

class QV_BankInMoneyVC : public QV_BankTransferVC {
 public:
  QV_BankInMoneyVC() : QV_BankTransferVC(Direction::In) {}
};

class QV_BankOutMoneyVC : public QV_BankTransferVC {
 public:
  QV_BankOutMoneyVC() : QV_BankTransferVC(Direction::Out) {}
};
