/*
 * Shows the online delivery of one bill of lading, read-only. loadView builds ten captioned
 * outlets named after kOutletNames, then viewDidLoad sends one query made from the handed-over
 * bill and the session in state_. The reply reaches showDetail, which turns it into ten texts and
 * puts each into the outlet whose name has the same index. The bill has to be set before the view
 * loads, because the query reads its ID at that moment. A refusal or failure goes to
 * Issue_ProcessErrorTool and leaves the outlets untouched.
 */
#include "QV_Issue/Controller/Issue_DeliverDetailViewController.h"

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_Issue/State/Issue_MemoryData.h"
#include "QV_Issue/Tools/Issue_ProcessErrorTool.h"
#include "QV_Issue/Tools/Issue_SelectItemsUtil.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Screen.h"

namespace {

QString deliverDetailText(const char* key) { return platform::ui::Bundle::named(IssueTrade::kBundleName).text(key); }

// Caption keys of the outlets, in the order of kOutletNames.
constexpr std::array<const char*, 10> kDeliverDetailCaptions = {
    "deliverDetail_receiverName", "deliverDetail_receiverSex", "deliverDetail_phone",
    "deliverDetail_fee",          "deliverDetail_status",      "deliverDetail_zipCode",
    "deliverDetail_idCard",       "deliverDetail_orderDate",   "deliverDetail_address",
    "deliverDetail_consignee"};

// A label row takes 36: 32 for the label and a gap of 4 below it.
constexpr int kDeliverDetailRow = 36;
constexpr int kDeliverDetailTextHeight = 64;

}  // namespace

// The position of a text decides where it appears: showDetail puts entry i into outlet
// kOutletNames[i]. An entry added or moved here has to be added or moved in kOutletNames and
// kDeliverDetailCaptions too.
std::array<std::string, 10> Issue_deliveryDetailTexts(const Issue_DeliveryOnlineDetailResultVO& d) {
  // Only an absent value becomes "--"; one that arrives as an empty string is shown empty.
  const auto shown = [](const std::optional<std::string>& text) { return text ? *text : std::string("--"); };
  std::string status = "--";
  if (d.sStatus)
    status = Issue_SelectItemsUtil::getSelectItemsValue(Issue_SelectItemsUtil::getBillDeliveryOnlineStatusSelectItems(),
                                                        *d.sStatus);
  return {shown(d.shName),   shown(d.sex),     shown(d.phoneNum), shown(d.freight), status,
          shown(d.postCode), shown(d.idCard),  shown(d.orderDate), shown(d.address), shown(d.consignee)};
}

Issue_DeliverDetailViewController::Issue_DeliverDetailViewController() : state_(Issue_MemoryData::current()) {}

// A reply still under way holds a weak reference to this flag and does nothing once it is false or
// gone.
Issue_DeliverDetailViewController::~Issue_DeliverDetailViewController() { *alive_ = false; }

void Issue_DeliverDetailViewController::loadView() {
  using namespace platform::ui;
  const int width = Screen::width();
  auto* root = new View;
  root->setObjectName(QStringLiteral("issueDeliverDetail"));
  root->setBackgroundColor(QColor(248, 247, 247));
  root->resize(width, Screen::height());
  root_ = root;
  // The details scroll when the screen is lower than they are.
  scrollView_ = new ScrollView(root);
  scrollView_->setObjectName(QStringLiteral("scrollView"));
  scrollView_->setBackgroundColor(QColor(248, 247, 247));
  auto* content = new View(scrollView_->contentView());
  content->setObjectName(QStringLiteral("subView"));
  content->setBackgroundColor(QColor(248, 247, 247));
  const int valueX = 12 + 76 + 8;
  int top = 8;
  for (std::size_t i = 0; i < kOutletNames.size(); ++i) {
    // Indexes 8 and 9 are the text views, 64 high; the eight before them are labels, 32 high.
    // Starting at 8, the labels take 8 * 36 and end at 296, the text views take 2 * 68 and end at
    // 432.
    const bool textView = i >= 8;
    const int height = textView ? kDeliverDetailTextHeight : kDeliverDetailRow - 4;
    auto* caption = new Label(content);
    caption->setText(deliverDetailText(kDeliverDetailCaptions[i]));
    caption->setTextColor(QColor(85, 85, 85));
    caption->setFont(QFont(caption->font().family(), 14));
    caption->setGeometry(12, top, 76, kDeliverDetailRow - 4);
    if (textView) {
      auto* text = new TextView(content);
      text->setObjectName(QString::fromLatin1(kOutletNames[i]));
      text->setEditable(false);
      text->setBackgroundColor(QColor(255, 255, 255));
      text->setBorder(1, QColor(221, 221, 221), 4);
      text->setGeometry(valueX, top, width - valueX - 12, height);
    } else {
      auto* value = new Label(content);
      value->setObjectName(QString::fromLatin1(kOutletNames[i]));
      value->setTextColor(QColor(51, 51, 51));
      value->setFont(QFont(value->font().family(), 14));
      value->setAdjustsFontSizeToFitWidth(true);
      value->setMinimumScaleFactor(0.6);
      value->setGeometry(valueX, top, width - valueX - 12, height);
    }
    top += height + 4;
  }
  // The height follows from the rows: 432 + 12 = 444. The scroll view needs the same figure as its
  // content size.
  content->resize(width, top + 12);
  scrollView_->setContentSize(QSizeF(width, content->height()));
  setView(root);
}

void Issue_DeliverDetailViewController::viewDidLayoutSubviews() {
  Issue_BaseViewController::viewDidLayoutSubviews();
  if (scrollView_) scrollView_->setGeometry(0, 0, view()->width(), view()->height());
}

void Issue_DeliverDetailViewController::viewDidLoad() {
  Issue_BaseViewController::viewDidLoad();
  setLogoTitle(deliverDetailText("onlineDetail_Info"));
  queryDeliverBillData();
}

// Looks for a label first and then for a text view, as the outlets are of both kinds. An unknown
// name, or a call before loadView, gives an empty string.
QString Issue_DeliverDetailViewController::outletText(const char* name) const {
  if (!root_) return {};
  const QString objectName = QString::fromLatin1(name);
  if (auto* label = root_->findChild<platform::ui::Label*>(objectName)) return label->text();
  if (auto* text = root_->findChild<platform::ui::TextView*>(objectName)) return text->text();
  return {};
}

void Issue_DeliverDetailViewController::queryDeliverBillData() {
  if (!state_) return;
  auto request = std::make_shared<Issue_DeliveryOnlineDetailRequestVO>();
  request->userID = state_->session().traderID;
  request->billID = bill_.billLoadingID.value_or("");
  request->sessionID = state_->sessionText();
  // The callback may run after the screen is gone, so it checks the flag before it touches this.
  std::weak_ptr<bool> alive = alive_;
  Issue_OrderExchanger::fetch(
      state_, Issue_OrderExchanger::onSession<Issue_DeliveryOnlineDetailResponseVO>(state_, std::move(request)),
      [this, alive](const Issue_OrderResult& result) {
        if (alive.lock() && *alive.lock()) showDetail(result);
      });
}

void Issue_DeliverDetailViewController::showDetail(const Issue_OrderResult& result) {
  switch (result.outcome) {
    case Issue_OrderOutcome::Accepted: {
      const auto reply = std::dynamic_pointer_cast<const Issue_DeliveryOnlineDetailResponseVO>(result.reply);
      // An accepted result without a detail of the expected type changes nothing on the screen.
      if (!reply || !reply->result) return;
      const auto texts = Issue_deliveryDetailTexts(*reply->result);
      for (std::size_t i = 0; i < kOutletNames.size(); ++i) {
        const QString objectName = QString::fromLatin1(kOutletNames[i]);
        const QString text = QString::fromStdString(texts[i]);
        if (auto* label = root_->findChild<platform::ui::Label*>(objectName)) label->setText(text);
        else if (auto* view = root_->findChild<platform::ui::TextView*>(objectName)) view->setText(text);
      }
      break;
    }
    case Issue_OrderOutcome::Refused:
      Issue_ProcessErrorTool::processErrorResponse(state_, result.code, result.message);
      break;
    case Issue_OrderOutcome::Invalid:
    case Issue_OrderOutcome::Unknown:
      VLOG_ERROR("%s occur error=%s", "Issue_DeliverDetailViewController", result.message.c_str());
      Issue_ProcessErrorTool::processNSError(result.message);
      break;
    // A dropped request is passed over in silence: no message and no log entry.
    case Issue_OrderOutcome::Dropped: break;
  }
}
