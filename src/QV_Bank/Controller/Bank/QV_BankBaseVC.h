#pragma once

// Base of every bank screen: the kit's base screen (market and trader title,
// busy indicator, keyboard bar and lift) with the module's bundle, session
// and error tool, on the bank's light grey, plus the module's alerts and the
// way its screens send a query. Main thread.

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "QV_Bank/State/QV_BankMemoryData.h"
#include "QV_Bank/Tools/QV_BankTools.h"
#include "QV_TradeKit/Screens/TradeKit_QuerySupport.h"
#include "QV_TradeKit/Screens/TradeKit_BaseViewController.h"

class QWidget;
namespace platform::ui {
class Button;
class Label;
class TextField;
class View;
}  // namespace platform::ui

// What the bank module gives the kit's screens.
TradeKit_ScreenModule QV_Bank_screenModule();
// The bank bundle's text of `key`.
QString QV_Bank_text(const char* key);
// An alert titled "QV_Bank_promptInfo" over `message` with one button
// "QV_Bank_confirmButtonTitile", which runs `closed` (when given).
void QV_Bank_showAlert(const QString& message, std::function<void()> closed = {});
// The parts of the bank forms: a caption of the bundle text `key`, a
// bordered field and a filled button (red for the main action, grey
// otherwise), each named for tests and the layout check; geometry is the
// screen's.
platform::ui::Label* QV_Bank_caption(QWidget* root, const char* key);
platform::ui::TextField* QV_Bank_field(QWidget* root, const char* name, bool secure = false);
platform::ui::Button* QV_Bank_button(QWidget* root, const char* name, const char* key, bool main);
// The form's captions and fields across `width`: caption at 15, field from 100.
inline constexpr int kQV_Bank_FieldLeft = 100;
inline constexpr int kQV_Bank_RowHeight = 34;
// A bank screen's root view named `name`, as large as the screen.
platform::ui::View* QV_Bank_rootView(const std::string& name);
// Places one form row at `top` of `root`: the caption named `caption` (when
// `root` holds one) at the left, `field` across the rest.
void QV_Bank_placeRow(QWidget* root, const char* caption, QWidget* field, int top);

// Posted on the main queue when a transfer's outcome is unknown: the funds
// flow asks again.
inline constexpr const char* kQV_Bank_FundsChangedNotification = "QV_Bank_funds_changed";

class QV_BankBaseVC : public TradeKit_BaseViewController {
 public:
  QV_BankBaseVC();
  ~QV_BankBaseVC() override;

  std::shared_ptr<QV_BankMemoryData> state() const { return state_; }

 protected:
  void viewDidLoad() override;

  std::weak_ptr<bool> alive() const { return alive_; }
  // U and S_I of the state's session.
  template <class Request>
  void fillSession(Request& request) const {
    if (!state_) return;
    request.userID = state_->traderID();
    request.sessionID = state_->sessionText();
  }
  // Sends `request` off the main thread; on the main queue, while the screen
  // lives, a failure is logged and shown, a refusal goes to the error tool,
  // then `done` gets the answer. With `busy`, the busy indicator shows until
  // then.
  template <class Reply>
  void sendQuery(std::shared_ptr<const RequestVO> request, bool busy,
                 std::function<void(const TradeKit_Exchange<Reply>&)> done) {
    if (!state_) return;
    if (busy) showActivityIndicatorView();
    TradeKit_sendQuery<Reply>(QV_BankTools::tool(), state_, std::move(request), alive_, screenName(),
                              [this, busy, done = std::move(done)](const TradeKit_Exchange<Reply>& answer) {
                                if (busy) hideActivityIndicatorView();
                                if (done) done(answer);
                              });
  }
  // The class name the log gives this screen.
  virtual std::string screenName() const = 0;

 private:
  std::shared_ptr<QV_BankMemoryData> state_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
