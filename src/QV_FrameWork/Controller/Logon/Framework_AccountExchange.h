#pragma once

// What every account screen (logon, registration, activation, recovery and
// the user centre's account forms) does around an exchange with the
// user-and-market service: the blocking send on the store's channel, the
// transport-failure report, the refusal and invalid-reply alerts, the
// one-button prompt, the way back to the welcome flow, and the security
// question choice shared by registration and the question change form.
// Main thread.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/AlertController.h"
#include "platform/ui/Pickers.h"

class Framework_LogonUserInfoVO;
class Orvane_SendMessageRequestVO;
class ProtocolGetReponseVO;
class RequestVO;
class ResponseVO;
class VelkError;

namespace platform::ui {
class TextField;
class ViewController;
class Window;
}  // namespace platform::ui

namespace framework_account {

// The market ID the account requests carry.
inline constexpr const char* kMarketID = "-1";

// The logged-on user of the current store, or null.
std::shared_ptr<const Framework_LogonUserInfoVO> logonUser();

// Sends `request` on the store's user-and-market channel, blocking, with
// `receiver` as delegate. False when there is no channel (the receiver is then
// told of the transport failure, code 4) or when the receiver went away
// during the wait; the caller shows its busy indicator only on true.
bool sendToUserMarket(std::shared_ptr<RequestVO> request, ProtocolGetReponseVO& receiver);

// A failed exchange: the error entry "<screen> occur error=<text>" and the
// transport-failure alert with the text for the error's code.
void reportExchangeFailure(const char* screen, const VelkError& error);

// A refusal: processErrorResponse with the reply's code and MESSAGE; an
// absent or empty MESSAGE shows the text of "serverRefusedNoMessage".
void showRefusal(const ResponseVO& reply);
// A reply without a return code to a request that changes something.
void showProtocolError(const ResponseVO& reply);
// Code 0 (an absent code reads as 0): true; otherwise the refusal is shown.
bool accepted(const ResponseVO& reply);
// For requests that change something: the code present and 0 is true; a
// reply without a code shows the invalid-reply alert, another code the refusal.
bool acceptedChange(const ResponseVO& reply);

// Alert "promptInfo" with `message` and one default-style
// "confirmButtonTitile" button that runs `onConfirm` (may be empty), of
// `role` for the keys (Committing when it ends the session: Esc leaves it);
// presented by `from` when it is in a window, else by the key window.
void presentPrompt(platform::ui::ViewController* from, const QString& message, std::function<void()> onConfirm = {},
                   platform::ui::AlertActionRole role = platform::ui::AlertActionRole::Auto);

// Puts the key window's content back at (0, 0) after a field lifted it.
void putBackWindowContent();

// The initial screen of the welcome flow becomes `window`'s root (the key
// window when null); an error entry when there is no window or no screen.
void showWelcomeAsRoot(platform::ui::Window* window = nullptr);

// The "sm" request for an SMS code to `phone`; `type` "1" registration, "2"
// password recovery, "3" user-ID recovery.
std::shared_ptr<Orvane_SendMessageRequestVO> codeRequest(const std::string& phone, const char* type);

}  // namespace framework_account

// The choice of a security question: the texts of "q1" to "q8" in one picker
// that replaces the keyboard of both question fields. The first entry is the
// prompt to choose, never a question: ending the edit of a question field
// with the picker on it empties the field; any other row puts its question
// in. Rows are labels as wide as the screen, 30 points high, centred, in the
// system font of 20 points.
class Framework_SecurityQuestionPicker final : public platform::ui::PickerDataSource,
                                               public platform::ui::PickerDelegate {
 public:
  Framework_SecurityQuestionPicker() = default;
  ~Framework_SecurityQuestionPicker() override;
  Framework_SecurityQuestionPicker(const Framework_SecurityQuestionPicker&) = delete;
  Framework_SecurityQuestionPicker& operator=(const Framework_SecurityQuestionPicker&) = delete;

  // Reads the questions and makes the picker, the input view of both fields
  // (and the first field's child). Once, when the form is built.
  void attach(platform::ui::TextField& question1, platform::ui::TextField& question2);

  static QStringList questionTexts();
  const QStringList& questions() const { return questions_; }
  platform::ui::Picker* picker() const { return picker_; }
  // The question of the picker's row into `field`, or nothing for the first row.
  void fillChosenQuestion(platform::ui::TextField& field) const;

  int numberOfRows(platform::ui::Picker& picker, int component) override;
  QString titleForRow(platform::ui::Picker& picker, int row, int component) override;
  QWidget* viewForRow(platform::ui::Picker& picker, int row, int component) override;
  double rowHeight(platform::ui::Picker&, int) override { return 30; }

 private:
  QStringList questions_;
  QPointer<platform::ui::Picker> picker_;  // owned by the first question field
};
