/*
 * Two screens that each send one order after checking a quantity. The subscription screen fetches
 * the issue's terms, checks the entered quantity against them, asks the server whether the issue
 * is still open, asks the user to confirm and then sends. The placement screen needs no query: it
 * works from the offer it was constructed with, showing price and fee as the quantity is edited.
 * Both check the quantity a second time after the confirmation and send through exchanger_ by way
 * of Issue_sendChange(). Replies and alert buttons may come after a screen is gone, so such
 * callbacks test alive_ before using it.
 */
#include "QV_Issue/Controller/Issue/Issue_SubscribeOrderVC.h"

#include "QV_Issue/Controller/Issue_ChangeOutcome.h"

#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_Issue/Controller/Issue/Issue_SubscribeQueries.h"
#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_Issue/State/Issue_MemoryData.h"
#include "QV_Issue/Tools/Issue_ProcessErrorTool.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Controls.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"

namespace {

QString issueSubText(const char* key) { return platform::ui::Bundle::named(IssueTrade::kBundleName).text(key); }

// The value labels of the terms, in the order shown, with their title keys.
struct IssueSubTermLabel {
  const char* name;
  const char* titleKey;
};
// Drives both loadView(), which creates the labels, and viewDidLayoutSubviews(), which places
// them, so a term added here gets its row in both. The name becomes the value label's object name,
// and the caption's with "Title" appended; showTerms() and labelText() find the labels by it, so a
// renamed entry must be renamed there too.
constexpr IssueSubTermLabel kIssueSubTermLabels[] = {
    {"commodityLabel", "subField_commodityID"},          {"commodityNameLabel", "subField_commodityName"},
    {"issuePriceLabel", "subField_issuePriceLab"},        {"issueQuantityLabel", "subField_issueQuantityLab"},
    {"minQuantityLabel", "subField_minQuantity"},         {"maxQuantityLabel", "subField_maxQuantity"},
    {"minChangeQuantityLabel", "subField_minChangeQuantity"}, {"issueStartDate", "subField_startDate"},
    {"issueEndDate", "subField_endDate"},                 {"maxAbleQuantityLabel", "subField_maxAbleQuantity"}};

constexpr int kIssueSubLine = 32;

// The name has to be Latin-1 text; it becomes the button's object name. The parent widget takes
// ownership, as usual in Qt.
platform::ui::Button* issueSubButton(const QString& title, QWidget* parent, const QColor& colour, const char* name) {
  auto* button = new platform::ui::Button(title, parent, platform::ui::Button::Type::Custom);
  button->setObjectName(QString::fromLatin1(name));
  button->setBackgroundColor(colour);
  button->setTitleColor(QColor(255, 255, 255));
  button->setCornerRadius(4);
  return button;
}

// A plain alert; `after` runs when it is confirmed.
void issueSubAlert(const QString& message, std::function<void()> after = {}) {
  auto alert = platform::ui::AlertController::alertControllerWithTitle(issueSubText("promptInfo"), message);
  alert->addAction(issueSubText("confirmButtonTitile"), platform::ui::AlertActionStyle::Default, std::move(after));
  platform::ui::Window::presentOnKeyWindow(alert, true);
}

// Asks `message` with "confirmButtonTitile", which runs `ok` while the
// screen lives, and "cancelButtonTitile".
void issueSubConfirm(const QString& message, std::weak_ptr<bool> alive, std::function<void()> ok) {
  auto confirm = platform::ui::AlertController::alertControllerWithTitle(issueSubText("promptInfo"), message);
  confirm->addAction(issueSubText("confirmButtonTitile"), platform::ui::AlertActionStyle::Default,
                     [alive = std::move(alive), ok = std::move(ok)] {
                       // The question sits on the key window rather than on the screen, so it can
                       // be answered after the screen is gone. The flag is therefore read at the
                       // tap, not when the question is put; the ok functions passed in capture a
                       // raw this.
                       if (const auto held = alive.lock(); held && *held) ok();
                     });
  confirm->addAction(issueSubText("cancelButtonTitile"), platform::ui::AlertActionStyle::Cancel);
  platform::ui::Window::presentOnKeyWindow(confirm, true);
}

// A failure that is not the server's refusal: logged and shown.
void issueSubFailure(const char* screen, const std::shared_ptr<Issue_MemoryData>& state,
                     const Issue_OrderResult& result) {
  // A refusal carries a server code, so it goes to the error tool together with the module's state
  // and is not logged here. Callers handle Accepted themselves before coming here.
  if (result.outcome == Issue_OrderOutcome::Refused) {
    Issue_ProcessErrorTool::processErrorResponse(state, result.code, result.message);
    return;
  }
  // A dropped request is passed over silently, without log entry or message.
  if (result.outcome == Issue_OrderOutcome::Dropped) return;
  VLOG_ERROR("%s occur error=%s", screen, result.message.c_str());
  Issue_ProcessErrorTool::processNSError(result.message);
}

}  // namespace

// ---- subscription order ------------------------------------------------------

Issue_IssueOrderVC::Issue_IssueOrderVC() : state_(Issue_MemoryData::current()), exchanger_(state_) {}

// A callback that has already locked the flag would keep it alive past this object, so the value
// is cleared as well.
Issue_IssueOrderVC::~Issue_IssueOrderVC() { *alive_ = false; }

// Only creates and names the widgets; positions come from viewDidLayoutSubviews(). The value
// labels stay empty until showTerms() fills them from a reply.
void Issue_IssueOrderVC::loadView() {
  using namespace platform::ui;
  auto* root = new View;
  root->setObjectName(QStringLiteral("issueOrder"));
  root->setBackgroundColor(QColor(248, 247, 247));
  root->resize(Screen::width(), Screen::height());
  scrollView_ = new ScrollView(root);
  scrollView_->setObjectName(QStringLiteral("scrollView"));
  QWidget* content = scrollView_->contentView();
  for (const auto& term : kIssueSubTermLabels) {
    auto* title = new Label(issueSubText(term.titleKey), content);
    title->setObjectName(QString::fromLatin1(term.name) + QStringLiteral("Title"));
    title->setTextColor(QColor(102, 102, 102));
    auto* value = new Label(content);
    value->setObjectName(QString::fromLatin1(term.name));
    value->setTextColor(QColor(51, 51, 51));
    value->setAdjustsFontSizeToFitWidth(true);
  }
  auto* quantityTitle = new Label(issueSubText("subField_issueQuantity"), content);
  quantityTitle->setObjectName(QStringLiteral("issueQuantityTitle"));
  issueQuantityTF_ = new TextField(content);
  issueQuantityTF_->setObjectName(QStringLiteral("issueQuantityTF"));
  issueQuantityTF_->setBorderStyle(TextField::BorderStyle::RoundedRect);
  // The number pad only makes typing easier; what counts is the check of the text in
  // btnSubmitClick() and again in submitIssueOrder_ok().
  issueQuantityTF_->setKeyboardType(KeyboardType::NumberPad);
  issueQuantityTF_->setPlaceholder(issueSubText("subscribeQuantityPlaceholder"));
  allOrderButton_ = issueSubButton(issueSubText("subscribeAllQuantity"), content, QColor(233, 48, 56), "allOrderButton");
  allOrderButton_->addAction([this](Button&) { btnAllQuantityClick(); });
  submitBtn_ = issueSubButton(issueSubText("subscribeSubmit"), content, QColor(70, 145, 238), "submitBtn");
  submitBtn_->addAction([this](Button&) { btnSubmitClick(); });
  setView(root);
}

void Issue_IssueOrderVC::viewDidLoad() {
  Issue_BaseViewController::viewDidLoad();
  setLogoTitle(issueSubText("issueOrderTitle"));
  setFormMainButton(view(), submitBtn_);
  // These defaults must be settled before the channel is created and the terms are queried below.
  // The address and the trader are filled in separately, so an opener may supply either one and
  // leave the other to the session.
  if (state_) {
    // Opened without an address or a trader (the entry's own way): the
    // module's session is the trader's.
    const auto session = state_->session();
    if (commodityURL_.empty()) commodityURL_ = session.communicateURL;
    if (!trader_) {
      TraderVO trader;
      trader.traderID = session.traderID;
      trader.sessionID = state_->sessionText();
      trader.marketID = session.marketID;
      trader_ = trader;
    }
  }
  // Without an address no channel is made. The terms query, the open check and the sending each
  // test httpTrade_ first and return, so the screen then shows no terms and sends nothing.
  if (!commodityURL_.empty()) httpTrade_ = std::make_shared<HttpTrade>(commodityURL_);
  addToolbarToKeyboard();
  viewDidLayoutSubviews();
  // Comes last because it needs the channel and the trader from above and shows the activity
  // indicator over the finished layout.
  queryIssueCommodityData();
}

void Issue_IssueOrderVC::viewDidLayoutSubviews() {
  Issue_BaseViewController::viewDidLayoutSubviews();
  // Covers a call before loadView() has run. The field and the buttons used below are created in
  // that same method, so they need no test of their own.
  if (!scrollView_ || !view()) return;
  const QRect area = view()->rect();
  scrollView_->setGeometry(area);
  QWidget* content = scrollView_->contentView();
  const int w = area.width();
  int y = 10;
  for (const auto& term : kIssueSubTermLabels) {
    const QString name = QString::fromLatin1(term.name);
    if (auto* title = content->findChild<platform::ui::Label*>(name + QStringLiteral("Title")))
      title->setGeometry(15, y, 120, 26);
    if (auto* value = content->findChild<platform::ui::Label*>(name)) value->setGeometry(140, y, w - 155, 26);
    // Ten terms at 32 each take y from 10 to 330, where the quantity row goes; the submit button
    // follows at 380 and the content height becomes 440, which lets a smaller screen scroll down
    // to it.
    y += kIssueSubLine;
  }
  if (auto* title = content->findChild<platform::ui::Label*>(QStringLiteral("issueQuantityTitle")))
    title->setGeometry(15, y + 4, 120, 26);
  // The 70 taken off makes room for the button beside it. At width 320 the field runs from 140 to
  // 235 and the button from 245 to 305, leaving the same margin of 15 as the rows above.
  issueQuantityTF_->setGeometry(140, y, w - 155 - 70, 34);
  allOrderButton_->setGeometry(w - 75, y + 2, 60, 30);
  y += 50;
  submitBtn_->setGeometry(15, y, w - 30, 40);
  scrollView_->setContentSize(QSizeF(w, y + 60));
}

// Gives an empty text both before the view is loaded and for a name that no label has.
QString Issue_IssueOrderVC::labelText(const char* name) const {
  if (!scrollView_) return {};
  const auto* label = scrollView_->contentView()->findChild<platform::ui::Label*>(QString::fromLatin1(name));
  return label ? label->text() : QString();
}

// Runs when the screen loads and again after an order whose outcome is unknown. commodityID_ has
// to be set before the view loads, or the first query is left out.
void Issue_IssueOrderVC::queryIssueCommodityData() {
  if (!httpTrade_ || !trader_ || commodityID_.empty()) return;  // no issue to ask about
  auto request = std::make_shared<Issue_IssueCommodityDetailRequestVO>();
  request->userID = trader_->traderID;
  request->commodityID = commodityID_;
  request->sessionID = trader_->sessionID;
  showActivityIndicatorView();
  std::weak_ptr<bool> alive = alive_;
  Issue_OrderExchanger::fetch(state_,
                              Issue_OrderExchanger::onChannel<Issue_IssueCommodityDetailResponseVO>(httpTrade_, request),
                              [this, alive](const Issue_OrderResult& result) {
                                // Tested before any member is used, since this may already be
                                // destroyed when the reply arrives.
                                if (const auto held = alive.lock(); !held || !*held) return;
                                hideActivityIndicatorView();
                                if (result.outcome != Issue_OrderOutcome::Accepted) {
                                  issueSubFailure("Issue_IssueOrderVC", state_, result);
                                  return;
                                }
                                // The cast relies on the reply type named in onChannel above; the
                                // two must be changed together.
                                const auto& reply = static_cast<const Issue_IssueCommodityDetailResponseVO&>(*result.reply);
                                // A reply without a result leaves the labels and terms_ as they
                                // were.
                                if (reply.result) showTerms(*reply.result);
                              });
}

// Texts the server left out are shown as empty. The price gets two decimals, so 12.5 appears as
// 12.50, while the quantities are shown as whole numbers.
void Issue_IssueOrderVC::showTerms(const Issue_IssueCommodityDetailResultVO& detail) {
  using platform::numtext::integerText;
  const auto set = [this](const char* name, const std::string& value) {
    if (auto* label = scrollView_->contentView()->findChild<platform::ui::Label*>(QString::fromLatin1(name)))
      label->setText(QString::fromStdString(value));
  };
  set("commodityLabel", detail.commodityID.value_or(""));
  set("commodityNameLabel", detail.commodityName.value_or(""));
  set("issuePriceLabel", platform::numtext::formatC("%.2f", detail.issuePrice()));
  set("issueQuantityLabel", integerText(detail.issueQuantity()));
  set("minQuantityLabel", integerText(detail.minQuantity()));
  set("maxQuantityLabel", integerText(detail.maxQuantity()));
  set("minChangeQuantityLabel", integerText(detail.minChangeQuantity()));
  set("issueStartDate", detail.issueStartDate.value_or(""));
  set("issueEndDate", detail.issueEndDate.value_or(""));
  set("maxAbleQuantityLabel", integerText(detail.maxAbleQuantity()));
  // Kept as numbers so that the checks do not parse label texts. Both quantity checks read terms_,
  // so a repeated query also changes what the next submission accepts.
  terms_ = {detail.minQuantity(), detail.maxQuantity(), detail.minChangeQuantity()};
}

// Takes the text as displayed and replaces whatever was typed. While no terms have been shown the
// label is empty, and so the field becomes empty too.
void Issue_IssueOrderVC::btnAllQuantityClick() { issueQuantityTF_->setText(labelText("maxAbleQuantityLabel")); }

// First step of the submission. The check runs locally and returns the bundle key of the refusal
// text, or nothing when the quantity is acceptable; only then is the server asked whether the
// issue is open.
void Issue_IssueOrderVC::btnSubmitClick() {
  issueQuantityTF_->resignFirstResponder();
  if (const auto refusal = Issue_subscriptionRefusal(issueQuantityTF_->text().toStdString(), terms_)) {
    issueSubAlert(issueSubText(refusal->c_str()));
    return;
  }
  checkIssueOpen();
}

// Asks for this one commodity in the issue list just before the user confirms, because the terms
// on the screen may have been loaded long before. Nothing is ordered here; an open issue leads on
// to the confirmation.
void Issue_IssueOrderVC::checkIssueOpen() {
  if (!httpTrade_ || !trader_) return;
  auto request = std::make_shared<Issue_IssueCommodityRequestVO>();
  request->userID = trader_->traderID;
  request->commodityID = commodityID_;
  request->sessionID = trader_->sessionID;
  showActivityIndicatorView();
  std::weak_ptr<bool> alive = alive_;
  Issue_OrderExchanger::fetch(
      state_, Issue_OrderExchanger::onChannel<Issue_IssueCommodityResponseVO>(httpTrade_, request),
      [this, alive](const Issue_OrderResult& result) {
        if (const auto held = alive.lock(); !held || !*held) return;
        hideActivityIndicatorView();
        if (result.outcome != Issue_OrderOutcome::Accepted) {
          issueSubFailure("Issue_IssueOrderVC", state_, result);
          return;
        }
        const auto& reply = static_cast<const Issue_IssueCommodityResponseVO&>(*result.reply);
        // Open means the reply lists at least one commodity. A missing result list, a missing
        // array and an empty array all count as closed, and the tests run in this order because
        // each one dereferences what the one before it has established.
        const bool open = reply.resultList && reply.resultList->issueCommodityArray &&
                          !reply.resultList->issueCommodityArray->empty();
        if (open) {
          submitIssueOrder();
          return;
        }
        // Posted at once, without waiting for the user; the screen itself closes only when the
        // alert below is confirmed.
        platform::NotificationCenter::defaultCenter().post(kIssue_ChangeIssueOrderNotification);
        alert(issueSubText("issueOrderIsStop"), true);
      });
}

void Issue_IssueOrderVC::submitIssueOrder() {
  issueSubConfirm(issueSubText("issue_order_isOK"), alive_, [this] { submitIssueOrder_ok(); });
}

// Returns false without sending when the channel or the trader is missing or the quantity no
// longer passes; otherwise the result is that of Issue_sendChange().
bool Issue_IssueOrderVC::submitIssueOrder_ok() {
  // What is sent is what passed the checks: checked again, the field may have changed.
  const std::string quantity = issueQuantityTF_->text().toStdString();
  if (!httpTrade_ || !trader_ || Issue_subscriptionRefusal(quantity, terms_)) return false;
  auto request = std::make_shared<Issue_IssueOrderRequestVO>();
  request->userID = trader_->traderID;
  request->commodityID = commodityID_;
  // The same string that was checked above, not a second reading of the field.
  request->issueQTY = quantity;
  request->sessionID = trader_->sessionID;
  Issue_ChangeActions actions;
  actions.screen = "Issue_IssueOrderVC";
  actions.state = state_;
  // The second argument makes the alert close the screen once it is confirmed; the unknown outcome
  // below passes false, so the user stays here with the terms queried again.
  actions.accepted = [this](const Issue_OrderResult&) { alert(issueSubText("issueOrderQuantitySuccess"), true); };
  actions.unknown = [this](const Issue_OrderResult&) {
    // The order may have been taken: say so and show the terms as they stand now.
    alert(issueSubText("issueOrderOutcomeUnknown"), false);
    queryIssueCommodityData();
  };
  return Issue_sendChange(
      *this, alive_,
      [&](Issue_OrderExchanger::Done done) {
        return exchanger_.exchange(std::string(),
                                   Issue_OrderExchanger::onChannel<Issue_IssueOrderResponseVO>(httpTrade_, request),
                                   kIssue_FirmStatusNotification, std::move(done));
      },
      std::move(actions));
}

// The screen is popped in the confirmation's handler, so the message is read first. As the alert
// can outlast the screen, the flag is tested before the navigation controller is asked for.
void Issue_IssueOrderVC::alert(const QString& message, bool leaveAfter) {
  std::weak_ptr<bool> alive = alive_;
  issueSubAlert(message, [this, alive, leaveAfter] {
    if (const auto held = alive.lock(); !held || !*held || !leaveAfter) return;
    if (auto* navigation = navigationController()) navigation->popViewController(true);
  });
}

// ---- placement confirmation --------------------------------------------------

Issue_ReissueCommoditySureVC::Issue_ReissueCommoditySureVC(Issue_PlacementOffer offer)
    : offer_(std::move(offer)), state_(Issue_MemoryData::current()), exchanger_(state_) {}

// Same rule as for the subscription screen: clear the value, as a running callback may still hold
// the flag.
Issue_ReissueCommoditySureVC::~Issue_ReissueCommoditySureVC() { *alive_ = false; }

void Issue_ReissueCommoditySureVC::loadView() {
  using namespace platform::ui;
  auto* root = new View;
  root->setObjectName(QStringLiteral("reissueSure"));
  root->setBackgroundColor(QColor(248, 247, 247));
  root->resize(Screen::width(), Screen::height());
  // Captions are named with "Title" appended, so the quantity row's caption ends up as
  // "quantityTitleTitle"; viewDidLayoutSubviews() builds the names the same way.
  const std::pair<const char*, const char*> rows[] = {{"commodityIDLabel", "subField_commodityID"},
                                                      {"advanceReissueQTYLabel", "subField_advanceReissueQuantity"},
                                                      {"quantityTitle", "subField_placementQuantity"},
                                                      {"labelPrice", "subField_placementAmount"},
                                                      {"labelFee", "subField_placementFee"}};
  for (const auto& [name, key] : rows) {
    auto* title = new Label(issueSubText(key), root);
    title->setObjectName(QString::fromLatin1(name) + QStringLiteral("Title"));
    title->setTextColor(QColor(102, 102, 102));
    // This row gets a caption but no value label, because the text field created below takes that
    // place.
    if (std::string_view(name) == "quantityTitle") continue;
    auto* value = new Label(root);
    value->setObjectName(QString::fromLatin1(name));
    value->setAdjustsFontSizeToFitWidth(true);
  }
  // Looked up by name after the loop has created them, and kept because quantityChanged() writes
  // to both on each edit.
  labelPrice_ = root->findChild<Label*>(QStringLiteral("labelPrice"));
  labelFee_ = root->findChild<Label*>(QStringLiteral("labelFee"));
  quantityTF_ = new TextField(root);
  quantityTF_->setObjectName(QStringLiteral("quantityTF"));
  quantityTF_->setBorderStyle(TextField::BorderStyle::RoundedRect);
  quantityTF_->setKeyboardType(KeyboardType::NumberPad);
  // Price and fee follow the text while it is being typed, not just when editing ends.
  quantityTF_->addAction(TextFieldEvent::EditingChanged, [this](TextField&) { quantityChanged(); });
  submitBtn_ = issueSubButton(issueSubText("subscribeSubmit"), root, QColor(233, 48, 56), "submitBtn");
  submitBtn_->addAction([this](Button&) { btnSubReissueMakeSureClick(); });
  setView(root);
}

void Issue_ReissueCommoditySureVC::viewDidLoad() {
  Issue_BaseViewController::viewDidLoad();
  setLogoTitle(issueSubText("reissueQueryTitle"));
  const auto set = [this](const char* name, const QString& value) {
    if (auto* label = view()->findChild<platform::ui::Label*>(QString::fromLatin1(name))) label->setText(value);
  };
  set("commodityIDLabel", QString::fromStdString(offer_.commodityID));
  // The offered quantity appears twice: as a fixed label for reference and as the starting value
  // of the editable field.
  const QString offered = QString::fromStdString(platform::numtext::integerText(offer_.quantity));
  set("advanceReissueQTYLabel", offered);
  quantityTF_->setText(offered);
  // Called directly so that price and fee are filled in for the offered quantity before the user
  // edits anything.
  quantityChanged();
  setFormMainButton(view(), submitBtn_);
  addToolbarToKeyboard();
  viewDidLayoutSubviews();
}

void Issue_ReissueCommoditySureVC::viewDidLayoutSubviews() {
  Issue_BaseViewController::viewDidLayoutSubviews();
  // The field is created in loadView() together with the submit button, so testing it covers both.
  if (!quantityTF_ || !view()) return;
  const int w = view()->width();
  int y = 12;
  for (const char* name : {"commodityIDLabel", "advanceReissueQTYLabel", "quantityTitle", "labelPrice", "labelFee"}) {
    const QString object = QString::fromLatin1(name);
    if (auto* title = view()->findChild<platform::ui::Label*>(object + QStringLiteral("Title")))
      title->setGeometry(15, y + 4, 110, 26);
    if (object == QStringLiteral("quantityTitle"))
      quantityTF_->setGeometry(130, y, w - 145, 34);
    else if (auto* value = view()->findChild<platform::ui::Label*>(object))
      value->setGeometry(130, y + 4, w - 145, 26);
    // Five rows at 42 each take y from 12 to 222, which puts the submit button at 232.
    y += 42;
  }
  submitBtn_->setGeometry(15, y + 10, w - 30, 40);
}

QString Issue_ReissueCommoditySureVC::labelPrice() const { return labelPrice_ ? labelPrice_->text() : QString(); }
QString Issue_ReissueCommoditySureVC::labelFee() const { return labelFee_ ? labelFee_->text() : QString(); }

// Both amounts come from the same helper, given the field's text as it stands and the offer's
// price or fee per unit. They are for display: the request carries the quantity, not these
// amounts.
void Issue_ReissueCommoditySureVC::quantityChanged() {
  const std::string quantity = quantityTF_->text().toStdString();
  labelPrice_->setText(QString::fromStdString(Issue_placementAmount(quantity, offer_.pricePerUnit)));
  labelFee_->setText(QString::fromStdString(Issue_placementAmount(quantity, offer_.feePerUnit)));
}

void Issue_ReissueCommoditySureVC::btnSubReissueMakeSureClick() {
  quantityTF_->resignFirstResponder();
  // The quantity is checked against the offered one; a refusal comes back as the bundle key of its
  // text, and the confirmation is not shown.
  if (const auto refusal = Issue_placementRefusal(quantityTF_->text().toStdString(), offer_.quantity)) {
    issueSubAlert(issueSubText(refusal->c_str()));
    return;
  }
  issueSubConfirm(issueSubText("reissue_issue_isOK"), alive_, [this] { ReissueMakeSure_ok(); });
}

// Reads and checks the field once more, as it may have changed since the question was put. Returns
// false without sending when there is no module state or the check refuses; otherwise the result
// is that of Issue_sendChange().
bool Issue_ReissueCommoditySureVC::ReissueMakeSure_ok() {
  const std::string quantity = quantityTF_->text().toStdString();
  if (!state_ || Issue_placementRefusal(quantity, offer_.quantity)) return false;
  auto request = std::make_shared<Issue_ReissueCommoditySureRequestVO>();
  // User and session are read at the moment of sending, while commodity and registration date come
  // from the offer the screen was opened with.
  request->userID = state_->session().traderID;
  request->commodityID = offer_.commodityID;
  request->registerDate = offer_.registerDate;
  request->quantity = quantity;
  request->sessionID = state_->sessionText();
  std::weak_ptr<bool> alive = alive_;
  // Runs as the confirmation handler of the alerts below, which can outlast the screen, so it
  // carries its own weak flag and tests it before touching this.
  const auto leave = [this, alive] {
    if (const auto held = alive.lock(); !held || !*held) return;
    if (auto* navigation = navigationController()) navigation->popViewController(true);
  };
  Issue_ChangeActions actions;
  actions.screen = "Issue_ReissueCommoditySureVC";
  actions.state = state_;
  actions.accepted = [this, leave](const Issue_OrderResult&) {
    // Empties the field as soon as the placement is accepted; the screen stays until the alert is
    // confirmed and leave runs.
    quantityTF_->setText(QString());
    issueSubAlert(issueSubText("issuebudayuzuidaSuccess"), leave);
  };
  // The placement may have been taken; the list (told by the notification)
  // shows it as it stands, so the screen goes back to it.
  actions.unknown = [leave](const Issue_OrderResult&) { issueSubAlert(issueSubText("reissueOutcomeUnknown"), leave); };
  return Issue_sendChange(
      *this, alive_,
      [&](Issue_OrderExchanger::Done done) {
        // Sent on the module's session, unlike the subscription order, which uses the channel
        // built from its commodity address; this is why the method tests state_ and not a channel.
        return exchanger_.exchange(std::string(),
                                   Issue_OrderExchanger::onSession<Issue_ReissueCommoditySureResponseVO>(state_, request),
                                   kIssue_ReissueSuccessNotification, std::move(done));
      },
      std::move(actions));
}
