#pragma once

// The bank field of the bank forms (funds in, funds out, balance): a
// one-column picker as the field's input view, whose first row is the
// placeholder "请选择银行" (no bank: an empty ID, neither password asked),
// then the banks of the last list in reply order. Choosing a row (the user's
// or the form's own) writes its name into the field and tells the form.
// Main thread.

#include <QPointer>
#include <functional>
#include <string>
#include <vector>

#include "QV_Bank/Records/QV_BankRecords.h"
#include "platform/ui/Pickers.h"
#include "platform/ui/TextInput.h"

class QV_BankBankChoice : public platform::ui::PickerDataSource, public platform::ui::PickerDelegate {
 public:
  static constexpr const char* kPlaceholderName = "请选择银行";
  static Bank_BankInfo placeholder();
  // Whether a flag asks for its password: exactly "0".
  static bool asks(const velk::Text& flag) { return flag == "0"; }
  // Whether a password row shows for its flag: "0" shows, "1" hides, any
  // other leaves it as it `was`.
  static bool showsRow(const velk::Text& flag, bool was) { return flag == "0" ? true : flag == "1" ? false : was; }

  QV_BankBankChoice();
  // Makes the picker `field`'s input view (no caret shows in the field) and
  // draws the drop-down arrow at its right end.
  void attach(platform::ui::TextField& field);
  // Places the field, its arrow with it.
  void setFieldGeometry(const QRect& frame);
  // Runs after every choice.
  void setOnChosen(std::function<void()> chosen) { chosen_ = std::move(chosen); }

  // Falls back to the placeholder, then lists the placeholder and `banks`.
  void setBanks(const std::vector<Bank_BankInfo>& banks);
  // Chooses row `row` (the picker itself is not turned).
  void choose(int row);
  // Chooses the first bank named `name` and turns the picker to it; false
  // (the choice unchanged) when the list has none of that name.
  bool chooseNamed(const std::string& name);

  const std::vector<Bank_BankInfo>& banks() const { return banks_; }
  const Bank_BankInfo& chosen() const { return banks_[std::size_t(chosenRow_)]; }
  int chosenRow() const { return chosenRow_; }
  // A real bank is chosen: its ID is not empty and the field shows it.
  bool hasBank() const;
  platform::ui::Picker* picker() const { return picker_; }

  int numberOfRows(platform::ui::Picker&, int) override { return int(banks_.size()); }
  QString titleForRow(platform::ui::Picker&, int row, int) override;
  void didSelectRow(platform::ui::Picker&, int row, int) override { choose(row); }

 private:
  std::vector<Bank_BankInfo> banks_;
  int chosenRow_ = 0;
  QPointer<platform::ui::Picker> picker_;
  QPointer<platform::ui::TextField> field_;
  QPointer<QWidget> pull_;
  std::function<void()> chosen_;
};
