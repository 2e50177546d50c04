#pragma once

// The account input rules shared by the logon, registration, activation,
// recovery and user-centre account screens, and the SMS code countdown of
// their code buttons.
//
// Each rule is an ICU regular expression that must match the whole text
// (possessive counted repetitions, look-ahead and the CJK range as the phone
// writes them).

#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/ui/Controls.h"
#include "platform/ui/TextInput.h"

namespace framework_account {

// 1 to 32 ASCII letters and digits.
bool validateUserName(std::string_view text);
// 8 to 32 ASCII letters and digits, neither digits only nor letters only.
bool validatePassword(std::string_view text);
// A local part of 1 to 64 characters, "@", a domain, a final dot and 2 to 4 letters.
bool validateEmail(std::string_view text);
// Chinese characters U+4E00..U+9FA5, ASCII letters and digits, at least one
// and at most 32 characters.
bool validateAnswer(std::string_view text);
// Eleven digits beginning with 1.
bool validatePhone(std::string_view text);

inline constexpr int kAnswerMaxLength = 32;

// A form check: `failure` is the message key of the failed rule; a failed
// check without one moved the cursor to an empty field instead.
struct FormCheck {
  bool passed = true;
  const char* failure = nullptr;
};

// Two chosen security questions and their answers, in order: the first
// empty one of question 1, answer 1, question 2, answer 2 becomes the first
// responder (no message); equal questions fail with "questionsDoNotSame";
// then the answer rule, "answer1_error" and "answer2_error".
FormCheck checkQuestions(platform::ui::TextField& question1, platform::ui::TextField& answer1,
                         platform::ui::TextField& question2, platform::ui::TextField& answer2);

}  // namespace framework_account

// The timer under a countdown; the default is a platform RepeatingTimer on
// the main queue. Tests put in a timer they fire by hand.
class Framework_CountDownTimer {
 public:
  virtual ~Framework_CountDownTimer() = default;
  virtual void start(std::chrono::milliseconds interval, std::function<void()> tick) = 0;
  virtual void stop() = 0;
};

// The SMS code countdown: at once and then every second the code button is
// disabled and the label shows "%.2d秒重新获取" with the counter (180, ...,
// 10, 09, ..., 01); at the firing after 01 the timer stops, the label shows
// the end text, the button is enabled again and `onEnd` runs. The countdown
// ends at 0 or when finishNow() is called; it keeps `keepAlive` (the screen) until
// then, also when the user has left the screen. Main thread.
class Framework_SMSCountDown : public std::enable_shared_from_this<Framework_SMSCountDown> {
 public:
  static constexpr int kSeconds = 180;
  static constexpr std::chrono::milliseconds kInterval{1000};
  using TimerFactory = std::function<std::unique_ptr<Framework_CountDownTimer>()>;

  // nullptr: the platform's repeating timer.
  static void setTimerFactory(TimerFactory factory);

  static std::shared_ptr<Framework_SMSCountDown> start(platform::ui::Label* label, platform::ui::Button* button,
                                                       QString endText, std::shared_ptr<const void> keepAlive,
                                                       std::function<void()> onEnd = {});
  // "%.2d秒重新获取" filled with `counter`.
  static QString countText(int counter);

  bool isRunning() const { return running_; }
  int counter() const { return counter_; }
  // Ends a running countdown now, as its last firing would.
  void finishNow();

  Framework_SMSCountDown(const Framework_SMSCountDown&) = delete;
  Framework_SMSCountDown& operator=(const Framework_SMSCountDown&) = delete;
  Framework_SMSCountDown() = default;

 private:
  void tick();

  QPointer<platform::ui::Label> label_;
  QPointer<platform::ui::Button> button_;
  QString endText_;
  std::shared_ptr<const void> keepAlive_;
  std::function<void()> onEnd_;
  std::unique_ptr<Framework_CountDownTimer> timer_;
  std::shared_ptr<Framework_SMSCountDown> self_;  // alive until the end
  int counter_ = kSeconds;
  bool running_ = false;
};
