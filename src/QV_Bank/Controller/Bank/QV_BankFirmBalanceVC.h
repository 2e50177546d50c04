#pragma once

// The balance form (tab "余额查询"): the banks of the balance query
// ("firm_banks_query" TYPE "2", asked once when the screen loads), the
// password rows the chosen bank asks for ("0"; a row that hides empties its
// field), and "balance_query" with only the asked passwords, off the main
// thread behind the busy indicator. The sent passwords are emptied whatever
// the outcome; an accepted reply shows the six values as received, and
// choosing another bank hides them. Main thread.

#include <optional>
#include <string>

#include "QV_Bank/Controller/Bank/QV_BankBankChoice.h"
#include "QV_Bank/Controller/Bank/QV_BankBaseVC.h"
#include "platform/ui/Controls.h"
#include "platform/ui/TextInput.h"

class QV_BankFirmBalanceVC : public QV_BankBaseVC {
 public:
  // Offsets below the bank field (points): the rows and the result panel.
  static constexpr int kFirstRowOffset = 19;
  static constexpr int kSecondRowOffset = 64;
  static constexpr int kRowPitch = 45;

  QV_BankFirmBalanceVC();

  void firmBanksQueryData();
  // The query button.
  void queryBtnClick();
  void chooseBank(int row) { choice_.choose(row); }

  const QV_BankBankChoice& choice() const { return choice_; }
  platform::ui::TextField* selectBanksTF() const { return selectBanksTF_; }
  platform::ui::TextField* fundspasswordTF() const { return fundspasswordTF_; }
  platform::ui::TextField* bankspasswordTF() const { return bankspasswordTF_; }
  platform::ui::View* detailBackGroundView() const { return detailBackGroundView_; }
  // The six values in order: available, can take out, frozen, market, bank, account.
  QString valueText(int index) const;
  std::optional<int> bankspasswordTopHeight() const { return bankRowTop_; }
  int balanceBackgroundViewTopHeight() const { return panelTop_; }

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  std::string screenName() const override { return "QV_BankFirmBalanceVC"; }

 private:
  void reSetTopHeight();
  bool validateForm();
  void queryFirmBalance();
  void placeRows();

  QV_BankBankChoice choice_;
  std::optional<int> bankRowTop_;
  int panelTop_ = kFirstRowOffset;

  platform::ui::TextField* selectBanksTF_ = nullptr;
  platform::ui::Label* fundspasswordLabel_ = nullptr;
  platform::ui::TextField* fundspasswordTF_ = nullptr;
  platform::ui::Label* bankspasswordLabel_ = nullptr;
  platform::ui::TextField* bankspasswordTF_ = nullptr;
  platform::ui::View* balanceBackgroundView_ = nullptr;
  platform::ui::Button* queryBtn_ = nullptr;
  platform::ui::View* detailBackGroundView_ = nullptr;
};
