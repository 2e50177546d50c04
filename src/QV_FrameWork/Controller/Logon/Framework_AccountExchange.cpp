/*
 * Carries the steps that account screens share around one request: find the store's channel, send
 * and block, then turn the outcome into an alert or a go-ahead. After sendToUserMarket the outcome
 * belongs to the receiver, which can pass a transport error to reportExchangeFailure or test a
 * reply with accepted or acceptedChange. Those two show the alert themselves before they return
 * false. The free functions keep no state and look up the current store or key window when called.
 * The picker class does keep state: a question list and one widget that two text fields share.
 */
#include "QV_FrameWork/Controller/Logon/Framework_AccountExchange.h"

#include <QFont>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Communicate/ProtocolGetReponseVO.h"
#include "HttpTrade/Log/VelkLog.h"
#include "HttpTrade/Record/RequestVO.h"
#include "HttpTrade/Record/ResponseVO.h"
#include "QV_FrameWork/Records/OrvaneAccountRecords.h"
#include "QV_FrameWork/Records/OrvaneRecordFamily.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "QV_FrameWork/Utils/Framework_SystemTools.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"

namespace framework_account {

namespace {
QString exchangeText(std::string_view key) { return platform::ui::Bundle::main().text(key); }
}  // namespace

std::shared_ptr<const Framework_LogonUserInfoVO> logonUser() {
  const auto store = Framework_MemoryData::GetInstance();
  return store ? store->logonUserInfo() : nullptr;
}

// Without a channel the receiver's didFailWithError runs inside this call, before false is
// returned, so a caller must be ready for its failure handling to have happened already. After a
// false result the caller can't assume that the receiver still exists.
bool sendToUserMarket(std::shared_ptr<RequestVO> request, ProtocolGetReponseVO& receiver) {
  const auto store = Framework_MemoryData::GetInstance();
  const auto channel = store ? store->tarlo_httpTrade() : nullptr;
  if (!channel) {
    receiver.didFailWithError(HttpTrade::errorWithCode(4));
    return false;
  }
  // The wait runs the main queue: the receiver may be gone when it returns.
  const auto alive = receiver.lifetimeToken();
  channel->sendSynchronousRequestVO(std::move(request), &receiver);
  // Only the token is consulted here: `receiver` is a reference that may dangle by now, so no
  // member of it may be touched after the send.
  return !alive.expired();
}

void reportExchangeFailure(const char* screen, const VelkError& error) {
  const std::string message = HttpTrade::errorTextForCode(error.code());
  VLOG_ERROR("%s occur error=%s", screen, message.c_str());
  Framework_SystemTools::processNSError(&error, message);
}

// The fallback text covers three cases: no result record, no MESSAGE field or one without a value,
// and an empty string. The double test on `field` checks first the pointer, then whether the field
// holds a value.
void showRefusal(const ResponseVO& reply) {
  std::string message;
  if (const velk::VelkRecord* result = reply.resultRecord())
    if (const velk::Text* field = result->textField("MESSAGE"); field && *field) message = **field;
  if (message.empty()) message = exchangeText("serverRefusedNoMessage").toStdString();
  Framework_SystemTools::processErrorResponse(&reply, orvane::retCodeOf(reply), message);
}

// The code passed on is 0 because such a reply has none to show.
void showProtocolError(const ResponseVO& reply) {
  Framework_SystemTools::processErrorResponse(&reply, 0, exchangeText("serverReplyInvalid").toStdString());
}

bool accepted(const ResponseVO& reply) {
  if (orvane::isZeroCode(reply)) return true;
  showRefusal(reply);
  return false;
}

// The presence test has to come first: isZeroCode also takes a missing code for 0, so accepted
// alone would report a change as done on a reply that never confirmed it.
bool acceptedChange(const ResponseVO& reply) {
  if (!orvane::hasRetCode(reply)) {
    showProtocolError(reply);
    return false;
  }
  return accepted(reply);
}

void presentPrompt(platform::ui::ViewController* from, const QString& message, std::function<void()> onConfirm,
                   platform::ui::AlertActionRole role) {
  using namespace platform::ui;
  auto alert = AlertController::alertControllerWithTitle(exchangeText("promptInfo"), message);
  alert->addAction(exchangeText("confirmButtonTitile"), AlertActionStyle::Default, std::move(onConfirm), role);
  if (from && from->window()) {
    from->presentViewController(alert, true);
  } else {
    Window::presentOnKeyWindow(alert, true);
  }
}

void putBackWindowContent() {
  platform::ui::Window* window = platform::ui::Window::key();
  if (!window || !window->rootViewController()) return;
  // A root whose view isn't loaded yet has nothing to put back, and viewIfLoaded avoids building
  // it just for this.
  if (QWidget* root = window->rootViewController()->viewIfLoaded()) root->move(0, 0);
}

// Both the window and the screen are checked before the root is replaced, so on failure the
// current root stays in place.
void showWelcomeAsRoot(platform::ui::Window* window) {
  constexpr const char* kWelcomeStoryboard = "Framework_WelcomeStoryboard";
  if (!window) window = platform::ui::Window::key();
  std::shared_ptr<platform::ui::ViewController> welcome;
  if (platform::ui::Storyboard::exists(kWelcomeStoryboard))
    welcome = platform::ui::Storyboard(kWelcomeStoryboard).instantiateInitialViewController();
  if (!window || !welcome) {
    VLOG_ERROR("no window or no welcome screen to return to");
    return;
  }
  window->setRootViewController(std::move(welcome));
}

std::shared_ptr<Orvane_SendMessageRequestVO> codeRequest(const std::string& phone, const char* type) {
  auto request = std::make_shared<Orvane_SendMessageRequestVO>();
  request->phone = phone;
  request->type = type;
  request->marketID = kMarketID;
  return request;
}

}  // namespace framework_account

// ---- security question choice ----

void Framework_SecurityQuestionPicker::attach(platform::ui::TextField& question1, platform::ui::TextField& question2) {
  // The list is filled before the picker gets its data source, so rows asked for from then on find
  // their texts.
  questions_ = questionTexts();
  picker_ = new platform::ui::Picker();
  picker_->setObjectName(QStringLiteral("questionPickerView"));
  picker_->setDataSource(this);
  picker_->setDelegate(this);
  // Both fields get the same picker, so they also share its selected row. fillChosenQuestion
  // therefore has to run for the field being edited before the row is changed for the other one.
  question1.setInputView(picker_);
  question2.setInputView(picker_);
}

Framework_SecurityQuestionPicker::~Framework_SecurityQuestionPicker() {
  // The picker lives on with its field: it must not ask this object any more.
  if (picker_) {
    picker_->setDataSource(nullptr);
    picker_->setDelegate(nullptr);
  }
}

// The order of the keys fixes the row numbers: "q1" is row 0, the prompt, and "q8" is row 7. A key
// added at the front would turn the prompt into a selectable question.
QStringList Framework_SecurityQuestionPicker::questionTexts() {
  QStringList texts;
  for (const char* key : {"q1", "q2", "q3", "q4", "q5", "q6", "q7", "q8"})
    texts << platform::ui::Bundle::main().text(key);
  return texts;
}

// The field's text is replaced in every case. Row 3 puts in the text of "q4"; row 0, a picker
// already deleted (-1) or a row past the list clears the field.
void Framework_SecurityQuestionPicker::fillChosenQuestion(platform::ui::TextField& field) const {
  const int row = picker_ ? picker_->selectedRow(0) : -1;
  field.setText(row > 0 && row < questions_.size() ? questions_.at(row) : QString());
}

int Framework_SecurityQuestionPicker::numberOfRows(platform::ui::Picker&, int) {
  return static_cast<int>(questions_.size());
}

QString Framework_SecurityQuestionPicker::titleForRow(platform::ui::Picker&, int row, int) {
  return row >= 0 && row < questions_.size() ? questions_.at(row) : QString();
}

// The label is created without a parent, so the caller has to take it over. Its text comes through
// titleForRow, so a row out of range gives a blank label, and its height of 30 must stay equal to
// rowHeight.
QWidget* Framework_SecurityQuestionPicker::viewForRow(platform::ui::Picker& picker, int row, int component) {
  auto* label = new platform::ui::Label(titleForRow(picker, row, component));
  label->resize(platform::ui::Screen::width(), 30);
  label->setTextAlignment(Qt::AlignHCenter);
  QFont font = label->font();
  font.setPixelSize(20);
  label->setFont(font);
  label->setBackgroundColor(Qt::transparent);
  return label;
}
