/*
 * Runs the form that moves money between a bank and the funds account, one class for both
 * directions. Each appearance asks for the bank list; the chosen bank decides which password rows
 * show and, for funds out, starts a query for the amount free to take. subBtnClick checks the
 * form, copies it into a request and asks for confirmation, after which queryInOutMoney sends that
 * copy. bankAsk_ and outMoneyAsk_ number the queries so that late replies are dropped, while
 * confirming_ and the exchanger hold back a second transfer. canoutMoneyLabel_ exists only for
 * funds out and bankspasswordTF_ only for funds in, so shared code tests both for null.
 */
#include "QV_Bank/Controller/Bank/QV_BankTransferVC.h"

#include <QRegularExpression>
#include <QStringList>

#include "QV_Bank/Entry/QV_BankFundInterface.h"
#include "QV_Bank/Tools/QV_BankNSUserDefaultsTools.h"
#include "QV_Bank/Tools/QV_BankSelectItemsUtil.h"
#include "QV_TradeKit/Screens/TradeKit_ChangeOutcome.h"
#include "QV_TradeKit/Screens/TradeKit_OrderCard.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Images.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"
#include "util/Views/FormScreenSupport.h"

namespace {

constexpr int kBankTransferRowPitch = 40;
// Names the transfer both for the in-flight test in subBtnClick and for the send in
// queryInOutMoney, so the two must use the same key.
constexpr const char* kBankTransferKey = "in_out_funds";
// Shown while the amount is unknown. It must not read as a number: validateForm parses the label
// and skips its limit when that fails.
constexpr const char* kBankOutMoneyNone = "--";

}  // namespace

QV_BankTransferVC::QV_BankTransferVC(Direction direction)
    : direction_(direction), exchanger_(std::weak_ptr<TradeKit_ModuleState>(state())) {}

QV_BankTransferVC::~QV_BankTransferVC() = default;

std::string QV_BankTransferVC::screenName() const {
  return direction_ == Direction::In ? "QV_BankInMoneyVC" : "QV_BankOutMoneyVC";
}

bool QV_BankTransferVC::isAmount(const QString& text) {
  // At most two decimals, with the whole part optional: "12.34", ".5" and "1234" match, "5." and
  // "1.234" do not. "0.00" matches too, which is why the value is also compared with zero. Signs,
  // blanks and grouping commas fail the pattern.
  static const QRegularExpression rule(QStringLiteral("\\A[0-9]*\\.?[0-9]{1,2}\\z"));
  return rule.match(text).hasMatch() && platform::numtext::doubleValue(text.toStdString()) > 0;
}

void QV_BankTransferVC::loadView() {
  using namespace platform::ui;
  const bool in = direction_ == Direction::In;
  auto* root = QV_Bank_rootView(screenName());
  QV_Bank_caption(root, "QV_Bank_bankName");
  selectBanksTF_ = QV_Bank_field(root, "selectBanksTF");
  // The label is made for funds out only; elsewhere its being null is what marks a form without
  // this row.
  if (!in) {
    QV_Bank_caption(root, "QV_Bank_canOutMoney");
    canoutMoneyLabel_ = new Label(QString::fromLatin1(kBankOutMoneyNone), root);
    canoutMoneyLabel_->setObjectName(QStringLiteral("canout_moneyLabel"));
    canoutMoneyLabel_->setTextColor(QColor(233, 48, 56));
  }
  QV_Bank_caption(root, in ? "QV_Bank_inMoneyAmount" : "QV_Bank_outMoneyAmount");
  moneyTF_ = QV_Bank_field(root, "moneyTF");
  moneyTF_->setKeyboardType(KeyboardType::DecimalPad);
  moneyTF_->setPlaceholder(QV_Bank_text("QV_Bank_moneyPlaceholder"));
  // The captions of the password rows are kept because reSetTopHeight hides and shows them
  // together with their fields.
  fundspasswordLabel_ = QV_Bank_caption(root, "QV_Bank_fundsPassword");
  fundspasswordTF_ = QV_Bank_field(root, "fundspasswordTF", true);
  if (in) {
    bankspasswordLabel_ = QV_Bank_caption(root, "QV_Bank_bankPassword");
    bankspasswordTF_ = QV_Bank_field(root, "bankspasswordTF", true);
  }
  resetBtn_ = QV_Bank_button(root, "resetBtn", "QV_Bank_resetButton", false);
  resetBtn_->addAction([this](Button&) { resetBtnClick(); });
  submitBtn_ = QV_Bank_button(root, "submitBtn", "QV_Bank_submitButton", true);
  submitBtn_->addAction([this](Button&) { subBtnClick(); });
  setFormReturnButton(root, submitBtn_);
  setView(root);
}

void QV_BankTransferVC::viewDidLoad() {
  QV_BankBaseVC::viewDidLoad();
  choice_.attach(*selectBanksTF_);
  // Set before choose(0) below, so that the handler is already in place for the first choice.
  choice_.setOnChosen([this] {
    reSetTopHeight();
    if (direction_ == Direction::Out) firmBankCanoutMoney();
  });
  choice_.choose(0);
  // The bank password field is null for funds out.
  for (platform::ui::TextField* field : {moneyTF_, fundspasswordTF_, bankspasswordTF_}) {
    if (!field) continue;
    field->addAction(platform::ui::TextFieldEvent::EditingDidBegin,
                     [this](platform::ui::TextField& f) { adaptKeyboardHeightByTextField(&f); });
  }
  addToolbarToKeyboard();
  FormScreenSupport::onBackgroundTap(view(), [] { FormScreenSupport::recoverViewFrame(); });
}

void QV_BankTransferVC::viewWillAppear(bool animated) {
  QV_BankBaseVC::viewWillAppear(animated);
  if (const auto current = state()) {
    // Read before the query is sent, because bankListArrived picks the bank by this name. With
    // nothing remembered, curBankName_ keeps the value it had.
    if (auto remembered = QV_BankNSUserDefaultsTools::lastBankName(current->traderID())) curBankName_ = remembered;
  }
  firmBanksQueryData();
}

void QV_BankTransferVC::viewWillDisappear(bool animated) {
  QV_BankBaseVC::viewWillDisappear(animated);
  const auto current = state();
  // Without a bank nothing is written, so a list that never arrived does not replace the
  // remembered name with an empty one.
  if (current && choice_.hasBank())
    QV_BankNSUserDefaultsTools::rememberBank(current->traderID(), choice_.chosen().bankName.value_or(""));
}

void QV_BankTransferVC::viewDidLayoutSubviews() {
  QV_BankBaseVC::viewDidLayoutSubviews();
  placeRows();
}

void QV_BankTransferVC::placeRows() {
  if (!view() || !moneyTF_) return;
  const int width = view()->width();
  const auto row = [&](const char* caption, QWidget* field, int top) { QV_Bank_placeRow(view(), caption, field, top); };
  row("QV_Bank_bankName", selectBanksTF_, 15);
  // The choice gets the field's geometry, so this has to follow the row that places the field.
  choice_.setFieldGeometry(selectBanksTF_->geometry());
  int amountTop = 59;
  if (canoutMoneyLabel_) {
    row("QV_Bank_canOutMoney", canoutMoneyLabel_, 55);
    amountTop = 95;
  }
  row(direction_ == Direction::In ? "QV_Bank_inMoneyAmount" : "QV_Bank_outMoneyAmount", moneyTF_, amountTop);
  // The offsets count from a line 24 points above the amount's bottom.
  const int anchor = amountTop + kQV_Bank_RowHeight - 24;
  row("QV_Bank_fundsPassword", fundspasswordTF_, anchor + kFirstRowOffset);
  // The offset is unset until a chosen bank asks for this row; the second slot is the fallback.
  if (bankspasswordTF_) row("QV_Bank_bankPassword", bankspasswordTF_, anchor + bankRowTop_.value_or(kSecondRowOffset));
  // Multiplied before dividing, since 37 / 100 is 0 in integers. At a width of 375 each button is
  // 138 wide and 99 points are left over, so the buttons start at 33 and 204 with 33 points at
  // either side and between them.
  const int buttonWidth = width * 37 / 100;
  const int gap = width - 2 * buttonWidth;
  resetBtn_->setGeometry(gap / 3, anchor + buttonsTop_, buttonWidth, 40);
  submitBtn_->setGeometry(width - gap / 3 - buttonWidth, anchor + buttonsTop_, buttonWidth, 40);
}

void QV_BankTransferVC::reSetTopHeight() {
  const Bank_BankInfo& bank = choice_.chosen();
  // A flag other than "0" and "1" leaves its row as it was.
  const auto shown = QV_BankBankChoice::showsRow;
  // The current state is passed as the value to keep. isHidden() is the widget's own flag, whereas
  // isVisible() is also false while a parent is not on screen.
  const bool funds = shown(bank.askFirmPassword, !fundspasswordTF_->isHidden());
  const bool bankRow = bankspasswordTF_ && shown(bank.askBankPassword, !bankspasswordTF_->isHidden());
  // A hidden row keeps what was typed in it (a new bank list hides both rows
  // until the remembered bank is chosen again); only the passwords the chosen
  // bank asks for are sent.
  const auto show = [](platform::ui::Label* label, platform::ui::TextField* field, bool on) {
    if (!field) return;
    label->setVisible(on);
    field->setVisible(on);
  };
  show(fundspasswordLabel_, fundspasswordTF_, funds);
  show(bankspasswordLabel_, bankspasswordTF_, bankRow);
  const int rows = int(funds) + int(bankRow);
  // With no funds password row the bank password moves up into the first slot, so no gap is left
  // between the amount and it.
  bankRowTop_.reset();
  if (bankRow) bankRowTop_ = funds ? kSecondRowOffset : kFirstRowOffset;
  // Each shown row adds 40, and having any adds 10 more: the buttons sit 0, 50 or 90 below the
  // first row's offset for no, one or two rows.
  buttonsTop_ = kFirstRowOffset + rows * kBankTransferRowPitch + (rows > 0 ? 10 : 0);
  // Comes last because it reads the bankRowTop_ and buttonsTop_ just set.
  placeRows();
}

void QV_BankTransferVC::firmBanksQueryData() {
  const auto current = state();
  if (!current) return;
  auto request = std::make_shared<QV_BankFirmBanksQueryRequestVO>();
  fillSession(*request);
  request->type = direction_ == Direction::In ? QV_BankFirmBanksQueryRequestVO::kTypeIn
                                               : QV_BankFirmBanksQueryRequestVO::kTypeOut;
  // Only the latest list is taken: an earlier one would undo a choice made since.
  const int ask = ++bankAsk_;
  sendQuery<QV_BankFirmBanksQueryResponseVO>(
      std::move(request), true, [this, ask](const TradeKit_Exchange<QV_BankFirmBanksQueryResponseVO>& answer) {
        if (ask == bankAsk_) bankListArrived(answer);
      });
}

void QV_BankTransferVC::bankListArrived(const TradeKit_Exchange<QV_BankFirmBanksQueryResponseVO>& answer) {
  // An unaccepted answer leaves the banks and the choice as they are. An accepted one without a
  // list goes on with no rows and so empties the banks.
  if (!answer.accepted()) return;
  std::vector<Bank_BankInfo> rows;
  if (answer.reply->resultList && answer.reply->resultList->recordsFirmBanksQueryArray)
    rows = *answer.reply->resultList->recordsFirmBanksQueryArray;
  QV_BankSelectItemsUtil::BankNames names;
  // Keyed by bank ID, so of two rows with the same ID the later name stays; rows without an ID
  // share the empty key.
  for (const auto& row : rows) names[row.bankId.value_or("")] = row.bankName.value_or("");
  if (const auto current = state()) QV_BankSelectItemsUtil::setAllBanks(names, current->marketID());
  choice_.setBanks(rows);
  // Has to follow setBanks, as the name is looked up among the new banks.
  if (curBankName_) choice_.chooseNamed(*curBankName_);
}

void QV_BankTransferVC::firmBankCanoutMoney() {
  if (!canoutMoneyLabel_) return;
  // The amount of the former bank goes at once. Until a reply comes the label is no number, and
  // validateForm sets no limit.
  canoutMoneyLabel_->setText(QString::fromLatin1(kBankOutMoneyNone));
  // Counted up before the early return, so that a reply still on its way is dropped even when no
  // new query follows.
  const int ask = ++outMoneyAsk_;
  if (!choice_.hasBank() || !state()) return;
  const std::string bankID = choice_.chosen().bankId.value_or("");
  auto request = std::make_shared<QV_BankFirmMoneyQueryRequestVO>();
  fillSession(*request);
  request->bankID = bankID;
  sendQuery<QV_BankFirmMoneyQueryResponseVO>(
      std::move(request), true, [this, ask, bankID](const TradeKit_Exchange<QV_BankFirmMoneyQueryResponseVO>& answer) {
        // A reply for an earlier choice is left: the label belongs to the bank chosen now.
        if (ask != outMoneyAsk_ || choice_.chosen().bankId != bankID) return;
        // A failed query leaves "--" standing. A result without an amount gives an empty label,
        // which does not parse as a number either.
        if (answer.accepted() && answer.reply->result)
          canoutMoneyLabel_->setText(QString::fromStdString(answer.reply->result->outMoney.value_or("")));
      });
}

bool QV_BankTransferVC::validateForm() {
  const Bank_BankInfo& bank = choice_.chosen();
  QStringList problems;
  // The messages are collected and shown together, one to a line, so the trader sees what is wrong
  // in a single alert.
  if (!choice_.hasBank()) problems << QV_Bank_text("QV_Bank_pleaseSelectBank");
  if (!isAmount(moneyTF_->text()))
    problems << QV_Bank_text(direction_ == Direction::In ? "QV_Bank_inmoney_error" : "QV_Bank_outmoney_error");
  // A password is required only where the chosen bank asks for it, so a hidden row cannot block
  // the transfer.
  if (QV_BankBankChoice::asks(bank.askFirmPassword) && fundspasswordTF_->text().isEmpty())
    problems << QV_Bank_text("QV_Bank_money_fundspassword_error");
  if (bankspasswordTF_ && QV_BankBankChoice::asks(bank.askBankPassword) && bankspasswordTF_->text().isEmpty())
    problems << QV_Bank_text("QV_Bank_money_bankpassword_error");
  // Funds out: more than the amount shown as free to take out is told before
  // anything is confirmed (an amount not known yet leaves it to the server).
  if (canoutMoneyLabel_ && problems.isEmpty()) {
    bool known = false;
    // The limit is read back from the label's text. With "1000.00" shown, 1000.01 is refused and
    // 1000 passes, as only a greater amount counts.
    const double free = canoutMoneyLabel_->text().toDouble(&known);
    if (known && platform::numtext::doubleValue(moneyTF_->text().toStdString()) > free)
      problems << QV_Bank_text("QV_Bank_outmoney_over") + canoutMoneyLabel_->text();
  }
  if (problems.isEmpty()) return true;
  QV_Bank_showAlert(problems.join(QLatin1Char('\n')));
  return false;
}

void QV_BankTransferVC::subBtnClick() {
  FormScreenSupport::recoverViewFrame();
  // confirming_ covers the time while the alert is open and the in-flight test the time after
  // sending. validateForm comes last because it may show an alert of its own.
  if (confirming_ || exchanger_.isInFlight(kBankTransferKey) || !validateForm()) return;
  const bool in = direction_ == Direction::In;
  // The transfer is taken now: the confirmation names its bank and amount,
  // and confirming sends it as it was, whatever the form holds by then (a
  // bank list arriving meanwhile chooses again).
  const Bank_BankInfo& bank = choice_.chosen();
  auto request = std::make_shared<QV_BankInOutFundsRequestVO>();
  fillSession(*request);
  request->type = in ? QV_BankInOutFundsRequestVO::kTypeIn : QV_BankInOutFundsRequestVO::kTypeOut;
  request->bankId = bank.bankId;
  request->money = moneyTF_->text().toStdString();
  // Left unset when the bank does not ask for it, even if text typed for another bank is still in
  // the hidden field.
  if (QV_BankBankChoice::asks(bank.askFirmPassword)) request->firmPassword = fundspasswordTF_->text().toStdString();
  if (in && QV_BankBankChoice::asks(bank.askBankPassword))
    request->bankPassword = bankspasswordTF_->text().toStdString();
  // The amount comes from the request and not from the field, so the trader confirms exactly what
  // will be sent.
  const QString message = QV_Bank_text(in ? "QV_Bank_inmoney_money_ask" : "QV_Bank_outmoney_money_ask") +
                          QLatin1Char('\n') + QV_Bank_text("QV_Bank_bankName") + QStringLiteral("：") +
                          QString::fromStdString(bank.bankName.value_or("")) + QLatin1Char('\n') +
                          QV_Bank_text(in ? "QV_Bank_inmoney_money" : "QV_Bank_outmoney_money") +
                          QString::fromStdString(request->money.value_or("")) + QLatin1Char('\n');
  auto alert = platform::ui::AlertController::alertControllerWithTitle(
      QV_Bank_text(in ? "QV_Bank_inMoneyTitle" : "QV_Bank_outMoneyTitle"), message);
  std::weak_ptr<bool> alive = this->alive();
  alert->addAction(
      QV_Bank_text("QV_Bank_confirmButtonTitile"), platform::ui::AlertActionStyle::Default,
      TradeKit_sendOnce<std::shared_ptr<QV_BankInOutFundsRequestVO>>(
          std::move(request), [this, alive](const std::shared_ptr<QV_BankInOutFundsRequestVO>& transfer) {
            const auto held = alive.lock();
            if (!held || !*held) return;
            // Cleared before the send, which may return early without a state; otherwise the
            // submit button would stay blocked.
            confirming_ = false;
            queryInOutMoney(transfer);
          }));
  // Cancelling must clear the flag as well, or no further transfer could be started from this
  // screen.
  alert->addAction(QV_Bank_text("QV_Bank_cancelButtonTitile"), platform::ui::AlertActionStyle::Cancel, [this, alive] {
    if (const auto held = alive.lock(); held && *held) confirming_ = false;
  });
  // Takes the result of presenting: if the alert could not be shown, neither of its buttons would
  // ever clear the flag.
  confirming_ = platform::ui::Window::presentOnKeyWindow(alert, true);
}

void QV_BankTransferVC::queryInOutMoney(const std::shared_ptr<QV_BankInOutFundsRequestVO>& request) {
  const auto current = state();
  if (!current) return;
  const bool in = direction_ == Direction::In;
  // Sent passwords are not kept, whatever the outcome.
  emptyPasswords();
  TradeKit_ChangeActions actions;
  actions.screen = in ? "QV_BankInMoneyVC" : "QV_BankOutMoneyVC";
  actions.errors = &QV_BankTools::tool();
  actions.state = current;
  // Only the amount is left to clear here, the passwords having gone before the send. The bank
  // stays chosen.
  actions.accepted = [this, in](const TradeKit_ChangeResult&) {
    moneyTF_->setText(QString());
    std::weak_ptr<bool> alive = this->alive();
    if (in) {
      QV_Bank_showAlert(QV_Bank_text("QV_Bank_inMoney_success"));
      return;
    }
    // The free amount has changed with the transfer, so it is asked again once the alert's button
    // is pressed. The alert may outlast the screen, hence the flag.
    QV_Bank_showAlert(QStringLiteral("出金成功"), [this, alive] {
      if (const auto held = alive.lock(); held && *held) firmBankCanoutMoney();
    });
  };
  actions.unknown = [this](const TradeKit_ChangeResult&) { transferUnknown(); };
  TradeKit_sendChange<QV_BankInOutFundsResponseVO>(*this, alive(), exchanger_, kBankTransferKey, request, nullptr,
                                                   std::move(actions));
}

void QV_BankTransferVC::emptyPasswords() {
  fundspasswordTF_->setText(QString());
  if (bankspasswordTF_) bankspasswordTF_->setText(QString());
}

void QV_BankTransferVC::transferUnknown() {
  // It may have gone through: nothing is left to send it again with.
  moneyTF_->setText(QString());
  QV_Bank_showAlert(QV_Bank_text("QV_Bank_transferUnknown"));
  // The funds flow screen observes this and asks for its list again, where the transfer may turn
  // up.
  platform::NotificationCenter::defaultCenter().post(kQV_Bank_FundsChangedNotification);
  // If the transfer did go through, the amount shown is out of date.
  if (direction_ == Direction::Out) firmBankCanoutMoney();
}

void QV_BankTransferVC::resetBtnClick() {
  moneyTF_->setText(QString());
  emptyPasswords();
  // Back to the choice viewDidLoad starts with. curBankName_ is not cleared, so a bank list still
  // on its way can choose the remembered bank again.
  choice_.choose(0);
}
