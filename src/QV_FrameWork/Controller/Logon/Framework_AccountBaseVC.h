#pragma once

// What the logon, registration, activation and recovery screens share: the
// blocking send on the user-and-market channel with this screen as receiver,
// the transport-failure report, the message alerts, the SMS code reply and
// countdown, the text-field delegate role (return resigns, editing lifts the
// view) and the touch outside the fields that ends editing.

#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "HttpTrade/Communicate/ProtocolGetReponseVO.h"
#include "HttpTrade/Record/VelkRecord.h"
#include "QV_FrameWork/Controller/Base/Framework_BaseViewController.h"
#include "QV_FrameWork/Controller/Logon/Framework_AccountExchange.h"
#include "QV_FrameWork/Controller/Logon/Framework_AccountRules.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInput.h"

class RequestVO;
class ResponseVO;

namespace framework_logon {
inline constexpr const char* kLogonStoryboard = "Framework_LogonStoryboard";
inline constexpr const char* kWelcomeStoryboard = "Framework_WelcomeStoryboard";

// A text of the application's string table (the key itself when missing).
QString text(const char* key);
}  // namespace framework_logon

class Framework_AccountBaseVC : public Framework_BaseViewController,
                                public ProtocolGetReponseVO,
                                public platform::ui::TextFieldDelegate {
 public:
  // Blue of the submit buttons and red of the code buttons.
  static QColor submitColor() { return QColor(70, 145, 238); }

  // The message alert: title "promptInfo", the texts joined by a line break,
  // one cancel-style "confirmButtonTitile" button that runs `onConfirm`;
  // presented by the key window's root. Nothing for an empty list.
  static void showAlertControlWithArray(const QStringList& texts, std::function<void()> onConfirm = {});
  // The same alert presented by this screen, its button of the default style
  // (framework_account::presentPrompt).
  void showScreenAlert(const QString& message, std::function<void()> onConfirm = {});

  Framework_AccountBaseVC();

  void didFailWithError(const VelkError& error) override;

  // Text-field delegate role.
  bool textFieldShouldReturn(platform::ui::TextField& field) override;
  void textFieldDidBeginEditing(platform::ui::TextField& field) override;
  void textFieldDidEndEditing(platform::ui::TextField& field) override;

 protected:
  // The class name written in the error log.
  virtual const char* screenName() const = 0;

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  // Where the form's controls go: the content of a scroll view that fills
  // the screen and is as high as its lowest control, so a form taller than
  // the area the screen is given scrolls to its last control.
  QWidget* formView();
  // After controls were added, shown or moved: the form follows them.
  void fitForm();

  // Sends on the store's user-and-market channel, blocking, with this screen
  // as receiver, then shows the busy indicator. False (and the transport
  // alert) when there is no channel.
  bool sendSynchronously(std::shared_ptr<RequestVO> request);

  // Starts the SMS code countdown of `label` and `button` (countDown_),
  // whose label ends on the text of `endKey`.
  void startCountDown(platform::ui::Label* label, platform::ui::Button* button, const char* endKey,
                      std::function<void()> onEnd = {});
  // The reply to "sm": the refusal, or the countdown (ending on
  // "labelGetVerify") and the "send_success" alert, by the window's root
  // when `byRoot`, else by this screen. False for any other reply.
  bool handleCodeReply(const ResponseVO* response, platform::ui::Label* label, platform::ui::Button* button,
                       bool byRoot);

  // The SMS code button: its text is the countdown label inside it, which
  // Framework_SMSCountDown writes; the button itself has no title.
  struct CodeButton {
    platform::ui::Button* button = nullptr;
    platform::ui::Label* label = nullptr;
  };
  static constexpr int kCodeButtonWidth = 110;
  CodeButton makeCodeButton(const char* textKey, const QRect& frame, QWidget* parent = nullptr);
  // The acceptance box and the statement link beside it, at `y` of `parent`.
  platform::ui::CheckBox* makeAgreement(QWidget* parent, int y, std::function<void()> onToggle,
                                        std::function<void()> onStatement);

  // Controls laid out by frame, named for tests by their outlet names; their
  // parent is the form (formView) unless given.
  platform::ui::TextField* makeField(const char* name, const char* placeholderKey, const QRect& frame,
                                     bool secure = false, QWidget* parent = nullptr);
  platform::ui::Button* makeButton(const char* name, const QString& title, const QRect& frame,
                                   const QColor& background = submitColor(), double cornerRadius = 5,
                                   QWidget* parent = nullptr);
  platform::ui::Label* makeLabel(const char* name, const QString& text, const QRect& frame, QWidget* parent = nullptr);

  static std::string fieldText(const platform::ui::TextField* field);
  // Ends editing in this screen's view.
  void endEditingHere();

  std::shared_ptr<Framework_SMSCountDown> countDown_;

 private:
  QPointer<platform::ui::ScrollView> formScroll_;
};
