/*
 * Runs a feedback form and an about page. The form keeps the chosen kind in status_, limits what
 * is typed through the usercenter functions and sends everything in one request; an accepted
 * answer empties the form again. The about page draws its rows first and fills them from an answer
 * kept in a process-wide cache, so once an accepted answer is stored later pages show it without
 * asking. Its buttons read that cache again at each tap. Both screens build their widgets in
 * viewDidLoad, and the replies, which write into those widgets, rely on that.
 */
#include "QV_FrameWork/Controller/UserCenter/FeedbackAbout/Framework_FeedbackAboutScreens.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "QV_FrameWork/Controller/UserCenter/Framework_UserCenterSupport.h"
#include "QV_FrameWork/Controller/Welcome/Framework_WelcomeVC.h"
#include "QV_FrameWork/Records/AccountSecurityRecords.h"
#include "QV_FrameWork/Records/OrvaneAccountRecords.h"
#include "QV_FrameWork/Records/OrvaneRecordFamily.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "QV_FrameWork/Utils/Framework_SystemTools.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"

using platform::ui::Button;
using platform::ui::Label;
using platform::ui::TextField;
using platform::ui::TextView;

namespace {

const QColor kSendColour(70, 145, 238);
const QColor kFrameLineColour(156, 134, 84);
constexpr const char* kRadioOn = "radio_checked_true.png";
constexpr const char* kRadioOff = "radio_checked_false.png";
constexpr const char* kAboutImageNameProperty = "imageName";

platform::ui::Image feedbackAboutImage(const char* name) {
  if (auto file = platform::ui::Bundle::main().pathForResource(name)) return platform::ui::Image::fromFile(*file);
  return {};
}

// A radio mark drawn in place of missing artwork: a ring, with a dot when on.
platform::ui::Image drawnRadioMark(bool on) {
  // The figures share the centre (18, 18): the ring spans 3 to 33, the dot 10 to 26. With the pen
  // 2.5 wide, half of it outside the ellipse, the ring reaches from 1.75 to 34.25 and is not
  // clipped by the 36 pixel picture.
  QImage picture(36, 36, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels, so the corners around the ring would show garbage
  // without this fill.
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(on ? kSendColour : QColor(160, 160, 166), 2.5));
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(3, 3, 30, 30));
  if (on) {
    p.setPen(Qt::NoPen);
    p.setBrush(kSendColour);
    p.drawEllipse(QRectF(10, 10, 16, 16));
  }
  return platform::ui::Image(picture, 2.0);
}

void setRadio(Button* button, bool on) {
  if (!button) return;
  const char* name = on ? kRadioOn : kRadioOff;
  const platform::ui::Image art = feedbackAboutImage(name);
  button->setImage(art.isNull() ? drawnRadioMark(on) : art);
  button->setImageEdgeInsets({0, 0, 0, 6});
  // The name is recorded even when the mark was drawn instead of loaded, so radioImageName reports
  // the button's state whether or not the artwork exists.
  button->setProperty(kAboutImageNameProperty, QString::fromLatin1(name));
}

using framework_account::logonUser;

// One cache for all about pages, created on first use. It returns a reference so that
// didReceiveResponseVO can store an answer in it and resetCache can empty it; callers that only
// read take their own shared_ptr copy, which keeps the answer alive while they use it.
std::shared_ptr<const Framework_GetAppInfoResponseVO>& appInfoCache() {
  static std::shared_ptr<const Framework_GetAppInfoResponseVO> cache;
  return cache;
}

}  // namespace

// ---- feedback rules ------------------------------------------------------------

namespace usercenter {

// Lengths are UTF-16 units, not bytes: a common Chinese character counts 1 although it takes three
// bytes in the string, and an emoji outside the basic plane counts 2. Text below the limit is
// returned as it came, with cut left unset.
FeedbackText limitFeedbackText(std::string_view text) {
  FeedbackText out;
  const std::size_t units = platform::numtext::utf16Length(text);
  if (units < kFeedbackMaxUnits) {
    out.text = std::string(text);
    out.length = units;
    return out;
  }
  out.text = platform::numtext::utf16Prefix(text, kFeedbackMaxUnits);
  out.length = platform::numtext::utf16Length(out.text);
  // Text exactly at the limit also comes this way; a prefix that is the whole text has the same
  // length, so cut stays false and the caller does not rewrite the view. The length is measured on
  // the result, so the counter matches what is kept.
  out.cut = out.length != units;
  return out;
}

// A length of 12 gives "12/256". The 256 is fixed text here and is not derived from
// kFeedbackMaxUnits, so a change to the limit has to be made in both places.
QString feedbackCounter(std::size_t length) {
  return QString::fromStdString(platform::numtext::integerText(static_cast<std::int64_t>(length)) + "/256");
}

// Decides before the edit is applied, from the length the field would have afterwards. With 10
// units in the field, 2 of them replaced by 5, kept is 8 and the result 13, which is compared with
// kContactMaxUnits. An edit that adds no more than it removes passes at once, so a field already
// over the limit can still be shortened.
bool contactAllowsChange(std::string_view current, std::size_t replacedUnits, std::string_view replacement) {
  const std::size_t added = platform::numtext::utf16Length(replacement);
  if (added <= replacedUnits) return true;  // deleting or replacing never lengthens
  const std::size_t now = platform::numtext::utf16Length(current);
  // The values are unsigned: a range longer than the text would wrap round to a huge number and
  // refuse the edit, so it counts as replacing everything.
  const std::size_t kept = now >= replacedUnits ? now - replacedUnits : 0;
  return kept + added <= kContactMaxUnits;
}

}  // namespace usercenter

// ---- feedback form ------------------------------------------------------------

Framework_FeedBackVC::Framework_FeedBackVC() = default;
Framework_FeedBackVC::~Framework_FeedBackVC() = default;

QString Framework_FeedBackVC::radioImageName(const Button* button) {
  return button ? button->property(kAboutImageNameProperty).toString() : QString();
}

void Framework_FeedBackVC::viewDidLoad() {
  Framework_BaseViewController::viewDidLoad();
  // The widgets have to exist before the delegates and attributes below are set on them.
  initView();
  commitContent_->setDelegate(this);
  commitContact_->setDelegate(this);
  // The placeholder lies over the text view's corner; without this a tap on it would not reach the
  // text view underneath.
  placeholderLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
  setNavigationItemTitle(usercenter::text("Feedback"));
  FormScreenSupport::onBackgroundTap(view(), [this] { keyboardHide(); });
  commitContact_->setReturnKeyType(platform::ui::ReturnKeyType::Done);
  addToolbarToKeyboard();
  wordCountLabel_->setText(usercenter::feedbackCounter(
      platform::numtext::utf16Length(commitContent_->text().toStdString())));
}

void Framework_FeedBackVC::initView() {
  // The form scrolls where the screen's area is lower than it.
  QWidget* root = platform::ui::ScrollView::makeLayoutContent(view());
  auto* layout = new QVBoxLayout(root);
  layout->setContentsMargins(15, 15, 15, 15);
  layout->setSpacing(10);

  auto* kinds = new QWidget(root);
  auto* kindsLayout = new QHBoxLayout(kinds);
  kindsLayout->setContentsMargins(0, 0, 0, 0);
  const auto kindButton = [&](const char* name, const char* key, void (Framework_FeedBackVC::*action)()) {
    auto* button = new Button(usercenter::text(key), kinds, Button::Type::Custom);
    button->setObjectName(QString::fromLatin1(name));
    button->setTitleColor(Qt::darkGray);
    // The handler copies the member pointer, because the parameter it comes from is gone by the
    // time the button is tapped.
    button->addAction([this, action](Button&) { (this->*action)(); });
    kindsLayout->addWidget(button);
    return button;
  };
  consultButtonState_ = kindButton("consultButtonState", "feedbackConsult", &Framework_FeedBackVC::consultBtnClick);
  adviceButtonState_ = kindButton("adviceButtonState", "feedbackAdvice", &Framework_FeedBackVC::adviceBtnClick);
  othersButtonState_ = kindButton("othersButtonState", "feedbackOthers", &Framework_FeedBackVC::othersBtnClick);
  layout->addWidget(kinds);

  // The text view with its placeholder over its top left corner.
  auto* textArea = new QWidget(root);
  textArea->setFixedHeight(160);
  auto* stack = new QGridLayout(textArea);
  stack->setContentsMargins(0, 0, 0, 0);
  commitContent_ = new TextView(textArea);
  commitContent_->setObjectName(QStringLiteral("commitContent"));
  commitContent_->setBorder(0.2, Qt::gray, 4);
  stack->addWidget(commitContent_, 0, 0);
  placeholderLabel_ = new Label(usercenter::text("feedbackPlaceholder"), textArea);
  placeholderLabel_->setObjectName(QStringLiteral("placeholderLabel"));
  placeholderLabel_->setTextColor(Qt::gray);
  placeholderLabel_->setFont(platform::ui::systemFont(14));
  placeholderLabel_->setContentsMargins(6, 6, 6, 0);
  placeholderLabel_->setFixedHeight(30);
  // The label shares grid cell (0, 0) with the text view and covers it on purpose; this marks it
  // as an overlay.
  platform::ui::layout::setOverlay(placeholderLabel_);
  stack->addWidget(placeholderLabel_, 0, 0, Qt::AlignTop);
  layout->addWidget(textArea);

  wordCountLabel_ = new Label(root);
  wordCountLabel_->setObjectName(QStringLiteral("wordCountLabel"));
  wordCountLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  layout->addWidget(wordCountLabel_);

  commitContact_ = new TextField(root);
  commitContact_->setObjectName(QStringLiteral("commitContact"));
  commitContact_->setPlaceholder(usercenter::text("feedbackContactPlaceholder"));
  commitContact_->setFixedHeight(40);
  layout->addWidget(commitContact_);

  commitButtonState_ = new Button(QStringLiteral("提交"), root, Button::Type::Custom);
  commitButtonState_->setObjectName(QStringLiteral("commitButtonState"));
  commitButtonState_->setTitleColor(Qt::white);
  commitButtonState_->setBackgroundColor(kSendColour);
  commitButtonState_->setCornerRadius(4);
  commitButtonState_->setFixedHeight(44);
  commitButtonState_->addAction([this](Button&) { commitToServerBtnClick(); });
  platform::ui::setFormReturnButton(root, commitButtonState_);
  layout->addWidget(commitButtonState_);
  layout->addStretch();

  // Advice is preselected, so status_ holds a valid kind even if the user never touches the three
  // buttons. It has to follow their creation, since setRadio skips a button that is still null.
  choose("2");
}

// Redraws all three buttons from status_, which makes the choice exclusive: picking one clears the
// other two without tracking the previous one. The same string is later sent as ideaStyle.
void Framework_FeedBackVC::choose(const char* status) {
  status_ = status;
  setRadio(consultButtonState_, status_ == "1");
  setRadio(adviceButtonState_, status_ == "2");
  setRadio(othersButtonState_, status_ == "3");
}

void Framework_FeedBackVC::consultBtnClick() { choose("1"); }
void Framework_FeedBackVC::adviceBtnClick() { choose("2"); }
void Framework_FeedBackVC::othersBtnClick() { choose("3"); }

// Focus is given up first and the frame restored afterwards, the same order as in
// textFieldShouldReturn.
void Framework_FeedBackVC::keyboardHide() {
  commitContent_->resignFirstResponder();
  commitContact_->resignFirstResponder();
  recoverViewFrame();
}

// Runs after the text has changed, so the limit is applied by cutting, unlike the contact field,
// where an edit is refused beforehand. The text is written back only when something was cut;
// counter and placeholder follow the limited text, not the typed one.
void Framework_FeedBackVC::textViewDidChange(TextView& textView) {
  const auto limited = usercenter::limitFeedbackText(textView.text().toStdString());
  if (limited.cut) textView.setText(QString::fromStdString(limited.text));
  wordCountLabel_->setText(usercenter::feedbackCounter(limited.length));
  placeholderLabel_->setHidden(!limited.text.empty());
}

bool Framework_FeedBackVC::textFieldShouldChangeCharacters(TextField& field, platform::ui::TextRange range,
                                                          const QString& replacement) {
  if (&field != commitContact_) return true;
  // range.length is the number of units the edit replaces, 0 for plain typing; only the contact
  // field is limited this way.
  return usercenter::contactAllowsChange(field.text().toStdString(), static_cast<std::size_t>(range.length),
                                         replacement.toStdString());
}

bool Framework_FeedBackVC::textFieldShouldReturn(TextField& field) {
  field.resignFirstResponder();
  recoverViewFrame();
  return true;
}

void Framework_FeedBackVC::textFieldDidBeginEditing(TextField& field) {
  if (&field == commitContact_) adaptKeyboardHeightByTextField(&field);
}

// Only the message is required; an empty contact is sent as it is. The message is not measured
// again, since textViewDidChange limits it during typing.
void Framework_FeedBackVC::commitToServerBtnClick() {
  const std::string message = commitContent_->text().toStdString();
  if (message.empty()) {
    usercenter::presentPrompt(this, usercenter::text("FeedbackContentNeeded"));
    return;
  }
  auto request = std::make_shared<Orvane_FeedbackRequestVO>();
  // Feedback may also be sent without a logged-on user; pinsCode and sessionID then keep their
  // initial values.
  if (const auto user = logonUser()) {
    request->pinsCode = user->pinsCode;
    request->sessionID = user->sessionID;
  }
  request->ideaStyle = status_;
  request->ideaMessage = message;
  request->contact = commitContact_->text().toStdString();
  request->deviceID = Framework_SystemTools::getDevideID();
  request->marketID = "-1";
  const auto store = Framework_MemoryData::GetInstance();
  // This form uses the tarlo_httpTrade channel, while the about page asks through httpTrade. With
  // no store or no channel the failure takes the same route as a failed exchange, and the
  // indicator is never shown.
  auto channel = store ? store->tarlo_httpTrade() : nullptr;
  if (!channel) {
    didFailWithError(HttpTrade::errorWithCode(4));
    return;
  }
  channel->sendAsynchronousRequestVO(request, this);
  showActivityIndicatorView();
}

void Framework_FeedBackVC::didReceiveResponseVO(std::shared_ptr<ResponseVO> response) {
  hideActivityIndicatorView();
  auto* reply = dynamic_cast<Orvane_FeedbackResponseVO*>(response.get());
  if (!reply) return;
  // An answer that is not accepted leaves the form filled, so the text is not lost and can be sent
  // again.
  if (!framework_account::accepted(*reply)) return;
  commitContact_->setText(QString());
  commitContent_->setText(QString());
  // The counter and the placeholder are reset here directly instead of relying on
  // textViewDidChange being called for a text set by code.
  wordCountLabel_->setText(usercenter::feedbackCounter(0));
  placeholderLabel_->setHidden(false);
  usercenter::presentPrompt(this, usercenter::text("FeedbackSuccess"));
}

// Also called straight from commitToServerBtnClick, before an indicator was shown, so it must work
// in both situations.
void Framework_FeedBackVC::didFailWithError(const VelkError& error) {
  hideActivityIndicatorView();
  usercenter::reportExchangeFailure("Framework_FeedBackVC", error);
}

// ---- about page --------------------------------------------------------------------

Framework_AboutVC::Framework_AboutVC() = default;
Framework_AboutVC::~Framework_AboutVC() = default;

std::shared_ptr<const Framework_GetAppInfoResponseVO> Framework_AboutVC::cachedAppInfo() { return appInfoCache(); }
void Framework_AboutVC::resetCache() { appInfoCache().reset(); }

// Builds one row, a label on the left and a button that takes the remaining width. The object
// names derive from name: "mail" gives mailView, mailLabel and mailBtn. Label and button are
// children of the frame, so they are destroyed with it; the title stays empty until fillItem sets
// it.
Framework_AboutVC::Item Framework_AboutVC::makeItem(QWidget* parent, const char* name, const char* labelKey) {
  Item item;
  item.frame = new platform::ui::View(parent);
  item.frame->setObjectName(QString::fromLatin1(name) + QStringLiteral("View"));
  item.frame->setFixedHeight(44);
  auto* layout = new QHBoxLayout(item.frame);
  layout->setContentsMargins(10, 0, 10, 0);
  item.label = new Label(usercenter::text(labelKey), item.frame);
  item.label->setObjectName(QString::fromLatin1(name) + QStringLiteral("Label"));
  item.button = new Button(QString(), item.frame, Button::Type::Custom);
  item.button->setObjectName(QString::fromLatin1(name) + QStringLiteral("Btn"));
  item.button->setBackgroundColor(Qt::transparent);
  item.button->setTitleColor(kSendColour);
  item.button->setContentHorizontalAlignment(Qt::AlignRight | Qt::AlignVCenter);
  layout->addWidget(item.label);
  layout->addWidget(item.button, 1);
  return item;
}

void Framework_AboutVC::viewDidLoad() {
  Framework_BaseViewController::viewDidLoad();
  setNavigationItemTitle(usercenter::text("aboutTitle"));
  QWidget* root = platform::ui::ScrollView::makeLayoutContent(view());
  auto* layout = new QVBoxLayout(root);
  layout->setContentsMargins(15, 15, 15, 15);
  layout->setSpacing(10);

  auto* top = new platform::ui::View(root);
  top->setObjectName(QStringLiteral("topBackImageView"));
  top->setBorderWidth(1);
  top->setCornerRadius(4);
  top->setBorderColor(kFrameLineColour);
  auto* topLayout = new QVBoxLayout(top);
  appNameLabel_ = new Label(usercenter::text("productName"), top);
  appNameLabel_->setObjectName(QStringLiteral("appNameLabel"));
  appNameLabel_->setAlignment(Qt::AlignCenter);
  appVersionLabel_ = new Label(top);
  appVersionLabel_->setObjectName(QStringLiteral("appVersionLabel"));
  appVersionLabel_->setAlignment(Qt::AlignCenter);
  topLayout->addWidget(appNameLabel_);
  topLayout->addWidget(appVersionLabel_);
  layout->addWidget(top);

  website_ = makeItem(root, "officialWebsite", "officialWebsite");
  custPhone_ = makeItem(root, "callPhone", "customerServiceNumber");
  mail_ = makeItem(root, "mail", "firmEMail");
  adPhone_ = makeItem(root, "adPhone", "adCommercial");
  for (Item* item : {&website_, &custPhone_, &mail_, &adPhone_}) layout->addWidget(item->frame);
  website_.button->addAction([this](Button&) { officialWebsiteClick(); });
  custPhone_.button->addAction([this](Button&) { callPhoneClick(); });
  mail_.button->addAction([this](Button&) { mailButtonClick(); });
  adPhone_.button->addAction([this](Button&) { callADPhoneClick(); });

  auto* protocol = new Button(usercenter::text("riskStatement"), root, Button::Type::System);
  protocol->setObjectName(QStringLiteral("protocolButton"));
  protocol->addAction([this](Button&) { protocolClick(); });
  layout->addWidget(protocol);

  copyrightLabel_ = new Label(root);
  copyrightLabel_->setObjectName(QStringLiteral("copyrightLabel"));
  copyrightLabel_->setAlignment(Qt::AlignCenter);
  copyrightLabel_->setFont(platform::ui::systemFont(12));
  copyrightLabel_->setNumberOfLines(2);
  copyrightLabel_->setLineBreakMode(Label::LineBreak::CharWrap);
  copyrightLabel_->setFixedHeight(34);
  layout->addStretch();
  layout->addWidget(copyrightLabel_);

  // Comes last because a filled cache makes initData write into the labels and rows at once, so
  // all of them have to exist.
  initData();
}

// With a cached answer the page is filled without a request. Otherwise the rows stay blank until
// didReceiveResponseVO stores an answer; if there is no channel nothing is sent, the cache stays
// empty and the next page opened tries again.
void Framework_AboutVC::initData() {
  if (appInfoCache()) {
    refreshView();
    return;
  }
  auto request = std::make_shared<Framework_GetAppInfoRequestVO>();
  request->memberID = "-1";
  const auto store = Framework_MemoryData::GetInstance();
  if (auto channel = store ? store->httpTrade() : nullptr) channel->sendAsynchronousRequestVO(request, this);
}

// A missing value and an empty one are treated alike: the row's content is hidden and its height
// set to 0, so a row without data takes up no height of its own.
void Framework_AboutVC::fillItem(Item& item, const std::optional<std::string>& value) {
  if (value && !value->empty()) {
    const QString text = QString::fromStdString(*value);
    item.button->setTitle(text);
    QFont font = item.button->titleFont();
    font.setUnderline(true);
    item.button->setTitleFont(font);
    item.frame->setBorderWidth(1);
    item.frame->setBorderColor(kFrameLineColour);
    item.frame->setCornerRadius(4);
    // Restores the height as well as the visibility, because an earlier call without a value may
    // have collapsed the same row.
    item.frame->setFixedHeight(44);
    item.label->setHidden(false);
    item.button->setHidden(false);
  } else {
    item.button->setHidden(true);
    item.label->setHidden(true);
    item.frame->setFixedHeight(0);
  }
}

// Safe to call without data: it returns before touching the page when there is no answer or the
// answer has no result. The version does not come from the answer but from the record in the
// store, and is left blank if that is absent.
void Framework_AboutVC::refreshView() {
  const auto info = appInfoCache();
  if (!info || !info->result) return;
  const auto store = Framework_MemoryData::GetInstance();
  const auto version = store ? Framework_VersionInfoVO::recordOfStore(*store) : nullptr;
  appVersionLabel_->setText(version ? QString::fromStdString(version->currentVersion) : QString());
  const auto& result = *info->result;
  copyrightLabel_->setText(QString::fromStdString(result.copyright.value_or("")));
  fillItem(website_, result.website);
  fillItem(custPhone_, result.custPhone);
  fillItem(mail_, result.mail);
  fillItem(adPhone_, result.adPhone);
}

void Framework_AboutVC::officialWebsiteClick() {
  const auto info = appInfoCache();
  if (!info || !info->result || !info->result->website) return;
  // The address is opened without a confirmation sheet, and only if websiteURL could make a URL of
  // it.
  if (const auto url = usercenter::websiteURL(*info->result->website)) usercenter::openExternalURL(*url);
}

// Offers the value itself as the button to tap. The sheet carries only the tag, so the URL is
// built after the tap, from the cache as it is then.
void Framework_AboutVC::showActionSheet(int tag, const std::optional<std::string>& value) {
  using namespace platform::ui;
  if (!value || value->empty()) return;
  auto sheet = AlertController::alertControllerWithTitle(QString(), QString(), AlertControllerStyle::ActionSheet);
  // The sheet's callbacks may run after the page is gone; the QPointer turns null in that case and
  // the tap is ignored.
  QPointer<Framework_AboutVC> self(this);
  sheet->addAction(QString::fromStdString(*value), AlertActionStyle::Destructive, [self, tag] {
    if (self) self->actionSheetClickedButtonAtIndex(tag, 0);
  });
  sheet->addAction(QStringLiteral("取消"), AlertActionStyle::Cancel, [self, tag] {
    if (self) self->actionSheetClickedButtonAtIndex(tag, 1);
  });
  presentViewController(sheet, true);
}

void Framework_AboutVC::mailButtonClick() {
  const auto info = appInfoCache();
  if (info && info->result) showActionSheet(kMailTag, info->result->mail);
}

void Framework_AboutVC::callPhoneClick() {
  const auto info = appInfoCache();
  if (info && info->result) showActionSheet(kCustomerPhoneTag, info->result->custPhone);
}

void Framework_AboutVC::callADPhoneClick() {
  const auto info = appInfoCache();
  if (info && info->result) showActionSheet(kBusinessPhoneTag, info->result->adPhone);
}

// Index 0 is the value's button and 1 the cancel button, as showActionSheet numbers them, so
// cancelling ends at the first test. The tag then selects the field and the kind of link: kMailTag
// makes a mail link, the two phone tags a call link.
void Framework_AboutVC::actionSheetClickedButtonAtIndex(int tag, int index) {
  const auto info = appInfoCache();
  if (index != 0 || !info || !info->result) return;
  const auto& result = *info->result;
  std::optional<QUrl> url;
  if (tag == kMailTag) url = usercenter::mailtoURL(result.mail.value_or(""));
  else if (tag == kCustomerPhoneTag) url = usercenter::telURL(result.custPhone.value_or(""));
  else if (tag == kBusinessPhoneTag) url = usercenter::telURL(result.adPhone.value_or(""));
  if (url) usercenter::openExternalURL(*url);
}

// The risk statement is the same screen the registration forms use, taken from the logon
// storyboard. It is pushed only when the page sits in a navigation controller.
void Framework_AboutVC::protocolClick() {
  auto screen = platform::ui::Storyboard(usercenter::kLogonStoryboard)
                    .instantiateViewControllerWithIdentifier("Framework_ProtocolContentVC");
  if (screen && navigationController()) navigationController()->pushViewController(std::move(screen), true);
}

void Framework_AboutVC::didReceiveResponseVO(std::shared_ptr<ResponseVO> response) {
  auto reply = std::dynamic_pointer_cast<Framework_GetAppInfoResponseVO>(response);
  if (!reply) return;
  // Tested before the cache is written, because initData asks no more once the cache is filled:
  // storing an answer without a result would leave later pages blank until resetCache.
  if (!reply->result) {
    framework_account::showRefusal(*reply);
    return;
  }
  if (!framework_account::accepted(*reply)) return;
  // Stored before refreshView, which takes its data from the cache and not from this reply.
  appInfoCache() = reply;
  refreshView();
}

// The cache is left as it is, so after a failure the next about page sends the request again.
void Framework_AboutVC::didFailWithError(const VelkError& error) {
  usercenter::reportExchangeFailure("Framework_AboutVC", error);
}
