/*
 * Runs the balance form from bank list to result. loadView builds the widgets, viewDidLoad
 * connects the bank choice and asks for the list, and each choice then passes through
 * reSetTopHeight, which decides the password rows and the panel's offset before placeRows sets the
 * geometry. The query button validates the form, copies the asked passwords into a request,
 * empties the fields and fills the result labels from the reply. The widgets must exist before the
 * first choice, because its callback uses them unchecked.
 */
#include "QV_Bank/Controller/Bank/QV_BankFirmBalanceVC.h"

#include <QStringList>

#include "QV_Bank/Entry/QV_BankFundInterface.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Images.h"
#include "platform/ui/Screen.h"
#include "util/Views/FormScreenSupport.h"

namespace {

// The result's captions and their value labels, in the reply's order.
constexpr const char* kBankBalanceCaptions[] = {"QV_Bank_availableBalance", "QV_Bank_canOutBalance",
                                                "QV_Bank_frozenBalance",    "QV_Bank_marketBalance",
                                                "QV_Bank_bankBalance",      "QV_Bank_bankAccount"};
// Object names, used both to create the labels and to find them again. Position i here belongs to
// position i of the captions and of the value list in queryFirmBalance, so the three must be
// changed together.
constexpr const char* kBankBalanceValues[] = {"avilableBalanceLabel", "canOutBalanceLabel", "frozenBalanceLabel",
                                              "marketBalanceLabel",   "bankBalanceLabel",   "bankAccountLabel"};
constexpr int kBankBalanceLine = 22;

}  // namespace

QV_BankFirmBalanceVC::QV_BankFirmBalanceVC() = default;

// Creates and names the parts only; positions come from placeRows. The button and the result view
// are children of balanceBackgroundView_, so both move with it when password rows come and go.
void QV_BankFirmBalanceVC::loadView() {
  using namespace platform::ui;
  auto* root = QV_Bank_rootView(screenName());
  QV_Bank_caption(root, "QV_Bank_bankName");
  selectBanksTF_ = QV_Bank_field(root, "selectBanksTF");
  fundspasswordLabel_ = QV_Bank_caption(root, "QV_Bank_fundsPassword");
  fundspasswordTF_ = QV_Bank_field(root, "fundspasswordTF", true);
  bankspasswordLabel_ = QV_Bank_caption(root, "QV_Bank_bankPassword");
  bankspasswordTF_ = QV_Bank_field(root, "bankspasswordTF", true);
  balanceBackgroundView_ = new View(root);
  balanceBackgroundView_->setObjectName(QStringLiteral("balanceBackgroundView"));
  queryBtn_ = QV_Bank_button(balanceBackgroundView_, "queryBtn", "QV_Bank_queryButton", true);
  queryBtn_->addAction([this](Button&) { queryBtnClick(); });
  detailBackGroundView_ = new View(balanceBackgroundView_);
  detailBackGroundView_->setObjectName(QStringLiteral("detailBackGroundView"));
  detailBackGroundView_->setBackgroundColor(QColor(255, 255, 255));
  for (std::size_t i = 0; i < std::size(kBankBalanceCaptions); ++i) {
    QV_Bank_caption(detailBackGroundView_, kBankBalanceCaptions[i]);
    auto* value = new Label(detailBackGroundView_);
    value->setObjectName(QString::fromLatin1(kBankBalanceValues[i]));
    value->setTextColor(QColor(51, 51, 51));
  }
  setView(root);
}

void QV_BankFirmBalanceVC::viewDidLoad() {
  QV_BankBaseVC::viewDidLoad();
  choice_.attach(*selectBanksTF_);
  // Set before choose(0) below, so that the first choice already hides the result and lays out the
  // form for the placeholder, whose flags hide both password rows.
  choice_.setOnChosen([this] {
    detailBackGroundView_->hide();  // a result never stands beside another bank
    reSetTopHeight();
  });
  choice_.choose(0);
  setFormMainButton(view(), queryBtn_);
  addToolbarToKeyboard();
  FormScreenSupport::onBackgroundTap(view(), [] { FormScreenSupport::recoverViewFrame(); });
  // Comes last because its reply goes through setBanks and so through the callback set above.
  firmBanksQueryData();
}

void QV_BankFirmBalanceVC::viewDidLayoutSubviews() {
  QV_BankBaseVC::viewDidLayoutSubviews();
  placeRows();
}

// Works from the current view width and the stored offsets alone, so it can be repeated after a
// layout pass or a choice. It does nothing until loadView has made the view and the bank field.
void QV_BankFirmBalanceVC::placeRows() {
  if (!view() || !selectBanksTF_) return;
  const int width = view()->width();
  QV_Bank_placeRow(view(), "QV_Bank_bankName", selectBanksTF_, 15);
  // The row helper has already placed the field; this call brings its arrow along.
  choice_.setFieldGeometry(selectBanksTF_->geometry());
  // The offsets count from a line 13 points above the bank field's bottom.
  const int anchor = 15 + kQV_Bank_RowHeight - 13;
  QV_Bank_placeRow(view(), "QV_Bank_fundsPassword", fundspasswordTF_, anchor + kFirstRowOffset);
  // Without a stored offset the bank password row is hidden, so the fallback position is not seen.
  QV_Bank_placeRow(view(), "QV_Bank_bankPassword", bankspasswordTF_, anchor + bankRowTop_.value_or(kSecondRowOffset));
  const int lines = int(std::size(kBankBalanceCaptions));
  // Button 36, gap 8, six lines of 22 and 8 of padding make 184, which matches the result view's
  // 44 + 140 below.
  balanceBackgroundView_->setGeometry(0, anchor + panelTop_, width, 36 + 8 + lines * kBankBalanceLine + 8);
  queryBtn_->setGeometry(15, 0, width - 30, 36);
  detailBackGroundView_->setGeometry(0, 44, width, lines * kBankBalanceLine + 8);
  for (int i = 0; i < lines; ++i) {
    const int top = 4 + i * kBankBalanceLine;
    if (auto* caption = detailBackGroundView_->findChild<QWidget*>(QString::fromLatin1(kBankBalanceCaptions[i])))
      caption->setGeometry(15, top, 100, kBankBalanceLine);
    if (auto* value = detailBackGroundView_->findChild<QWidget*>(QString::fromLatin1(kBankBalanceValues[i])))
      value->setGeometry(120, top, width - 135, kBankBalanceLine);
  }
}

QString QV_BankFirmBalanceVC::valueText(int index) const {
  if (index < 0 || index >= int(std::size(kBankBalanceValues))) return {};
  auto* value = detailBackGroundView_->findChild<platform::ui::Label*>(QString::fromLatin1(kBankBalanceValues[index]));
  return value ? value->text() : QString();
}

// Turns the chosen bank's two flags into visible rows and offsets, then lays the form out again.
void QV_BankFirmBalanceVC::reSetTopHeight() {
  const Bank_BankInfo& bank = choice_.chosen();
  const auto shown = QV_BankBankChoice::showsRow;
  // isHidden tells whether the field itself was hidden, whereas isVisible would also be false
  // while the screen is not showing. The old state matters only for a flag that is neither "0" nor
  // "1": the row then stays as it was, yet its password is neither required nor sent.
  const bool funds = shown(bank.askFirmPassword, !fundspasswordTF_->isHidden());
  const bool bankRow = shown(bank.askBankPassword, !bankspasswordTF_->isHidden());
  for (auto [label, field, on] : {std::tuple{fundspasswordLabel_, fundspasswordTF_, funds},
                                  std::tuple{bankspasswordLabel_, bankspasswordTF_, bankRow}}) {
    if (!on) field->setText(QString());  // a hidden password is never sent
    label->setVisible(on);
    field->setVisible(on);
  }
  bankRowTop_.reset();
  // The bank password moves up into the first slot when the funds password is not shown, so no gap
  // is left.
  if (bankRow) bankRowTop_ = funds ? kSecondRowOffset : kFirstRowOffset;
  const int rows = int(funds) + int(bankRow);
  // No rows give 19, one gives 19 + 45 + 5 = 69 and two give 19 + 90 + 5 = 114. With any row
  // shown, the panel starts 16 points below the last field.
  panelTop_ = kFirstRowOffset + rows * kRowPitch + (rows > 0 ? 5 : 0);
  placeRows();
}

void QV_BankFirmBalanceVC::firmBanksQueryData() {
  if (!state()) return;
  auto request = std::make_shared<QV_BankFirmBanksQueryRequestVO>();
  fillSession(*request);
  request->type = QV_BankFirmBanksQueryRequestVO::kTypeBalance;
  sendQuery<QV_BankFirmBanksQueryResponseVO>(
      std::move(request), true, [this](const TradeKit_Exchange<QV_BankFirmBanksQueryResponseVO>& answer) {
        // sendQuery has already reported a failure or refusal, so the current list simply stays,
        // as it does when the reply carries no list.
        if (!answer.accepted()) return;
        // An empty list still counts and leaves only the placeholder. Either way the choice
        // returns to the placeholder, which empties the password fields and hides the result.
        if (answer.reply->resultList && answer.reply->resultList->recordsFirmBanksQueryArray)
          choice_.setBanks(*answer.reply->resultList->recordsFirmBanksQueryArray);
      });
}

bool QV_BankFirmBalanceVC::validateForm() {
  const Bank_BankInfo& bank = choice_.chosen();
  // Gathers every problem into one alert, a line each: a bank that asks for both passwords, with
  // both fields empty, gives two lines. The placeholder asks for none, so it yields only the bank
  // message.
  QStringList problems;
  if (!choice_.hasBank()) problems << QV_Bank_text("QV_Bank_pleaseSelectBank");
  if (QV_BankBankChoice::asks(bank.askFirmPassword) && fundspasswordTF_->text().isEmpty())
    problems << QV_Bank_text("QV_Bank_money_fundspassword_error");
  if (QV_BankBankChoice::asks(bank.askBankPassword) && bankspasswordTF_->text().isEmpty())
    problems << QV_Bank_text("QV_Bank_money_bankpassword_error");
  if (problems.isEmpty()) return true;
  QV_Bank_showAlert(problems.join(QLatin1Char('\n')));
  return false;
}

void QV_BankFirmBalanceVC::queryBtnClick() {
  FormScreenSupport::recoverViewFrame();
  queryFirmBalance();
}

void QV_BankFirmBalanceVC::queryFirmBalance() {
  if (!state() || !validateForm()) return;
  // Refers into the choice's list, which setBanks replaces, so it is used before sending and not
  // captured by the reply closure.
  const Bank_BankInfo& bank = choice_.chosen();
  auto request = std::make_shared<QV_BankBalanceQueryRequestVO>();
  fillSession(*request);
  request->bankId = bank.bankId;
  // A password that is not asked for stays unset in the request, even if its row is showing.
  if (QV_BankBankChoice::asks(bank.askFirmPassword)) request->firmPassword = fundspasswordTF_->text().toStdString();
  if (QV_BankBankChoice::asks(bank.askBankPassword)) request->bankPassword = bankspasswordTF_->text().toStdString();
  // Sent passwords are not kept, whatever the outcome.
  fundspasswordTF_->setText(QString());
  // The request holds its own copies by now, so clearing has to stay below the two assignments
  // above.
  bankspasswordTF_->setText(QString());
  sendQuery<QV_BankBalanceQueryResponseVO>(
      std::move(request), true, [this](const TradeKit_Exchange<QV_BankBalanceQueryResponseVO>& answer) {
        // Leaves the panel as it was, shown or hidden, when there is no result to display.
        if (!answer.accepted() || !answer.reply->result) return;
        const auto& result = *answer.reply->result;
        // In the order of kBankBalanceValues. A value missing from the reply becomes an empty
        // text, so nothing of an earlier result remains in its label.
        const velk::Text* values[] = {&result.availableBalance, &result.canOutBalance, &result.frozenBalance,
                                      &result.marketBalance,    &result.bankBalance,   &result.bankAccount};
        for (std::size_t i = 0; i < std::size(values); ++i)
          if (auto* label = detailBackGroundView_->findChild<platform::ui::Label*>(
                  QString::fromLatin1(kBankBalanceValues[i])))
            label->setText(QString::fromStdString(values[i]->value_or("")));
        detailBackGroundView_->show();
      });
}
