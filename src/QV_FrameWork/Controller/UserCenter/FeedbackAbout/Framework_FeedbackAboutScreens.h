#pragma once

// The feedback form ("feedback" to the user-and-market service) and the
// about page (the operator's contact data from "gyappxx", kept for the
// process once received).

#include <QPointer>
#include <QString>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "HttpTrade/Communicate/ProtocolGetReponseVO.h"
#include "QV_FrameWork/Controller/Base/Framework_BaseViewController.h"
#include "platform/ui/TextInput.h"

class Framework_GetAppInfoResponseVO;

// ---- feedback ----

namespace usercenter {

inline constexpr std::size_t kFeedbackMaxUnits = 256;
inline constexpr std::size_t kContactMaxUnits = 36;

// The feedback text after a change: cut to its first 256 UTF-16 units (never
// inside a character), and its length in units for the counter.
struct FeedbackText {
  std::string text;
  std::size_t length = 0;
  bool cut = false;
};
FeedbackText limitFeedbackText(std::string_view text);
// "<length>/256".
QString feedbackCounter(std::size_t length);
// Whether the contact field may change from `current` by replacing
// `replacedUnits` units with `replacement`: a change that does not lengthen
// the text always, any other only when the result keeps to 36 units.
bool contactAllowsChange(std::string_view current, std::size_t replacedUnits, std::string_view replacement);

}  // namespace usercenter

class Framework_FeedBackVC : public Framework_BaseViewController,
                             public ProtocolGetReponseVO,
                             public platform::ui::TextViewDelegate,
                             public platform::ui::TextFieldDelegate {
 public:
  Framework_FeedBackVC();
  ~Framework_FeedBackVC() override;

  // "1" consultation, "2" advice (the default), "3" other.
  const std::string& status() const { return status_; }
  void consultBtnClick();
  void adviceBtnClick();
  void othersBtnClick();
  void keyboardHide();
  void commitToServerBtnClick();

  platform::ui::TextView* commitContent() const { return commitContent_; }
  platform::ui::TextField* commitContact() const { return commitContact_; }
  platform::ui::Label* wordCountLabel() const { return wordCountLabel_; }
  platform::ui::Label* placeholderLabel() const { return placeholderLabel_; }
  // The radio image name a kind button shows ("radio_checked_true.png" or "_false").
  static QString radioImageName(const platform::ui::Button* button);
  platform::ui::Button* consultButtonState() const { return consultButtonState_; }
  platform::ui::Button* adviceButtonState() const { return adviceButtonState_; }
  platform::ui::Button* othersButtonState() const { return othersButtonState_; }

  void didReceiveResponseVO(std::shared_ptr<ResponseVO> response) override;
  void didFailWithError(const VelkError& error) override;
  void textViewDidChange(platform::ui::TextView& textView) override;
  bool textFieldShouldChangeCharacters(platform::ui::TextField& field, platform::ui::TextRange range,
                                       const QString& replacement) override;
  bool textFieldShouldReturn(platform::ui::TextField& field) override;
  bool textFieldShouldClear(platform::ui::TextField&) override { return true; }
  void textFieldDidBeginEditing(platform::ui::TextField& field) override;

 protected:
  void viewDidLoad() override;

 private:
  void initView();
  void choose(const char* status);

  std::string status_ = "2";
  QPointer<platform::ui::TextView> commitContent_;
  QPointer<platform::ui::TextField> commitContact_;
  QPointer<platform::ui::Button> consultButtonState_;
  QPointer<platform::ui::Button> adviceButtonState_;
  QPointer<platform::ui::Button> othersButtonState_;
  QPointer<platform::ui::Button> commitButtonState_;
  QPointer<platform::ui::Label> placeholderLabel_;
  QPointer<platform::ui::Label> wordCountLabel_;
};

// ---- about ----

class Framework_AboutVC : public Framework_BaseViewController, public ProtocolGetReponseVO {
 public:
  static constexpr int kMailTag = 101;
  static constexpr int kCustomerPhoneTag = 102;
  static constexpr int kBusinessPhoneTag = 103;

  Framework_AboutVC();
  ~Framework_AboutVC() override;

  // The about reply kept for the process (main thread); null until one
  // succeeded. resetCache() forgets it (tests).
  static std::shared_ptr<const Framework_GetAppInfoResponseVO> cachedAppInfo();
  static void resetCache();

  void initData();
  void refreshView();
  void officialWebsiteClick();
  void mailButtonClick();
  void callPhoneClick();
  void callADPhoneClick();
  // The action sheet's choice: index 0 opens the item of `tag`.
  void actionSheetClickedButtonAtIndex(int tag, int index);
  void protocolClick();

  platform::ui::Label* appVersionLabel() const { return appVersionLabel_; }
  platform::ui::Label* copyrightLabel() const { return copyrightLabel_; }
  platform::ui::Button* officialWebsiteBtn() const { return website_.button; }
  platform::ui::Button* callPhoneBtn() const { return custPhone_.button; }
  platform::ui::Button* mailBtn() const { return mail_.button; }
  platform::ui::Button* adPhoneBtn() const { return adPhone_.button; }
  QWidget* adCommercialView() const { return adPhone_.frame; }
  platform::ui::Label* adPhoneLabel() const { return adPhone_.label; }

  void didReceiveResponseVO(std::shared_ptr<ResponseVO> response) override;
  void didFailWithError(const VelkError& error) override;

 protected:
  void viewDidLoad() override;

 private:
  struct Item {
    QPointer<platform::ui::View> frame;
    QPointer<platform::ui::Label> label;
    QPointer<platform::ui::Button> button;
  };
  Item makeItem(QWidget* parent, const char* name, const char* labelKey);
  static void fillItem(Item& item, const std::optional<std::string>& value);
  void showActionSheet(int tag, const std::optional<std::string>& value);

  QPointer<platform::ui::Label> appNameLabel_;
  QPointer<platform::ui::Label> appVersionLabel_;
  QPointer<platform::ui::Label> copyrightLabel_;
  Item website_, custPhone_, mail_, adPhone_;
};
