#pragma once

// Set-up of the protection password: typed twice; when both entries agree it
// becomes the store's protection password (memory only) and the binding list
// is pushed with it. Different entries start the first entry again.

#include <QPointer>
#include <memory>

#include "QV_TradeManager/Controller/Base/TradeManagerBaseVC.h"
#include "QV_TradeManager/Controller/Binding/TradeManager_PasswordDotsView.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/TextInput.h"

class TradeManager_BindingSetPasswordVC : public TradeManagerBaseVC, public platform::ui::TextFieldDelegate {
 public:
  static constexpr const char* kIdentifier = "TradeManager_BindingSetPasswordVC";

  TradeManager_BindingSetPasswordVC();
  ~TradeManager_BindingSetPasswordVC() override;

  bool isFirst() const { return isFirst_; }
  long long passwordLength() const { return passwordLength_; }
  platform::ui::TextField* passwordTF() const { return passwordTF_; }
  platform::ui::Label* promptLabel() const { return promptLabel_; }
  TradeManager_PasswordDotsView* dotsView() const { return dotsView_; }

  void cancelBtnclick();

  bool textFieldShouldChangeCharacters(platform::ui::TextField& field, platform::ui::TextRange range,
                                       const QString& replacement) override;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  void entryComplete(const QString& entry);
  void startFirstEntry(const QString& prompt);

  QPointer<platform::ui::TextField> passwordTF_;
  QPointer<platform::ui::Label> promptLabel_;
  QPointer<TradeManager_PasswordDotsView> dotsView_;
  long long passwordLength_ = 0;
  bool isFirst_ = true;
  QString firstPassword_;
  QString secondPassword_;
  std::shared_ptr<platform::dispatch::Cancellable> pending_;
};
