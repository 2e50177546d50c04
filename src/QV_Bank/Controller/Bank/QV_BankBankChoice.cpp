/*
 * Keeps the bank rows and the chosen row number, and mirrors the choice into the attached field.
 * The picker reads its rows from here and reports a turn to choose, which setBanks and chooseNamed
 * also go through, so the field text and the callback follow from one place. Row 0 is the
 * placeholder from construction on, which is why chosen() can index the list without a check.
 */
#include "QV_Bank/Controller/Bank/QV_BankBankChoice.h"

#include "QV_Bank/Entry/QV_BankFundInterface.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Images.h"

Bank_BankInfo QV_BankBankChoice::placeholder() {
  Bank_BankInfo row;
  row.bankId = "";
  row.bankName = kPlaceholderName;
  row.askFirmPassword = "1";
  row.askBankPassword = "1";
  return row;
}

QV_BankBankChoice::QV_BankBankChoice() : banks_{placeholder()} {}

// The field is the parent of the picker and the arrow, so they go with it and the QPointers turn
// null.
void QV_BankBankChoice::attach(platform::ui::TextField& field) {
  field_ = &field;
  auto* picker = new platform::ui::Picker(&field);
  picker->setObjectName(QStringLiteral("banksPickerView"));
  picker->hide();
  picker->setDataSource(this);
  picker->setDelegate(this);
  field.setInputView(picker);
  field.setCaretHidden(true);
  picker_ = picker;
  auto* pull = new platform::ui::ImageView(&field);
  pull->setObjectName(QStringLiteral("pullImageView"));
  pull->setImage(platform::ui::Image::fromFile(
      platform::ui::Bundle::named(QV_BankFundInterface::kBundleName).path() / "down_pull"));
  pull->setContentMode(platform::ui::ImageView::ContentMode::ScaleAspectFit);
  pull->setAttribute(Qt::WA_TransparentForMouseEvents);
  pull_ = pull;
}

void QV_BankBankChoice::setFieldGeometry(const QRect& frame) {
  if (!field_) return;
  field_->setGeometry(frame);
  // Leaves 10 points right of the 16-point arrow: in a field of 260 by 34 it sits at x 234, y 9.
  if (pull_) pull_->setGeometry(frame.width() - 26, (frame.height() - 16) / 2, 16, 16);
}

QString QV_BankBankChoice::titleForRow(platform::ui::Picker&, int row, int) {
  if (row < 0 || row >= int(banks_.size())) return {};
  return QString::fromStdString(banks_[std::size_t(row)].bankName.value_or(""));
}

void QV_BankBankChoice::setBanks(const std::vector<Bank_BankInfo>& banks) {
  // Runs on the old list, whose row 0 is the placeholder too, so the chosen row is in range before
  // a shorter list takes over. The callback runs here, ahead of the new banks.
  choose(0);
  std::vector<Bank_BankInfo> rows{placeholder()};
  rows.insert(rows.end(), banks.begin(), banks.end());
  banks_ = std::move(rows);
  chosenRow_ = 0;
  if (picker_) picker_->reloadAllComponents();
}

void QV_BankBankChoice::choose(int row) {
  if (row < 0 || row >= int(banks_.size())) return;
  chosenRow_ = row;
  if (field_) field_->setText(QString::fromStdString(chosen().bankName.value_or("")));
  if (chosen_) chosen_();
}

bool QV_BankBankChoice::chooseNamed(const std::string& name) {
  for (std::size_t row = 0; row < banks_.size(); ++row) {
    // A row without a name matches nothing; the placeholder matches its own name.
    if (banks_[row].bankName != name) continue;
    choose(int(row));
    if (picker_) picker_->selectRow(int(row));
    return true;
  }
  return false;
}

bool QV_BankBankChoice::hasBank() const {
  // The placeholder fails on its empty ID, a bank without a name on the empty field text.
  return field_ && !field_->text().isEmpty() && !chosen().bankId.value_or("").empty();
}
