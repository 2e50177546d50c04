/*
 * Checks account input and runs the waiting time between two SMS codes. The rules are stateless
 * functions over UTF-8 text, and checkQuestions combines them with the fields of a form. The
 * countdown is an object that owns its timer and holds itself through self_ from start until its
 * end, so the caller may drop the returned pointer. Firings and finishNow both go through tick,
 * which holds the only way to end. The timer factory is shared by all countdowns and guarded by a
 * mutex.
 */
#include "QV_FrameWork/Controller/Logon/Framework_AccountRules.h"

#include <mutex>

#include "QV_FrameWork/Utils/Framework_SystemTools.h"
#include "platform/foundation/Dispatch.h"
#include "platform/text/Regex.h"

namespace framework_account {

bool validateUserName(std::string_view text) {
  static const platform::text::Regex rule("^[A-Za-z0-9]{1,32}+$");
  return rule.matchesWhole(text);
}

bool validatePassword(std::string_view text) {
  // The two look-aheads reject "12345678" (digits only) and "abcdefgh" (letters only); "abcd1234"
  // passes both. "abc123" passes them too but fails on the length of 8.
  static const platform::text::Regex rule("^(?![0-9]+$)(?![a-zA-Z]+$)[a-zA-Z0-9]{8,32}+$");
  return rule.matchesWhole(text);
}

bool validateEmail(std::string_view text) {
  // The domain part gives back characters until a last dot with 2 to 4 letters remains, so
  // subdomains pass while an ending of six letters fails. The pattern has no anchors: matchesWhole
  // supplies them.
  static const platform::text::Regex rule("[A-Z0-9a-z._%+-]{1,64}@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}");
  return rule.matchesWhole(text);
}

bool validateAnswer(std::string_view text) {
  // The pattern sets no upper length. The limit counts UTF-16 units, not bytes: 32 Chinese
  // characters are 96 bytes in UTF-8 and still pass.
  static const platform::text::Regex rule("^([一-龥a-zA-Z0-9]+)$");
  // Length in the phone's characters (UTF-16 code units).
  return rule.matchesWhole(text) &&
         QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).size() <= kAnswerMaxLength;
}

bool validatePhone(std::string_view text) { return Framework_SystemTools::isValidatePhoneNumber(text); }

FormCheck checkQuestions(platform::ui::TextField& question1, platform::ui::TextField& answer1,
                         platform::ui::TextField& question2, platform::ui::TextField& answer2) {
  for (platform::ui::TextField* field : {&question1, &answer1, &question2, &answer2}) {
    if (field->text().isEmpty()) {
      field->becomeFirstResponder();
      return {false, nullptr};
    }
  }
  // Runs after the empty check, since two empty questions would otherwise count as equal and give
  // a message instead of moving the cursor.
  if (question1.text() == question2.text()) return {false, "questionsDoNotSame"};
  if (!validateAnswer(answer1.text().toStdString())) return {false, "answer1_error"};
  if (!validateAnswer(answer2.text().toStdString())) return {false, "answer2_error"};
  return {};
}

}  // namespace framework_account

namespace {

class RepeatingCountDownTimer final : public Framework_CountDownTimer {
 public:
  void start(std::chrono::milliseconds interval, std::function<void()> tick) override {
    timer_.start(interval, std::move(tick));
  }
  void stop() override { timer_.stop(); }

 private:
  platform::dispatch::RepeatingTimer timer_;
};

std::mutex gFactoryMutex;
Framework_SMSCountDown::TimerFactory gFactory;

}  // namespace

void Framework_SMSCountDown::setTimerFactory(TimerFactory factory) {
  std::lock_guard lock(gFactoryMutex);
  gFactory = std::move(factory);
}

// The width 2 is a minimum: 9 becomes "09", while 180 keeps its three digits.
QString Framework_SMSCountDown::countText(int counter) {
  return QStringLiteral("%1秒重新获取").arg(counter, 2, 10, QLatin1Char('0'));
}

std::shared_ptr<Framework_SMSCountDown> Framework_SMSCountDown::start(platform::ui::Label* label,
                                                                      platform::ui::Button* button, QString endText,
                                                                      std::shared_ptr<const void> keepAlive,
                                                                      std::function<void()> onEnd) {
  auto countDown = std::make_shared<Framework_SMSCountDown>();
  countDown->label_ = label;
  countDown->button_ = button;
  countDown->endText_ = std::move(endText);
  countDown->keepAlive_ = std::move(keepAlive);
  countDown->onEnd_ = std::move(onEnd);
  countDown->self_ = countDown;
  countDown->running_ = true;
  {
    // The factory runs while the lock is held, so it must not call setTimerFactory. A factory that
    // returns null falls back to the platform timer like no factory at all.
    std::lock_guard lock(gFactoryMutex);
    countDown->timer_ = gFactory ? gFactory() : nullptr;
  }
  if (!countDown->timer_) countDown->timer_ = std::make_unique<RepeatingCountDownTimer>();
  // Shows 180 and leaves 179 for the timer's first firing. The firing after 179 seconds shows 01,
  // the one after 180 seconds ends the countdown.
  countDown->tick();  // the first firing is at once
  Framework_SMSCountDown* raw = countDown.get();
  countDown->timer_->start(kInterval, [raw] { raw->tick(); });  // the timer lives inside the countdown
  return countDown;
}

void Framework_SMSCountDown::finishNow() {
  if (!running_) return;
  counter_ = 0;
  tick();
}

void Framework_SMSCountDown::tick() {
  if (!running_) return;
  if (counter_ <= 0) {
    // Cleared before anything else, so a finishNow from onEnd_ or a late firing returns at the top
    // and the end runs once.
    running_ = false;
    timer_->stop();
    if (label_) label_->setText(endText_);
    if (button_) button_->setEnabled(true);
    // Runs before keepAlive_ and self_ are moved out below, so both the kept screen and this
    // object still exist during the callback.
    if (onEnd_) onEnd_();
    // Released on a later turn: this call may run inside the timer's own task.
    platform::dispatch::mainQueue().async(
        [self = std::move(self_), keep = std::move(keepAlive_)]() mutable { self.reset(); keep.reset(); });
    return;
  }
  if (button_) button_->setEnabled(false);
  if (label_) label_->setText(countText(counter_));
  --counter_;
}
